#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class SettingsStore;
}

namespace truco {

class ShareSheet;

// What the presentation instance needs from the device around it. The app fills it from its
// folders and command line; tests fill it with temporary folders and in-process services.
struct UIViewServices {
    // The persistent settings ("Language", "Music", "SFX", "TypeDeck" and the keys of others).
    engine::SettingsStore* Settings = nullptr;
    // Where the shared screenshot is written.
    std::filesystem::path CacheDir;
    // The share sheet the screenshot goes to; without one the share only logs its result.
    ShareSheet* Share = nullptr;
    // The application's version text shown on the configuration screen.
    std::string Version;
    // Opens a web address in the system browser; the engine's safe opener when empty.
    std::function<bool(const std::string& url)> OpenUrl;
};

}  // namespace truco
