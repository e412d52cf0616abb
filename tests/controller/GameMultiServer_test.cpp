/*
 * Runs four headless game processes against a real database server and judges the match by what
 * they leave behind. Start launches each process, Wait collects its exit code, and only then are
 * the saved profiles and the captured output read. The store is opened last, after the server has
 * stopped.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "profile/DataUser.h"
#include "profile/User.h"
#include "support/TrucoDbServer.h"

namespace truco {
namespace {

namespace fs = std::filesystem;

// One unattended game process: its own folders, its output kept.
struct Device {
    fs::path dir;
    // Set by Start, which must come before Wait: waitpid with -1 would take any child.
    pid_t pid = -1;

    // Returns in the parent at once, while the child never returns: it either becomes the game or
    // leaves through _exit, which skips the exit handlers inherited from the test.
    void Start(const std::string& server, const std::vector<std::string>& room) {
        fs::create_directories(dir);
        std::vector<std::string> all{TRUCO_APP_BINARY, "--headless", "--autoplay", "--server",
                                     server};
        for (const char* folder : {"--config-dir", "--data-dir", "--cache-dir"}) {
            all.push_back(folder);
            all.push_back(dir.string());
        }
        all.insert(all.end(), room.begin(), room.end());
        pid = fork();
        if (pid == 0) {
            const std::string out = (dir / "out.txt").string();
            // The second opening appends, since "w" would empty the file again.
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(out.c_str(), "a", stderr))
                _exit(126);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("HOME", dir.c_str(), 1);
            // The pointers lead into the strings of all, which must stay unchanged until execv;
            // the list has to end with a null.
            std::vector<char*> argv;
            for (auto& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    // Gives -1 when a signal ended the process. Call it once per Start, as waitpid reaps the
    // child.
    int Wait() const {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const {
        std::ifstream file(dir / "out.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// A whole match plays on the real clock (a few minutes): run it with TRUCO_REAL_MATCH=1.
TEST(RealServerMatch, FourUnattendedGamesPlayAWholeMatchAndTheRoomIsGoneAfterwards) {
    if (!std::getenv("TRUCO_REAL_MATCH"))
        GTEST_SKIP() << "a whole match on the real clock; set TRUCO_REAL_MATCH=1 to play it";
    TrucoDbServer::Options options;
    options.store = TrucoDbServer::StoreKind::Sqlite;
    TrucoDbServer server(options);
    const fs::path root =
        fs::temp_directory_path() / ("truco-real-match-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::array<Device, 4> devices;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        devices[i].dir = root / ("device" + std::to_string(i));
        devices[i].Start(server.BaseUrl(), {i == 0 ? "--create-room" : "--join-room", "mesa"});
    }
    // All four are running before the first wait; waiting inside the starting loop would block on
    // a device whose opponents do not exist yet.
    for (const auto& device : devices)
        EXPECT_EQ(device.Wait(), 0) << device.Output();

    int winners = 0;
    for (const auto& device : devices) {
        // The storage belongs to the class, not to a profile, so it is pointed at each device's
        // folder before its Load.
        DataUser::SetStorage(
            device.dir.string(),
            [](const std::string& path, std::string_view data) { std::ofstream(path) << data; });
        const User profile = DataUser::Load();
        EXPECT_EQ(profile.GamesMultiplayer(), 1) << device.Output();
        winners += profile.WinMultiplayer();
    }
    // One pair won: two of the four profiles.
    EXPECT_EQ(winners, 2);
    const std::string out = devices[0].Output();
    EXPECT_NE(out.find("autoplay: room mesa"), std::string::npos) << out;
    fs::remove_all(root);

    // Nothing of the room is left in the store.
    server.Stop();
    sqlite3* store = nullptr;
    // Read-only opening fails on a missing file instead of creating an empty one.
    ASSERT_EQ(sqlite3_open_v2((server.DataDir() / "tree.sqlite3").c_str(), &store,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // instr gives a position from 1, or 0 when absent, so a key with the room's name anywhere in
    // it counts.
    ASSERT_EQ(sqlite3_prepare_v2(store,
                                 "SELECT count(*) FROM tree_rows WHERE instr(CAST(key AS TEXT), "
                                 "'mesa') > 0",
                                 -1, &query, nullptr),
              SQLITE_OK);
    // count(*) yields one row even when nothing matches.
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 0);
    sqlite3_finalize(query);
    sqlite3_close(store);
}

}  // namespace
}  // namespace truco
