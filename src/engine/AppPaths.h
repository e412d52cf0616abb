#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The game's folders, after the XDG base-directory rules: config (the settings store) under
// $XDG_CONFIG_HOME or ~/.config, data (the profile) under $XDG_DATA_HOME or ~/.local/share,
// cache (the shared screenshot) under $XDG_CACHE_HOME or ~/.cache, each in a folder of the
// game's own. A relative XDG_* value is ignored, as the rules say; so is a relative HOME (the
// account's home folder is used instead), so the folders never depend on where the game was
// started from. Each can be set directly (command-line options, tests).
class AppPaths {
  public:
    static constexpr const char* kGameFolder = "truco-paulista";

    explicit AppPaths(std::string folderName = kGameFolder);

    std::filesystem::path ConfigDir() const;
    std::filesystem::path DataDir() const;
    std::filesystem::path CacheDir() const;
    void SetConfigDir(std::filesystem::path dir) { config_ = std::move(dir); }
    void SetDataDir(std::filesystem::path dir) { data_ = std::move(dir); }
    void SetCacheDir(std::filesystem::path dir) { cache_ = std::move(dir); }

    // Creates what is missing of the folder and its parents, each new one readable by the user
    // only (0700), and leaves folders that already exist as they are, whatever their modes. A
    // folder that cannot be made (a read-only file system) is logged, not thrown: the stores
    // then carry on without saving. Returns the folder.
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
