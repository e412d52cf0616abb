#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/sdl/RendererChoice.h"

namespace engine {

struct SdlOptions {
    static constexpr int MIN_WIDTH = 640;
    static constexpr int MIN_HEIGHT = 360;
    int width = 1280;
    int height = 720;
    std::string title = "Truco";
    RendererKind renderer = RendererKind::Automatic;
    bool audio = true;  // open an audio device (the game runs on without one)
    int maxFramesPerSecond = 60;
    double idleWaitSeconds = 0.1;  // longest sleep between frames when nothing moves
};

// The window: an SDL2 window (resizable) with SDL's GPU renderer where there is a GPU and its
// software renderer elsewhere (RendererChoice), textures kept per sprite and per line of text,
// SDL_ttf with DejaVu Sans, sound through an SDL audio device fed by the engine's mixer (opened
// once the first frame is shown), mouse and touch as clicks, the keyboard for input fields and Esc
// for back. When nothing moves it sleeps in the event wait instead of drawing, so a still screen
// costs next to nothing.
class SdlBackend : public Backend {
  public:
    // Throws std::runtime_error when SDL cannot open a window.
    SdlBackend(Engine& engine, SdlOptions options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Runs until the window closes or the engine quits (or maxFrames frames, when positive).
    // afterFrame runs after each drawn frame.
    void Run(int maxFrames = 0, const std::function<void(std::uint64_t frame)>& afterFrame = {});
    // One pass of the loop: events, a frame, drawing when something changed. False once the
    // game should end.
    bool RunOnce(bool mayWait);

    int ScreenWidth() const override;
    int ScreenHeight() const override;
    Image CaptureScreen() override;
    // Frames actually drawn (a still screen draws none).
    std::uint64_t DrawnFrames() const { return drawn_; }
    const std::string& RendererName() const { return rendererName_; }

  private:
    struct Impl;
    bool HandleEvents(bool mayWait);
    void Press(float px, float py);
    void Drag(float px, float py);
    void Release(float px, float py);
    void Draw();
    void OpenAudio();
    // Starts writing the texts of the first frame while the renderer is made.
    void PrepareFirstTexts();
    void Paint(const std::vector<DrawCommand>& commands);
    // Makes the renderer RendererChoice asks for; true when it is SDL's software renderer.
    bool CreateRenderer();

    Engine& engine_;
    SdlOptions options_;
    std::unique_ptr<Impl> impl_;
    std::uint64_t drawn_ = 0;
    bool audioPending_ = false;
    std::string rendererName_;
};

}  // namespace engine
