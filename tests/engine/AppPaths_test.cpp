/*
 * Checks which folders AppPaths picks for settings, data and cache in a given environment, and
 * which permissions they get when created. The path tests pin HOME and the XDG variables with
 * ScopedEnv, build an AppPaths and compare the paths it returns, without looking at the disk. The
 * Ensure tests work on real folders under the test temp directory and delete their own tree first,
 * because modes left by an aborted run would change the result. The environment is shared by the
 * whole process, so these tests must not run on parallel threads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/AppPaths.h"

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
  public:
    // Keeps the name pointer without copying the characters, so the name must outlive the object;
    // the string literals used here do. A null value means the variable is unset for the test,
    // which is different from setting it to "".
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the buffer getenv points to may be changed by the setenv or
            // unsetenv call below.
            old_ = old;
            had_ = true;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // had_ tells a variable that was set to "" from one that was absent; old_ is empty in both
        // cases, so it could not decide this alone.
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(AppPathsTest, FollowsTheXdgFoldersAndIgnoresRelativeOnes) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        engine::AppPaths paths("truco");
        EXPECT_EQ(paths.ConfigDir(), "/xdg/config/truco");
        EXPECT_EQ(paths.DataDir(), "/home/player/.local/share/truco");
        EXPECT_EQ(paths.CacheDir(), "/home/player/.cache/truco");
        paths.SetConfigDir("/tmp/chosen");
        EXPECT_EQ(paths.ConfigDir(), "/tmp/chosen");
    }
    EXPECT_FALSE(engine::AppPaths::Version().empty());
}

// Where the settings and the profile go, for the environments a player may start the game in.
TEST(AppPathsTest, BothStoresLiveUnderTheGamesNameAfterTheXdgRules) {
    // The home folder of the account running the test, which is what a relative HOME should lead
    // to. From a path like /home/x/.local/share/truco-paulista the three parent_path calls drop
    // truco-paulista, share and .local, leaving /home/x.
    const std::string account = [] {
        ScopedEnv noHome("HOME", nullptr);
        return engine::AppPaths().DataDir().parent_path().parent_path().parent_path().string();
    }();
    struct Case {
        const char* what;
        const char* home;
        const char* xdgConfig;
        const char* xdgData;
        std::string config;
        std::string data;
    };
    const Case cases[] = {
        {"no XDG variables", "/home/ana", nullptr, nullptr, "/home/ana/.config/truco-paulista",
         "/home/ana/.local/share/truco-paulista"},
        {"absolute XDG variables", "/home/ana", "/xdg/config", "/xdg/data",
         "/xdg/config/truco-paulista", "/xdg/data/truco-paulista"},
        {"relative XDG variables are ignored", "/home/ana", "config", "./data",
         "/home/ana/.config/truco-paulista", "/home/ana/.local/share/truco-paulista"},
        {"empty XDG variables are ignored", "/home/ana", "", "", "/home/ana/.config/truco-paulista",
         "/home/ana/.local/share/truco-paulista"},
        {"a relative HOME gives the account's home", "ana", nullptr, nullptr,
         account + "/.config/truco-paulista", account + "/.local/share/truco-paulista"},
        {"a relative HOME, absolute XDG variables", "ana", "/xdg/config", "/xdg/data",
         "/xdg/config/truco-paulista", "/xdg/data/truco-paulista"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three guards live until the end of the pass, so they cover both the construction and
        // the queries, and the next case starts from the restored environment.
        ScopedEnv home("HOME", c.home);
        ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfig);
        ScopedEnv data("XDG_DATA_HOME", c.xdgData);
        engine::AppPaths paths;
        EXPECT_EQ(paths.ConfigDir(), c.config);
        EXPECT_EQ(paths.DataDir(), c.data);
        EXPECT_TRUE(paths.ConfigDir().is_absolute());
    }
}

TEST(AppPathsTest, EnsureMakesNewFoldersPrivateAndLeavesExistingOnesAsTheyAre) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(testing::TempDir()) / "paths-modes";
    fs::remove_all(root);
    struct Case {
        const char* what;
        std::optional<fs::perms> existing;  // the folder's mode before, if it exists
        fs::perms after;
    };
    const Case cases[] = {
        {"a new folder", std::nullopt, fs::perms::owner_all},
        {"a shared folder",
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
             fs::perms::others_read | fs::perms::others_exec,
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
             fs::perms::others_read | fs::perms::others_exec},
        {"a folder the player made read-only", fs::perms::owner_read | fs::perms::owner_exec,
         fs::perms::owner_read | fs::perms::owner_exec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = root / c.what / "truco-paulista";
        if (c.existing) {
            fs::create_directories(dir);
            // The mode is replaced outright, because what create_directories gives depends on the
            // umask of the process.
            fs::permissions(dir, *c.existing, fs::perm_options::replace);
        }
        EXPECT_EQ(engine::AppPaths::Ensure(dir), dir);
        EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, c.after);
        // Just the new-folder case looks at the parent: in the other cases the test made the
        // parent itself, so its mode says nothing about Ensure.
        if (!c.existing) {
            EXPECT_EQ(fs::status(dir.parent_path()).permissions() & fs::perms::all,
                      fs::perms::owner_all)
                << "new parents are private too";
        }
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    }
    // A folder that cannot be made is no reason to stop the game.
    std::ofstream(root / "a file") << "x";
    // The temporary stream above closes at the end of its statement, so a regular file is already
    // on disk here. A folder cannot be created beneath it, whatever the user's rights.
    EXPECT_NO_THROW(engine::AppPaths::Ensure(root / "a file" / "truco-paulista"));
    fs::remove_all(root);
}

TEST(AppPathsTest, EnsureMakesAPrivateFolder) {
    std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / "paths-test" / "a" / "b";
    // Two levels up from b is paths-test, so a and b are both gone and Ensure has to create the
    // whole chain.
    std::filesystem::remove_all(dir.parent_path().parent_path());
    engine::AppPaths::Ensure(dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

}  // namespace
