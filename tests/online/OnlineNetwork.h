#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/GameClock.h"
#include "online/FirebaseGame.h"
#include "platform/database/DbFaultPlan.h"
#include "platform/database/DbPath.h"
#include "platform/database/FaultyRealtimeDatabase.h"
#include "platform/database/MemoryJsonTree.h"
#include "platform/database/MemoryRealtimeDatabase.h"
#include "platform/database/SteppedDbScheduler.h"
#include "platform/signin/MemorySignInService.h"
#include "profile/User.h"

namespace truco::online_test {

// Devices on one in-process tree, each behind its own bad network drawn from the plan. The
// network runs on a stepped clock: Settle() carries every request, answer and retry through on
// the test's thread, so a seed replays exactly. The game's clock is frozen.
class OnlineNetwork {
  public:
    static constexpr auto START = std::chrono::sys_days{std::chrono::December / 31 / 2026} +
                                  std::chrono::hours(23) + std::chrono::minutes(50);

    explicit OnlineNetwork(DbFaultPlan plan = DbFaultPlan::None()) : _plan(plan) {
        GameClock::SetFixed(START);
    }
    ~OnlineNetwork() {
        for (auto& database : _clients)
            database->Close();
        GameClock::UseSystemClock();
    }
    OnlineNetwork(const OnlineNetwork&) = delete;
    OnlineNetwork& operator=(const OnlineNetwork&) = delete;

    static OnlineSettings TestSettings() {
        OnlineSettings settings;
        settings.PasswordCost = RoomPassword::Minimum();
        return settings;
    }

    // A connected session on its own faulty client of the shared tree.
    std::unique_ptr<FirebaseGame> Device() {
        DbFaultPlan plan = _plan;
        plan.seed = _plan.seed * 1000 + _clients.size();
        auto inner = std::make_shared<MemoryRealtimeDatabase>(Tree);
        auto faulty = std::make_shared<FaultyRealtimeDatabase>(inner, Scheduler, plan);
        _clients.push_back(faulty);
        auto signIn = std::make_shared<MemorySignInService>(plan.seed);
        auto session = std::make_unique<FirebaseGame>(
            [faulty, signIn](const std::string&) {
                return std::optional<OnlinePlatform>(OnlinePlatform{faulty, signIn});
            },
            TestSettings());
        session->InitializeFB();
        return session;
    }

    // Runs the network until nothing is on the way.
    void Settle() { ASSERT_TRUE(Scheduler->RunAll()); }

    DbSnapshot Read(const std::string& path) const { return Tree->Read(DbPath(path)); }
    void Write(const std::string& path, const std::string& json) {
        Tree->Write(DbPath(path), nlohmann::json::parse(json));
    }
    std::optional<Room> RoomAt(const std::string& type, const std::string& name) const {
        const auto node = Read(FirebasePaths::InfoRoom(type, name));
        if (!node.Exists())
            return std::nullopt;
        return Room::FromJson(node.GetRawJsonValue());
    }

    std::shared_ptr<MemoryJsonTree> Tree = std::make_shared<MemoryJsonTree>();
    std::shared_ptr<SteppedDbScheduler> Scheduler = std::make_shared<SteppedDbScheduler>();

  private:
    DbFaultPlan _plan;
    std::vector<std::shared_ptr<FaultyRealtimeDatabase>> _clients;
};

inline User Person(const std::string& name) {
    User user;
    user.Name = name;
    return user;
}

// For answers that come on a worker thread of their own (the sign-in service). The bound only
// turns a lost answer into a failure instead of a hang; nothing here measures time.
template <class Condition>
bool Eventually(Condition condition) {
    for (int spin = 0; spin < 200000; ++spin) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return condition();
}

}  // namespace truco::online_test
