/*
 * Checks that a write through AtomicFile replaces a file whole, keeps it private, and that
 * leftovers of interrupted writes can be cleared. The fixture gives each test its own folder and
 * helpers to read a file, list names and obtain the number of an ended process. That number
 * matters because temporary names carry their writer's process number, and cleaning up must spare
 * those of a running one. The last test joins both halves: it kills a writing child process,
 * checks the file, then cleans up and expects a single name.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
  protected:
    // The folder is named after the running test and is deleted but not created here. Tests that
    // put files in it directly must create it first; Write makes missing parents itself.
    AtomicFileTest()
        : folder(fs::path(testing::TempDir()) /
                 ("atomic-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()))) {
        fs::remove_all(folder);
    }
    ~AtomicFileTest() override { fs::remove_all(folder); }

    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // The number of a process that has ended.
    static pid_t GonePid() {
        // The child leaves through _exit, so it does not run the exit handlers or flush the
        // buffers it inherited from the test program. Waiting for it is essential: until it is
        // reaped, its number still belongs to a zombie process.
        pid_t child = ::fork();
        if (child == 0) {
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }

    fs::path folder;
};

TEST_F(AtomicFileTest, NewFoldersAndFilesArePrivate) {
    fs::path file = folder / "data" / "truco-paulista" / "truco_zg1.dat";
    engine::AtomicFile::Write(file, "first");
    engine::AtomicFile::Write(file, "second");
    EXPECT_EQ(Read(file), "second");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Walks up from truco-paulista to data and stops before the test's own folder, so both newly
    // made levels are checked.
    for (fs::path dir = file.parent_path(); dir != folder; dir = dir.parent_path()) {
        EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << dir;
    }
    EXPECT_EQ(fs::directory_iterator(file.parent_path())->path(), file) << "nothing else stays";
    EXPECT_THROW(engine::AtomicFile::Write(file / "below a file", "x"), std::runtime_error);
    EXPECT_EQ(Read(file), "second");
}

TEST_F(AtomicFileTest, StaleTemporaryFilesOfOurOwnNameAreRemovedAtStartUp) {
    fs::create_directories(folder);
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // A name is stale if it carries the number of an ended process plus a counter, or a
    // six-character suffix in the mkstemp manner. Length alone cannot decide the latter: "backup"
    // has six characters too and must stay, while "Ab3xYzW" has seven.
    const Case cases[] = {
        {"truco_zg1.dat.tmp-" + gone + "-0", true},
        {"truco_zg1.dat.tmp-" + gone + "-417", true},
        {"truco_zg1.dat.Ab3xYz", true},  // the earlier writer's mkstemp names
        {"truco_zg1.dat.q0ZZ9a", true},
        {"truco_zg1.dat.tmp-" + alive + "-2", false},  // a write going on now
        {"truco_zg1.dat.backup", false},               // the player's own copy
        {"truco_zg1.dat.tmp-" + gone, false},
        {"truco_zg1.dat.tmp-x-1", false},
        {"truco_zg1.dat.Ab3xYzW", false},
        {"settings.json.tmp-" + gone + "-1", false},  // another file's
        {"truco_zg1.dat", false},
    };
    for (const auto& c : cases) {
        std::ofstream(folder / c.name) << "x";
    }
    EXPECT_EQ(engine::AtomicFile::RemoveStaleTemporaries(folder / "truco_zg1.dat"), 4);
    for (const auto& c : cases) {
        EXPECT_EQ(!fs::exists(folder / c.name), c.removed) << c.name;
    }
    EXPECT_EQ(engine::AtomicFile::RemoveStaleTemporaries(folder / "nowhere" / "file"), 0);
}

// Writes killed at random moments leave the old file or a new one; what a kill leaves behind
// is cleared at the next start.
TEST_F(AtomicFileTest, KilledWritesLeaveAWholeFileAndNothingAfterTheNextStart) {
    fs::path file = folder / "settings.json";
    engine::AtomicFile::Write(file, "v0");
    // The pause before the kill grows by 97 microseconds a round and wraps at 3000: round 30 waits
    // 2910, round 31 waits 3007 % 3000 = 7. The kills thus land at different points of a write.
    for (int kill = 0; kill < 40; ++kill) {
        // The child sends one byte once its first write is complete, and the parent blocks on it,
        // so the kill falls after that write. The parent closes its own write end before reading;
        // otherwise a child that died early would leave the read waiting forever.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int n = 1;; ++n) {
                // The content describes itself: the number n is followed by n % 5000 dots, so n =
                // 3 gives "v3...". A cut or mixed file would not match the number it starts with.
                engine::AtomicFile::Write(file,
                                          "v" + std::to_string(n) + std::string(n % 5000, '.'));
                if (n == 1) {
                    (void)!::write(ready[1], "1", 1);
                    ::close(ready[1]);
                }
            }
        }
        ::close(ready[1]);
        char done = 0;
        ASSERT_EQ(::read(ready[0], &done, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(kill * 97 % 3000));
        ::kill(child, SIGKILL);
        // The child must be reaped before the clean-up below, as a zombie still holds its process
        // number and its temporary file could pass for one in use.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        std::string content = Read(file);
        ASSERT_EQ(content[0], 'v');
        int n = std::stoi(content.substr(1));
        EXPECT_EQ(content, "v" + std::to_string(n) + std::string(n % 5000, '.'));
        engine::AtomicFile::RemoveStaleTemporaries(file);
        EXPECT_EQ(Names(), std::set<std::string>{"settings.json"}) << "kill " << kill;
    }
}

}  // namespace
