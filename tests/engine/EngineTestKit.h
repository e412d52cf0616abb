/*
 * Gives engine tests a ready engine without a window, with time that moves only when a test moves
 * it. Tests act through screen or engine, then read log for messages and calls for the operations
 * recorded by Record. Scenes are not loaded here, so a derived fixture can register its operations
 * first.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/headless/HeadlessBackend.h"

namespace enginetest {

inline const std::filesystem::path kData = TRUCO_ENGINE_TEST_DATA;

// A headless engine on a virtual clock over the fixture scenes, with the debug log collected.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest()
        : engine(kData, engine::FrameClock::Virtual(std::chrono::system_clock::time_point{})),
          screen(engine) {
        // The sink is global and captures this fixture, so the destructor has to remove it before
        // log is destroyed.
        engine::DebugLog::SetSink([this](const std::string& line) { log.push_back(line); });
    }
    ~EngineTest() override { engine::DebugLog::SetSink({}); }

    bool Logged(const std::string& part) const {
        for (const auto& line : log) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Records the names of the operations called, in order.
    void Record(const std::string& operation) {
        // The operation name is captured by value because the function outlives this call. A null
        // argument is written as "-", giving for example "Resume(btnResume,-)".
        engine.Operations().Register(
            operation, [this, operation](engine::GameObject& sender, engine::GameObject* argument) {
                calls.push_back(operation + "(" + sender.Name() + "," +
                                (argument != nullptr ? argument->Name() : "-") + ")");
            });
    }

    // The order matters: screen is built from engine, so engine must be declared first and is
    // destroyed after it.
    engine::Engine engine;
    engine::HeadlessBackend screen;
    std::vector<std::string> log;
    std::vector<std::string> calls;
};

}  // namespace enginetest
