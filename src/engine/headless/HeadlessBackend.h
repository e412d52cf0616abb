#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/Key.h"
#include "engine/headless/FreeTypeFont.h"

namespace engine {

// Runs an engine without a display: frames step on the engine's clock (virtual when the engine
// was made with FrameClock::Virtual) only when asked, the player's clicks, typing and keys are
// injected by object name, and a frame can be drawn into a picture or a PNG file.
class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(Engine& engine, int width = 1280, int height = 720);
    ~HeadlessBackend() override;

    Engine& GetEngine() { return engine_; }

    void StepFrame(double seconds = kFrame);
    // Steps frames of the given length until that much time has passed.
    void Advance(double seconds, double frame = kFrame);
    // Steps frames until done() holds; false if it still does not after maxSeconds.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, double frame = kFrame);

    bool Click(std::string_view name) { return engine_.Click(name); }
    // A touch at a point of the design canvas (y up), through the same hit test as the window.
    bool ClickAtDesign(float x, float y);
    // The mouse moved to a point of the design canvas (y up) without a button held.
    void HoverAtDesign(float x, float y);
    // Clicks the input field, types the text and ends the edit with Enter.
    bool Type(std::string_view fieldName, std::string_view text);
    void Press(Key key) { engine_.PressKey(key); }
    void Paste(std::string_view text) { engine_.TypeText(text); }
    void Resize(int width, int height);

    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    // Lays out and draws the current frame.
    Image CaptureScreen() override;
    void SavePng(const std::filesystem::path& file);

    static constexpr double kFrame = 1.0 / 60.0;

  private:
    Engine& engine_;
    int width_;
    int height_;
    std::unique_ptr<FreeTypeFont> font_;
};

}  // namespace engine
