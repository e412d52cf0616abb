/*
 * Checks that the settings store keeps its numbers across restarts and stays usable when its file
 * or disk lets it down. The tests arrange a folder, open a store on it, change something, then
 * open another store on the same folder, because a fresh store shows what reached the disk while
 * the first one shows what lives on for the run. LoadError tells what a store made of the file it
 * found. The fixture names the folder after the running test and silences the debug log meanwhile.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SpecialFiles.h"
#include "engine/DebugLog.h"
#include "engine/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
  protected:
    // The folder is cleared before the test too, since a run that was killed never reached the
    // destructor. It is not created here: some tests need it missing, or need something else in
    // its place.
    SettingsStoreTest() : folder(fs::path(testing::TempDir()) / ("settings-" + Unique())) {
        fs::remove_all(folder);
        engine::DebugLog::SetSink([](const std::string&) {});
    }
    ~SettingsStoreTest() override {
        engine::DebugLog::SetSink({});
        fs::remove_all(folder);
    }
    static std::string Unique() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void WriteFile(const std::string& content) {
        fs::create_directories(folder);
        std::ofstream(folder / engine::SettingsStore::kFileName) << content;
    }
    fs::path folder;
};

TEST_F(SettingsStoreTest, KeysSurviveARestart) {
    {
        engine::SettingsStore store(folder);
        EXPECT_FALSE(store.HasKey("Language"));
        // The default 1 comes back while Music is absent. Further down the stored 0 must win over
        // the same default, so a stored zero is told apart from a missing key.
        EXPECT_EQ(store.GetInt("Music", 1), 1);
        EXPECT_TRUE(store.SetInt("Language", 3));
        EXPECT_TRUE(store.SetInt("Music", 0));
        // The smallest int, written as a subtraction because 2147483648 does not fit an int before
        // the minus sign is applied.
        EXPECT_TRUE(store.SetInt("Prize6", -2147483647 - 1));
    }
    engine::SettingsStore again(folder);
    EXPECT_TRUE(again.LoadError().empty());
    EXPECT_TRUE(again.HasKey("Language"));
    EXPECT_EQ(again.GetInt("Language"), 3);
    EXPECT_EQ(again.GetInt("Music", 1), 0);
    EXPECT_EQ(again.GetInt("Prize6"), -2147483647 - 1);
    EXPECT_TRUE(again.DeleteKey("Music"));
    // The store called again is still alive here, so DeleteKey itself must have saved the
    // deletion, not a destructor.
    EXPECT_FALSE(engine::SettingsStore(folder).HasKey("Music"));
    // Written whole by rename: no temporary file stays behind.
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), engine::SettingsStore::kFileName);
    }
}

TEST_F(SettingsStoreTest, ADamagedFileIsReportedAndKeptAside) {
    // The fourth to the seventh hold numbers outside int. Two of them sit at the ends of the
    // 64-bit ranges, where plain narrowing would turn 18446744073709551615 into -1 and
    // -9223372036854775808 into 0. The last is longer than 65536 bytes, lacks a version and has a
    // comma before the closing brace.
    const std::string damaged[] = {
        R"({"format":"truco-settings","version":1,"ints":{"Language":)",
        R"([1,2,3])",
        R"({"format":"truco-settings","version":1,"ints":{"Language":"two"}})",
        R"({"format":"truco-settings","version":1,"ints":{"Music":99999999999}})",
        R"({"format":"truco-settings","version":1,"ints":{"Music":18446744073709551615}})",
        R"({"format":"truco-settings","version":1,"ints":{"Music":-9223372036854775808}})",
        R"({"format":"truco-settings","version":1,"ints":{"Music":2147483648}})",
        R"({"format":7,"version":1,"ints":{}})",
        "{\"format\":\"truco-settings\",\"ints\":{\"Name\":1}," + std::string(70000, ' ') + "}",
    };
    for (const auto& content : damaged) {
        // Without this the file set aside in the case before would satisfy the check below.
        fs::remove_all(folder);
        WriteFile(content);
        engine::SettingsStore store(folder);
        EXPECT_NE(store.LoadError().find("settings.json"), std::string::npos) << content;
        EXPECT_FALSE(store.HasKey("Language"));
        fs::path aside = folder / "settings.json.damaged";
        ASSERT_TRUE(fs::exists(aside)) << content;
        std::stringstream kept;
        kept << std::ifstream(aside).rdbuf();
        EXPECT_EQ(kept.str(), content) << "the damaged file is kept as it was";

        EXPECT_TRUE(store.SetInt("Language", 1));
        EXPECT_EQ(engine::SettingsStore(folder).GetInt("Language"), 1);
    }
}

TEST_F(SettingsStoreTest, SettingsOfTheEarlierFolderNameAreTakenOver) {
    fs::path earlier = folder / "truco";
    fs::create_directories(earlier);
    std::ofstream(earlier / engine::SettingsStore::kFileName)
        << R"({"format":"truco-settings","version":1,"ints":{"Language":3}})";
    engine::SettingsStore store(folder / "truco-paulista");
    EXPECT_EQ(store.GetInt("Language"), 3);
    EXPECT_EQ(engine::SettingsStore(folder / "truco-paulista").GetInt("Language"), 3);
    EXPECT_TRUE(fs::exists(earlier / engine::SettingsStore::kFileName)) << "the old file stays";
    // This folder has the same neighbour, truco, yet takes nothing from it: the takeover depends
    // on the folder's name.
    EXPECT_FALSE(engine::SettingsStore(folder / "elsewhere").HasKey("Language"));
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedNotHidden) {
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "a file where the folder should be";
    engine::SettingsStore store(folder);
    EXPECT_FALSE(store.SetInt("Language", 2));
    EXPECT_EQ(store.GetInt("Language"), 2) << "the value lives on for this run";
    fs::remove(folder);
}

// What may stand where the settings file should be, and what the store then does: it never
// blocks or reads without end, sets aside what is not a settings file, and keeps working.
TEST_F(SettingsStoreTest, SpecialFilesInThePlaceOfTheSettings) {
    using specialfiles::Kind;
    const std::string good = R"({"format":"truco-settings","version":1,"ints":{"Language":4}})";
    struct Case {
        Kind kind;
        bool setAside;  // reported as damaged and moved to settings.json.damaged
        int language;   // what the store reads
    };
    const Case cases[] = {
        {Kind::RegularFile, false, 4}, {Kind::Directory, true, -1},
        {Kind::Fifo, true, -1},        {Kind::LinkToDevZero, true, -1},
        {Kind::LinkToFifo, true, -1},  {Kind::DanglingLink, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(specialfiles::Name(c.kind));
        fs::remove_all(folder);
        fs::path file = folder / engine::SettingsStore::kFileName;
        specialfiles::Make(c.kind, file, good);
        engine::SettingsStore store(folder);
        EXPECT_EQ(store.GetInt("Language", -1), c.language);
        EXPECT_EQ(!store.LoadError().empty(), c.setAside) << store.LoadError();
        // symlink_status looks at the entry itself, so a link that was moved aside counts without
        // its target being followed.
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / "settings.json.damaged")), c.setAside);
        EXPECT_TRUE(store.SetInt("Music", 1)) << "the store saves again";
        engine::SettingsStore again(folder);
        EXPECT_TRUE(again.LoadError().empty()) << again.LoadError();
        EXPECT_EQ(again.GetInt("Music"), 1);
        // A link must have been replaced, not written through. A check that follows links would
        // accept a dangling link whose target the save had just created.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    }
}

// A folder of the settings on a file system that is read-only (from the start, or from some
// moment of a run) or full: what was stored is read, what cannot be stored lives on for the
// run, and the file on the disk stays whole.
TEST_F(SettingsStoreTest, ReadOnlyAndFullDisks) {
    fs::path mount = folder / "disk";
    // Destroyed before the fixture, so the disk is unmounted by the time the fixture's destructor
    // deletes the folder.
    specialfiles::SmallDisk disk(mount, 64 * 1024);
    if (!disk.Usable()) {
        GTEST_SKIP() << disk.Why();
    }
    fs::path config = mount / "config" / "truco-paulista";
    enum class When { AtStart, DuringTheRun, DiskFull };
    for (When when : {When::AtStart, When::DuringTheRun, When::DiskFull}) {
        SCOPED_TRACE(static_cast<int>(when));
        // A round may leave the disk read-only or full. It has to be writable before anything can
        // be removed, and the fillers must go before the first value can be saved.
        ASSERT_TRUE(disk.SetReadOnly(false));
        fs::remove_all(mount / "config");
        fs::remove(mount / "filler");
        fs::remove(mount / "filler-tail");
        ASSERT_TRUE(engine::SettingsStore(config).SetInt("Language", 2));
        if (when == When::AtStart) {
            ASSERT_TRUE(disk.SetReadOnly(true));
        }
        // In the last two cases the disk is still writable here, so the trouble strikes a store
        // that has already loaded its file.
        engine::SettingsStore store(config);
        EXPECT_EQ(store.GetInt("Language"), 2);
        EXPECT_TRUE(store.LoadError().empty());
        if (when == When::DuringTheRun) {
            ASSERT_TRUE(disk.SetReadOnly(true));
        } else if (when == When::DiskFull) {
            disk.Fill();
        }
        EXPECT_FALSE(store.SetInt("Language", 5));
        EXPECT_EQ(store.GetInt("Language"), 5) << "the change lives on for this run";
        EXPECT_EQ(engine::SettingsStore(config).GetInt("Language"), 2) << "the file is whole";
        // A save that failed must not leave its temporary file behind either.
        for (const auto& entry : fs::directory_iterator(config)) {
            EXPECT_EQ(entry.path().filename(), engine::SettingsStore::kFileName);
        }
    }
    ASSERT_TRUE(disk.SetReadOnly(false));
}

}  // namespace
