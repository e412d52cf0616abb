#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/AutoplaySeat.h"
#include "controller/GameMultiController.h"
#include "model/Human.h"
#include "model/Random.h"
#include "model/RandomMoves.h"
#include "model/Stake.h"
#include "model/Truco.h"
#include "online/FirebaseGame.h"
#include "online/MatchTable.h"
#include "online/OnlineNetwork.h"
#include "profile/User.h"

namespace truco::multi_test {

using online_test::OnlineNetwork;

// The local seat of an unattended device in the tests: random legal moves, calls, raises and
// hand-of-eleven decisions, all drawn from the game's random source so that a seed replays.
// A seat that is "away" never decides anything: its timer runs out.
class RandomLocalSeat final : public RandomMoves {
  public:
    explicit RandomLocalSeat(Chances chances = {25, 10, 50}) : RandomMoves(chances) {}
    bool Away = false;
    // An answer given to every call instead of a random one; a raise where none is left
    // accepts.
    std::optional<int> FixedAnswer;
    bool MayStep(const Truco& /*game*/) override { return !Away; }
    int Answer(Truco& game, int seat) override {
        if (!FixedAnswer)
            return RandomMoves::Answer(game, seat);
        if (*FixedAnswer == Human::ANSWER_RAISE && !Stake::CanRaise(game.ValueMatch))
            return Human::ANSWER_ACCEPT;
        return *FixedAnswer;
    }
    void DecideHandEleven(Truco& game) override {
        game.LocalHuman().AnswerHandEleven =
            Random::Percent(50) ? Player::HAND_ELEVEN_PLAY : Player::HAND_ELEVEN_RUN;
    }
};

// A network as bad as a phone's on a crowded train: three requests in ten lost (on the way or
// their answer), some repeated, some overtaken, answers up to two seconds late.
inline DbFaultPlan HeavyFaults(std::uint64_t seed) {
    DbFaultPlan plan;
    plan.seed = seed;
    plan.minLatency = 0;
    plan.maxLatency = 1;
    plan.lossBefore = 0.15;
    plan.lossAfter = 0.15;
    plan.duplicate = 0.2;
    plan.duplicateDelay = 2;
    plan.holdBack = 0.2;
    plan.holdBackDelay = 1;
    plan.timeout = 4;
    return plan;
}

// Four devices in one room of the in-process tree, each with its own session behind its own bad
// network and its own profile, stepped frame by frame on one virtual clock.
class FourDevices {
  public:
    static constexpr double FRAME = 0.1;

    enum class LocalSeats { Random, Computer };

    explicit FourDevices(DbFaultPlan plan, RandomMoves::Chances chances = {25, 10, 50},
                         LocalSeats local = LocalSeats::Random)
        : _net(plan) {
        Random::Seed(plan.seed);
        const std::vector<std::string> names{"Ana", "Bia", "Caio", "Duda"};
        for (const auto& name : names)
            Profiles.push_back(online_test::Person(name));
        SeatEveryone();
        if (::testing::Test::HasFatalFailure())
            return;
        _clock = _net.Scheduler->Now();
        const auto room = _net.RoomAt(Room::TYPE_PUBLIC, _roomName);
        EXPECT_TRUE(room.has_value());
        if (!room)
            return;
        RoomAtStart = *room;
        Seats.assign(4, RandomLocalSeat(chances));
        Saves.assign(4, 0);
        Alerts.resize(4);
        for (std::size_t i = 0; i < 4; ++i) {
            const int seat = Sessions[i]->MyPosition;
            Computers.push_back(std::make_unique<AutoplaySeat>(seat));
            SeatDecisions& decides = local == LocalSeats::Computer
                                         ? static_cast<SeatDecisions&>(*Computers.back())
                                         : Seats[i];
            Devices.push_back(std::make_unique<GameMultiController>(
                *Sessions[i], *room, seat, decides, nullptr, &Profiles[i],
                [this, i](const User&) { ++Saves[i]; }));
        }
    }

