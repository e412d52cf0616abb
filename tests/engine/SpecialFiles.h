#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// What a player's machine may put where the game keeps a file: the kinds of file and folder a
// store must survive, made for a test (shared by the tests of the settings and of the profile).
namespace specialfiles {

namespace fs = std::filesystem;

enum class Kind {
    RegularFile,
    Directory,
    Fifo,
    LinkToDevZero,
    LinkToFifo,
    DanglingLink,
};

inline const char* Name(Kind kind) {
    switch (kind) {
        case Kind::RegularFile:
            return "a regular file";
        case Kind::Directory:
            return "a folder";
        case Kind::Fifo:
            return "a FIFO";
        case Kind::LinkToDevZero:
            return "a link to /dev/zero";
        case Kind::LinkToFifo:
            return "a link to a FIFO";
        case Kind::DanglingLink:
            return "a dangling link";
    }
    return "?";
}

// Puts a thing of that kind at file (a regular file gets content).
inline void Make(Kind kind, const fs::path& file, const std::string& content = {}) {
    fs::create_directories(file.parent_path());
    switch (kind) {
        case Kind::RegularFile:
            std::ofstream(file, std::ios::binary) << content;
            break;
        case Kind::Directory:
            fs::create_directory(file);
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << std::strerror(errno);
            break;
        case Kind::LinkToDevZero:
            fs::create_symlink("/dev/zero", file);
            break;
        case Kind::LinkToFifo: {
            fs::path fifo = file;
            fifo += ".fifo";
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
            fs::create_symlink(fifo, file);
            break;
        }
        case Kind::DanglingLink:
            fs::create_symlink(file.parent_path() / "nothing-here", file);
            break;
    }
}

// A small file system of the test's own (a tmpfs in a mount namespace of this process, so
// nothing outside the test sees it and it goes when the process ends), which the test can turn
// read-only or fill up. Only root may make one; elsewhere Usable() is false and why says so.
class SmallDisk {
  public:
    SmallDisk(const fs::path& at, std::size_t bytes) : at_(at) {
        if (!PrivateMounts()) {
            why_ =
                "no mount namespace of our own (needs root): " + std::string(std::strerror(errno));
            return;
        }
        fs::create_directories(at_);
        std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = "cannot mount a tmpfs: " + std::string(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Usable() const { return mounted_; }
    const std::string& Why() const { return why_; }

    bool SetReadOnly(bool readOnly) {
        unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", at_.c_str(), "tmpfs", flags, nullptr) == 0;
    }
    // Takes every free byte, so the next write fails with ENOSPC.
    void Fill() {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
        filler.clear();
        filler.close();
        // The last partial block.
        std::ofstream tail(at_ / "filler-tail", std::ios::binary);
        while (tail.put('x')) {
            tail.flush();
            if (!tail) {
                break;
            }
        }
    }

  private:
    static bool PrivateMounts() {
        static const bool done = [] {
            if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) {
                return false;
            }
            return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        return done;
    }

    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace specialfiles
