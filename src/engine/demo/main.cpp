// A small scene on the engine alone: buttons, a text, an input field, toggles, a list and an
// animated card, in the window or headless. It shows the engine at work without the game.
//   truco-engine-demo [--headless] [--frames N] [--screenshot FILE] [--software]
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <string>

#include "engine/Engine.h"
#include "engine/PngEncoder.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"

namespace {

engine::Image CardPicture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::Image img(80, 120);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // The four-pixel border wins over the pip, a disc of radius 18 around the centre (40,
            // 60).
            bool border = x < 4 || y < 4 || x >= img.width - 4 || y >= img.height - 4;
            bool pip = std::hypot(x - 40, y - 60) < 18;
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = border ? 30 : pip ? r : 250;
            p[1] = border ? 30 : pip ? g : 250;
            p[2] = border ? 30 : pip ? b : 245;
            p[3] = 255;
        }
    }
    return img;
}

engine::AudioClip Beep(double hertz, double seconds) {
    engine::AudioClip clip;
    clip.sampleRate = 22050;
    auto n = static_cast<std::size_t>(seconds * clip.sampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / clip.sampleRate;
        double fade = 1.0 - static_cast<double>(i) / static_cast<double>(n);
        clip.samples.push_back(
            static_cast<std::int16_t>(6000 * fade * std::sin(2 * std::numbers::pi * hertz * t)));
    }
    return clip;
}

// Connects the engine to the demo's pictures, sounds and named operations. It runs before
// LoadScene in both modes, so the names are registered when the scene loads. The lambdas hold the
// engine by reference and must not outlive it.
void Wire(engine::Engine& e) {
    e.Sprites().SetGenerator([](std::string_view path) -> std::optional<engine::Image> {
        if (path == "Cards/Ace") {
            return CardPicture(200, 20, 20);
        }
        if (path == "Cards/Back") {
            return CardPicture(20, 40, 160);
        }
        // Any other path has no picture; Sprites logs it and remembers it as missing.
        return std::nullopt;
    });
    e.Clips().SetClipProvider(8, [](int index) -> std::optional<engine::AudioClip> {
        // The pitch rises 60 Hz per index, so clip 6, which the Play operation uses, sounds at 800
        // Hz.
        return Beep(440.0 + 60.0 * index, 0.15);
    });
    e.Clips().SetMusicProvider([](std::string_view) -> std::optional<engine::AudioClip> {
        return std::nullopt;  // the demo stays quiet between clicks
    });
    // The second object may be null and is tested, while what Find returns is used directly: the
    // scene has to contain imgCard and textTitle.
    e.Operations().Register("Play", [&e](engine::GameObject& button, engine::GameObject* title) {
        if (title != nullptr) {
            title->SetText("Flip!");
        }
        e.Find("imgCard")->Play("Flip");
        // The audio part is added before Audio() is asked for it on the next line.
        button.AddAudio().clip = 6;
        button.Audio()->Play();
    });
    e.Operations().Register("NameTyped", [&e](engine::GameObject& field, engine::GameObject*) {
        e.Find("textTitle")->SetText("Hello, " + field.InputField()->Text());
    });
    e.Operations().Register("MusicChanged", [&e](engine::GameObject& toggle, engine::GameObject*) {
        e.Find("imgCard")->Play(toggle.Toggle()->IsOn() ? "Idle" : "Spin");
    });
    e.Operations().Register("LanguageChanged", [&e](engine::GameObject& list, engine::GameObject*) {
        e.Find("textTitle")->SetText(list.Dropdown()->Options()[list.Dropdown()->Value()]);
    });
    e.Operations().Register("Back", [&e](engine::GameObject&, engine::GameObject*) { e.Quit(); });
    // Does nothing, but gives the event name a registered handler.
    e.AnimationEvents().Register("Started", [](engine::GameObject&, engine::GameObject*) {});
    e.AnimationEvents().Register("Finished", [&e](engine::GameObject&, engine::GameObject*) {
        e.Find("textTitle")->SetText("Engine demo");
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else so that the first-frame time reported below includes argument
    // handling, engine set-up and scene loading.
    const auto processStart = std::chrono::steady_clock::now();
    bool headless = false;
    bool software = false;
    int frames = 0;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--software") {
            // Only the window mode looks at this; headless runs accept the option and ignore it.
            software = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::cerr << "usage: truco-engine-demo [--headless] [--software] [--frames N] "
                         "[--screenshot FILE]\n";
            return 2;
        }
    }
    try {
        if (headless) {
            // The virtual clock is moved by Advance below, so the run does not wait in real time.
            engine::Engine e(TRUCO_DEMO_DIR,
                             engine::FrameClock::Virtual(std::chrono::system_clock::now()));
            Wire(e);
            engine::HeadlessBackend screen(e);
            e.LoadScene(0);
            // Frames are converted to seconds at 60 per second: 30 gives 0.5, and zero or a
            // negative count gives one second.
            screen.Advance((frames > 0 ? frames : 60) / 60.0);
            if (!screenshot.empty()) {
                screen.SavePng(screenshot);
            }
            return 0;
        }
        engine::Engine e(TRUCO_DEMO_DIR);
        Wire(e);
        engine::SdlOptions options;
        options.title = "Engine demo";
        options.renderer =
            software ? engine::RendererKind::Software : engine::RendererKind::Automatic;
        engine::SdlBackend window(e, options);
        e.LoadScene(0);
        bool reported = false;
        window.Run(frames, [&](std::uint64_t) {
            // The callback goes on being called, so the flag limits the report to the first time a
            // drawn frame is seen.
            if (!reported && window.DrawnFrames() > 0) {
                reported = true;
                auto ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - processStart)
                              .count();
                std::cerr << "first frame drawn " << ms << " ms after start (renderer "
                          << window.RendererName() << ")\n";
            }
        });
        // The picture is taken after Run has returned, while the window object still exists.
        if (!screenshot.empty()) {
            engine::PngEncoder::Write(screenshot, window.CaptureScreen(), false);
        }
        return 0;
    } catch (const std::exception& ex) {
        std::cerr << ex.what() << "\n";
        return 1;
    }
}
