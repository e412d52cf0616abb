#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The game's folders, after the XDG base-directory rules: config (the settings store) under
// $XDG_CONFIG_HOME or ~/.config, data (the profile) under $XDG_DATA_HOME or ~/.local/share,
// cache (the shared screenshot) under $XDG_CACHE_HOME or ~/.cache, each in a folder of the
// game's own. Each can be set directly (command-line options, tests).
class AppPaths {
  public:
    explicit AppPaths(std::string folderName = "truco");

    std::filesystem::path ConfigDir() const;
    std::filesystem::path DataDir() const;
    std::filesystem::path CacheDir() const;
    void SetConfigDir(std::filesystem::path dir) { config_ = std::move(dir); }
    void SetDataDir(std::filesystem::path dir) { data_ = std::move(dir); }
    void SetCacheDir(std::filesystem::path dir) { cache_ = std::move(dir); }

    // Creates the folder (and its parents) readable by the user only; returns it.
    static std::filesystem::path Ensure(const std::filesystem::path& dir);
    // The application's version text.
    static std::string Version();

  private:
    std::filesystem::path Resolve(const std::filesystem::path& chosen, const char* variable,
                                  const char* fallback) const;

    std::string folderName_;
    std::filesystem::path config_;
    std::filesystem::path data_;
    std::filesystem::path cache_;
};

}  // namespace engine
