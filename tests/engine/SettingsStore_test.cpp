#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/DebugLog.h"
#include "engine/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
  protected:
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
        EXPECT_EQ(store.GetInt("Music", 1), 1);
        EXPECT_TRUE(store.SetInt("Language", 3));
        EXPECT_TRUE(store.SetInt("Music", 0));
        EXPECT_TRUE(store.SetInt("Prize6", -2147483647 - 1));
    }
    engine::SettingsStore again(folder);
    EXPECT_TRUE(again.LoadError().empty());
    EXPECT_TRUE(again.HasKey("Language"));
    EXPECT_EQ(again.GetInt("Language"), 3);
    EXPECT_EQ(again.GetInt("Music", 1), 0);
    EXPECT_EQ(again.GetInt("Prize6"), -2147483647 - 1);
    EXPECT_TRUE(again.DeleteKey("Music"));
    EXPECT_FALSE(engine::SettingsStore(folder).HasKey("Music"));
    // Written whole by rename: no temporary file stays behind.
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), engine::SettingsStore::kFileName);
    }
}

TEST_F(SettingsStoreTest, ADamagedFileIsReportedAndKeptAside) {
    const std::string damaged[] = {
        R"({"format":"truco-settings","version":1,"ints":{"Language":)",
        R"([1,2,3])",
        R"({"format":"truco-settings","version":1,"ints":{"Language":"two"}})",
        R"({"format":"truco-settings","version":1,"ints":{"Music":99999999999}})",
    };
    for (const auto& content : damaged) {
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

TEST_F(SettingsStoreTest, AFailedWriteIsReportedNotHidden) {
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "a file where the folder should be";
    engine::SettingsStore store(folder);
    EXPECT_FALSE(store.SetInt("Language", 2));
    EXPECT_EQ(store.GetInt("Language"), 2) << "the value lives on for this run";
    fs::remove(folder);
}

}  // namespace
