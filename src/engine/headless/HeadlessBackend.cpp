/*
 * Drives an engine from code instead of a window. The constructor hooks the backend and its font's
 * measuring into the engine, and the destructor unhooks them. In between, the stepping methods
 * hand time to the engine, input goes straight to it, and a capture paints a newly built frame in
 * memory.
 */
#include "engine/headless/HeadlessBackend.h"

#include "engine/PngEncoder.h"
#include "engine/headless/SoftwareRenderer.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Engine& engine, int width, int height)
    : engine_(engine), width_(width), height_(height), font_(std::make_unique<FreeTypeFont>()) {
    engine_.SetBackend(this);
    engine_.SetScreenSize(width, height);
    engine_.Canvas().SetTextMeasure(
        [font = font_.get()](std::string_view text, float px, bool bold) {
            return font->Measure(text, px, bold);
        });
}

HeadlessBackend::~HeadlessBackend() {
    // The measuring callback holds a bare pointer to font_, so it is taken out before font_ is
    // freed.
    engine_.Canvas().SetTextMeasure({});
    engine_.SetBackend(nullptr);
}

void HeadlessBackend::StepFrame(double seconds) {
    engine_.Step(seconds);
}

void HeadlessBackend::Advance(double seconds, double frame) {
    // Whole frames, the last one shortened so the total is exact.
    while (seconds > 1e-9) {
        // frame must be above zero for seconds to shrink. With 0.5 seconds and frames of 0.2 the
        // steps are 0.2, 0.2 and 0.1.
        double step = std::min(frame, seconds);
        engine_.Step(step);
        seconds -= step;
    }
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, double maxSeconds, double frame) {
    for (double t = 0; t <= maxSeconds; t += frame) {
        // Tested before each step, so a condition that already holds costs no time.
        if (done()) {
            return true;
        }
        engine_.Step(frame);
    }
    return done();
}

bool HeadlessBackend::ClickAtDesign(float x, float y) {
    engine_.BuildFrame();
    RectF screen = engine_.Canvas().ToScreen(RectF{x, y, 0, 0});
    return engine_.ClickAt(screen.x, screen.y);
}

void HeadlessBackend::HoverAtDesign(float x, float y) {
    engine_.BuildFrame();
    RectF screen = engine_.Canvas().ToScreen(RectF{x, y, 0, 0});
    engine_.PointerMove(screen.x, screen.y);
}

bool HeadlessBackend::Type(std::string_view fieldName, std::string_view text) {
    GameObject* field = engine_.Find(fieldName);
    // The checks run in this order, so only a field that exists and takes input is clicked.
    if (field == nullptr || field->InputField() == nullptr || !engine_.Click(*field)) {
        return false;
    }
    engine_.TypeText(text);
    engine_.PressKey(Key::Enter);
    return true;
}

void HeadlessBackend::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    engine_.SetScreenSize(width, height);
}

Image HeadlessBackend::CaptureScreen() {
    const auto& commands = engine_.BuildFrame();
    return SoftwareRenderer(*font_).Render(commands, width_, height_);
}

void HeadlessBackend::SavePng(const std::filesystem::path& file) {
    PngEncoder::Write(file, CaptureScreen(), false);
}

}  // namespace engine
