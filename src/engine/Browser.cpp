/*
 * Opens web addresses and folders by starting an external program with the target as its one
 * argument. Open and OpenFolder check their input, log and return false on a refusal, and pass the
 * rest to Launch. The program name is shared by the whole process under a mutex. A true result
 * means the program started, not that it showed anything.
 */
#include "engine/Browser.h"

#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "engine/DebugLog.h"

extern char** environ;

namespace engine {

namespace {

std::mutex& OpenerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& Opener() {
    static std::string opener = "xdg-open";
    return opener;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only s is lowered, so prefix must be in small letters.
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool Browser::IsWebAddress(std::string_view url) {
    if (url.size() > 2048) {
        return false;
    }
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
        return false;  // no host
    }
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // Leaves 0x21 to 0x7E: spaces, control characters and raw UTF-8 bytes are refused.
        if (u <= 0x20 || u >= 0x7F) {
            return false;
        }
    }
    return true;
}

bool Browser::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        DebugLog::Write("Refused to open \"" + std::string(url.substr(0, 200)) +
                        "\": not an http or https address");
        return false;
    }
    return Launch(std::string(url));
}

bool Browser::OpenFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // An absolute path starts with a slash, so the opener cannot take it for an option.
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error)) {
        DebugLog::Write("Refused to open \"" + folder.string() + "\": not an existing folder");
        return false;
    }
    return Launch(folder.string());
}

void Browser::SetOpener(std::string program) {
    std::lock_guard lock(OpenerMutex());
    Opener() = std::move(program);
}

bool Browser::Launch(const std::string& argument) {
    std::string program;
    {
        std::lock_guard lock(OpenerMutex());
        program = Opener();
    }
    // No shell is involved, so characters such as & reach the program unchanged.
    std::vector<char*> argv = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno.
    int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        DebugLog::Write("Cannot start " + program + " to open an address");
        return false;
    }
    // The opener returns quickly; its exit is collected so that it leaves no zombie.
    std::thread([pid] {
        // waitpid blocks until the program exits, hence the separate thread.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine
