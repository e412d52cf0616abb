/*
 * Saves content by building a temporary file beside the target and renaming it into place. Write
 * tries WriteUnnamed, then falls back to WriteNamed; both return the temporary's name through
 * their last parameter and send the bytes through WriteAll, which flushes them before any rename.
 * The temporary shares the target's folder because neither linkat nor rename crosses file systems.
 * IsStaleTemporary parses the names TemporaryName builds, so the two must change together.
 */
#include "engine/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "engine/AppPaths.h"

namespace engine {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

[[noreturn]] void Fail(const std::filesystem::path& file, const char* what, int error) {
    throw std::runtime_error("cannot write " + file.string() + ": " + what + " (" +
                             std::strerror(error) + ")");
}

// A bare file name has an empty parent path, which cannot be opened as a folder, so "." stands in
// for it.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// A name of its own for every write, so two writers never share a temporary file.
std::filesystem::path TemporaryName(const std::filesystem::path& file) {
    // The process id separates running processes and the atomic counter separates threads and
    // successive writes: a.json.tmp-4321-0, then a.json.tmp-4321-1.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = file;
    temp +=
        std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return temp;
}

// Closes on every way out of the scope, including a throw from WriteAll. A file opened with
// O_TMPFILE disappears at that close unless linkat has named it.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

void WriteAll(int fd, const std::filesystem::path& file, std::string_view content) {
    std::size_t written = 0;
    // write may accept fewer bytes than asked: if 4 of 10 are taken, the next turn sends 6 from
    // offset 4. Empty content skips the loop and is only flushed.
    while (written < content.size()) {
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk.
            Fail(file, "write failed", n < 0 ? errno : ENOSPC);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        Fail(file, "flush failed", errno);
    }
}

// The unnamed way: the file gets a name only once it is complete. False when the file system
// (or the absence of /proc) does not allow it.
bool WriteUnnamed(const std::filesystem::path& file, std::string_view content,
                  std::filesystem::path& named) {
    Descriptor d{::open(FolderOf(file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)};
    // Only a failed open or linkat leads to the named fallback; a failed WriteAll throws straight
    // out of Write.
    if (d.fd < 0) {
        return false;
    }
    WriteAll(d.fd, file, content);
    named = TemporaryName(file);
    // The open file has no path of its own, so linkat reaches it through its /proc link;
    // AT_SYMLINK_FOLLOW makes it link the file, not that symbolic link.
    std::string self = "/proc/self/fd/" + std::to_string(d.fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void WriteNamed(const std::filesystem::path& file, std::string_view content,
                std::filesystem::path& named) {
    named = TemporaryName(file);
    Descriptor d{::open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (d.fd < 0) {
        Fail(file, "cannot create the temporary file", errno);
    }
    // The temporary already has a name here, so a failed write must unlink it before the error
    // goes on.
    try {
        WriteAll(d.fd, file, content);
    } catch (...) {
        ::unlink(named.c_str());
        throw;
    }
}

bool ProcessIsGone(const std::string& pid) {
    if (pid.empty() || pid.size() > 10 ||
        !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    long number = std::stol(pid);
    // Signal 0 delivers nothing and only tests for the process. ESRCH means it is gone, while
    // EPERM means it exists under another user, so its file is kept. A pid of 0 would address the
    // caller's process group, hence the test for a positive number.
    return number > 0 && ::kill(static_cast<pid_t>(number), 0) != 0 && errno == ESRCH;
}

// "<file>.tmp-<pid>-<n>" of a writer that is no longer running.
bool IsStaleTemporary(const std::string& suffix) {
    if (suffix.rfind(kTemporaryMark, 0) != 0) {
        return false;
    }
    std::string rest = suffix.substr(kTemporaryMark.size());
    // For ".tmp-4321-7" the rest is "4321-7", the dash is at 4 and the pid is "4321"; ".tmp-4321-"
    // is refused because no digit follows the dash.
    std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash + 1 == rest.size() ||
        !std::all_of(rest.begin() + static_cast<long>(dash) + 1, rest.end(),
                     [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    return ProcessIsGone(rest.substr(0, dash));
}

// ".XXXXXX" of the profile's earlier writer (mkstemp's six letters and digits). A name of six
// small letters only, like ".backup", may be the player's own and is left alone.
bool IsEarlierTemporary(const std::string& suffix) {
    if (suffix.size() != 7 || suffix[0] != '.') {
        return false;
    }
    bool allAlnum = std::all_of(suffix.begin() + 1, suffix.end(),
                                [](unsigned char c) { return std::isalnum(c); });
    bool allLower = std::all_of(suffix.begin() + 1, suffix.end(),
                                [](unsigned char c) { return std::islower(c); });
    // One digit or capital is enough to match: ".k3xw9a" is taken, ".config" is not.
    return allAlnum && !allLower;
}

}  // namespace

void AtomicFile::Write(const std::filesystem::path& file, std::string_view content) {
    AppPaths::Ensure(FolderOf(file));
    std::filesystem::path temp;
    if (!WriteUnnamed(file, content, temp)) {
        WriteNamed(file, content, temp);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        // Saved first because unlink may overwrite errno.
        int error = errno;
        ::unlink(temp.c_str());
        Fail(file, "rename failed", error);
    }
    // The rename itself reaches the disk with the folder.
    Descriptor dir{::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // The new content is already in place, so a folder that cannot be opened or flushed is not
    // reported.
    if (dir.fd >= 0) {
        ::fsync(dir.fd);
    }
}

int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::error_code error;
    // Collected first and removed after the scan, since it is unspecified whether a directory
    // iterator notices changes made during the walk.
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(file), error)) {
        std::string other = entry.path().filename().string();
        if (other.size() <= name.size() || other.compare(0, name.size(), name) != 0 ||
            !entry.is_regular_file(error)) {
            continue;
        }
        std::string suffix = other.substr(name.size());
        if (IsStaleTemporary(suffix) || IsEarlierTemporary(suffix)) {
            stale.push_back(entry.path());
        }
    }
    int removed = 0;
    for (const auto& path : stale) {
        removed += std::filesystem::remove(path, error) ? 1 : 0;
    }
    return removed;
}

}  // namespace engine
