#include "engine/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

RegularFile::Contents RegularFile::Read(const std::filesystem::path& file, std::size_t limit) {
    // Non-blocking, so opening a FIFO with no writer returns at once instead of waiting.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (d.fd < 0) {
        return {errno == ENOENT || errno == ENOTDIR ? Outcome::Missing : Outcome::Unreadable, {}};
    }
    struct stat info {};
    if (::fstat(d.fd, &info) != 0) {
        return {Outcome::Unreadable, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        return {Outcome::NotRegular, {}};
    }
    if (static_cast<std::size_t>(info.st_size) > limit) {
        return {Outcome::TooLarge, {}};
    }
    Contents out{Outcome::Read, {}};
    // The size may change while reading; never read more than one byte past the limit.
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(d.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {Outcome::Unreadable, {}};
        }
        if (got == 0) {
            return out;
        }
        out.text.append(buffer, static_cast<std::size_t>(got));
        if (out.text.size() > limit) {
            return {Outcome::TooLarge, {}};
        }
    }
}

}  // namespace engine