    // One frame of every device, after the network has carried what was due.
    void Frame() {
        _clock += FRAME;
        GameClock::Advance(std::chrono::milliseconds(100));
        _net.Scheduler->RunUntil(_clock);
        for (auto& device : Devices) {
            device->Tick();
            if (auto alert = device->TakeAlert())
                Alerts[IndexOf(*device)].push_back(*alert);
        }
    }

    bool AllEnded() const {
        for (const auto& device : Devices) {
            if (device->Game().Status != Status::EndGame)
                return false;
        }
        return true;
    }

    // Frames until every device has ended its match, or the bound in seconds of play.
    bool PlayUntilEnded(double seconds) {
        for (double t = 0; t < seconds; t += FRAME) {
            Frame();
            if (AllEnded())
                return true;
        }
        return false;
    }

    void PlayFor(double seconds) {
        for (double t = 0; t < seconds; t += FRAME)
            Frame();
    }

    // The score of the pair of seats 0 and 2, and of 1 and 3, as the device sees it.
    static std::pair<int, int> ScoreBySeats(const GameMultiController& device) {
        const Truco& game = device.Game();
        if (device.MyPosition() % 2 == 0)
            return {game.TeamBlue(), game.TeamRed()};
        return {game.TeamRed(), game.TeamBlue()};
    }

    GameMultiController& AtSeat(int seat) {
        for (auto& device : Devices) {
            if (device->MyPosition() == seat)
                return *device;
        }
        throw std::out_of_range("no device at that seat");
    }
    std::size_t IndexOf(const GameMultiController& device) const {
        for (std::size_t i = 0; i < Devices.size(); ++i) {
            if (Devices[i].get() == &device)
                return i;
        }
        throw std::out_of_range("not a device of this table");
    }
    std::size_t IndexOfSeat(int seat) const {
        for (std::size_t i = 0; i < Devices.size(); ++i) {
            if (Devices[i]->MyPosition() == seat)
                return i;
        }
        throw std::out_of_range("no device at that seat");
    }

    OnlineNetwork& Net() { return _net; }

    std::vector<User> Profiles;
    std::vector<std::unique_ptr<FirebaseGame>> Sessions;
    std::vector<RandomLocalSeat> Seats;
    std::vector<std::unique_ptr<AutoplaySeat>> Computers;
    std::vector<std::unique_ptr<GameMultiController>> Devices;
    std::vector<int> Saves;
    // What each device told its player, in order.
    std::vector<std::vector<std::string>> Alerts;
    Room RoomAtStart;

  private:
    void SeatEveryone() {
        auto settle = [this] { _net.Settle(); };
        Sessions.push_back(_net.Device());
        auto& creator = *Sessions.front();
        ASSERT_TRUE(online_test::Retry(
            settle,
            [&] {
                if (!creator.CreatedRoom)
                    creator.CreatePublicRoom(Profiles[0]);
            },
            [&] { return creator.CreatedRoom.load(); }));
        _roomName = creator.Room()->Name;
        for (std::size_t i = 1; i < 4; ++i) {
            Sessions.push_back(_net.Device());
            auto& device = *Sessions.back();
            ASSERT_TRUE(online_test::Retry(
                settle,
                [&] {
                    if (!device.CreatedRoom)
                        device.JoinPublicRoom(_roomName, Profiles[i]);
                },
                [&] { return device.CreatedRoom.load(); }));
        }
        // As the lobby does before the match starts: every device has seen the room full.
        for (auto& session : Sessions) {
            ASSERT_TRUE(online_test::Retry(
                settle, [&] { session->UpdateStatusRoom(); },
                [&] {
                    const auto seen = session->Room();
                    return seen && seen->PlayerCount() == Room::MAX_PLAYERS;
                }));
        }
    }

    OnlineNetwork _net;
    std::string _roomName;
    double _clock = 0;
};

// The seeds a test runs: TRUCO_SEED replays one of them alone.
inline std::vector<std::uint64_t> SeedsOr(std::uint64_t first, std::uint64_t count) {
    if (const char* chosen = std::getenv("TRUCO_SEED"))
        return {std::strtoull(chosen, nullptr, 10)};
    std::vector<std::uint64_t> seeds;
    for (std::uint64_t seed = first; seed < first + count; ++seed)
        seeds.push_back(seed);
    return seeds;
}

}  // namespace truco::multi_test
