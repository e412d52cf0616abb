#pragma once

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/AtomicFile.h"
#include "model/GameClock.h"
#include "model/Random.h"
#include "profile/DataUser.h"

namespace truco {

// Every test gets its own data folder (written by the game's own atomic writer, as the app
// hands it to the profile), a frozen clock, a fixed random sequence and a log
// it can read back; the real user's folder and log are never touched.
class ProfileFolder : public ::testing::Test {
  protected:
    static constexpr std::int64_t START_SECONDS = 1'767'225'600;  // 2026-01-01 00:00 UTC

    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "truco-profile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        DataUser::SetStorage(_folder.string(), engine::AtomicFile::Write);
        GameClock::SetFixed(GameClock::TimePoint{} + std::chrono::seconds(START_SECONDS) +
                            std::chrono::nanoseconds(123'456'789));
        Random::Seed(20260101);
        _previousLogger = spdlog::default_logger();
        _log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("profile-test", _log));
    }

    void TearDown() override {
        spdlog::set_default_logger(_previousLogger);
        DataUser::SetStorage("", {});
        GameClock::UseSystemClock();
        Random::SeedFromDevice();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    const std::filesystem::path& Folder() const { return _folder; }
    std::filesystem::path ProfilePath() const { return DataUser::FilePath(); }

    std::vector<std::string> LogLines() const { return _log->last_formatted(); }

    std::vector<std::uint8_t> ReadProfileFile() const {
        std::ifstream in(ProfilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void WriteProfileFile(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(ProfilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::filesystem::path _folder;
    std::shared_ptr<spdlog::logger> _previousLogger;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _log;
};

}  // namespace truco
