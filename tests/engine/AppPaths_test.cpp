#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/AppPaths.h"

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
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

TEST(AppPathsTest, EnsureMakesAPrivateFolder) {
    std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / "paths-test" / "a" / "b";
    std::filesystem::remove_all(dir.parent_path().parent_path());
    engine::AppPaths::Ensure(dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

}  // namespace
