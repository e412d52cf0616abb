/*
 * Works out where the game keeps its files and makes those folders on request. Each of the three
 * getters hands its own override, environment variable and fallback to Resolve, which takes the
 * first usable one. Asking for a path creates nothing; Ensure is the separate step that does. No
 * result is kept, so without an override the environment is read again at each call.
 */
#include "engine/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/DebugLog.h"

#ifndef TRUCO_VERSION
#define TRUCO_VERSION "0.0.0"
#endif

namespace engine {

namespace {

std::filesystem::path Home() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

}  // namespace

AppPaths::AppPaths(std::string folderName) : folderName_(std::move(folderName)) {}

std::filesystem::path AppPaths::Resolve(const std::filesystem::path& chosen, const char* variable,
                                        const char* fallback) const {
    // A folder set directly is used as it stands, without folderName_: SetDataDir("/tmp/t") gives
    // /tmp/t, while XDG_DATA_HOME=/tmp/t gives /tmp/t/truco-paulista under the default name.
    if (!chosen.empty()) {
        return chosen;
    }
    // Relative values are not valid XDG folders and are ignored.
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') {
        return std::filesystem::path(value) / folderName_;
    }
    return Home() / fallback / folderName_;
}

std::filesystem::path AppPaths::ConfigDir() const {
    return Resolve(config_, "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path AppPaths::DataDir() const {
    return Resolve(data_, "XDG_DATA_HOME", ".local/share");
}

std::filesystem::path AppPaths::CacheDir() const {
    return Resolve(cache_, "XDG_CACHE_HOME", ".cache");
}

std::filesystem::path AppPaths::Ensure(const std::filesystem::path& dir) {
    std::filesystem::path made;
    // Goes from the top down because mkdir makes one level only: /a/b needs /a first. A trailing
    // slash gives an empty last part, skipped below.
    for (const auto& part : dir.lexically_normal()) {
        made /= part;
        if (part.empty() || part == made.root_path()) {
            continue;
        }
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            DebugLog::Write("Cannot make the folder " + made.string() + ": " +
                            std::strerror(errno) + "; nothing is saved there");
            break;
        }
    }
    return dir;
}

std::string AppPaths::Version() {
    return TRUCO_VERSION;
}

}  // namespace engine
