/*
 * Reads the signing key from its file and makes the file when there is none. A new key is written
 * whole to a temporary file and then linked to its final name, so several servers starting on one
 * folder end up with the same key.
 */
#include "auth/KeyFile.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace truco::server {
namespace {

// Both the size of a new key and the least a key file may hold; TokenSigner asks for the same 32
// bytes.
constexpr std::size_t kKeyBytes = 32;

// Reads errno, so call it before anything else can change it.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& file) {
    throw std::runtime_error(what + " " + file.string() + ": " + std::strerror(errno));
}

void WriteNewKey(const std::filesystem::path& file) {
    std::string key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1) {
        throw std::runtime_error("the system's random source failed");
    }
    // Made with owner-only rights from the start, so the key is never readable by others.
    const std::filesystem::path temporary = file.string() + ".new." + std::to_string(::getpid());
    // The process id in the name keeps servers starting together out of each other's temporary
    // file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail("cannot make the signing key", temporary);
    }
    // The bytes are synced before the link, so the final name does not appear ahead of its
    // content.
    const bool written =
        ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        Fail("cannot write the signing key", temporary);
    }
    // A link that fails because another server made the key first leaves theirs in place.
    if (::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        ::unlink(temporary.c_str());
        Fail("cannot keep the signing key", file);
    }
    ::unlink(temporary.c_str());
}

}  // namespace

std::string KeyFile::LoadOrCreate(const std::filesystem::path& file, bool& created) {
    created = false;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        WriteNewKey(file);
        created = true;
        // Reads the file back instead of using the key just made, since the link may have lost to
        // another server's.
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    }
    // Catches both opens: a first failure other than a missing file, and a failed second try.
    if (fd < 0) {
        Fail("cannot read the signing key", file);
    }
    // The key is the file's raw bytes, up to 4096 of them; a newline at the end counts as part of
    // it.
    std::string key(4096, '\0');
    const ssize_t got = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (got < static_cast<ssize_t>(kKeyBytes)) {
        throw std::runtime_error("the signing key " + file.string() + " is shorter than 32 bytes");
    }
    key.resize(static_cast<std::size_t>(got));
    return key;
}

}  // namespace truco::server
