/*
 * Plays whole matches between four devices on a virtual clock and checks that they all reach the
 * same result. For each seed a test builds a fresh table, gives up if the seating failed, steps
 * frames until every match has ended, and then compares the devices with one another. The seed
 * drives both the network faults and the random play, so a failing run can be replayed from it.
 */
#include <gtest/gtest.h>

#include <set>

#include "controller/GameMultiFixture.h"

namespace truco {
namespace {

using multi_test::FourDevices;
using multi_test::HeavyFaults;
using multi_test::SeedsOr;

// Virtual seconds within which a match between four healthy devices must be over.
constexpr double MATCH_BOUND = 4 * 3600;

// Scores are compared by seat pair because each device counts its own pair as TeamBlue: TeamBlue 5
// and TeamRed 9 at seat 1 read {9, 5}, as do TeamBlue 9 and TeamRed 5 at seat 0.
void ExpectSameEndEverywhere(FourDevices& table, std::uint64_t seed) {
    SCOPED_TRACE("replay with TRUCO_SEED=" + std::to_string(seed));
    const auto& first = *table.Devices.front();
    const auto score = FourDevices::ScoreBySeats(first);
    EXPECT_TRUE(score.first >= Truco::WINNING_SCORE || score.second >= Truco::WINNING_SCORE);
    for (std::size_t i = 0; i < table.Devices.size(); ++i) {
        const auto& device = *table.Devices[i];
        EXPECT_EQ(device.MatchEnding(), GameMultiController::Ending::Score) << "device " << i;
        EXPECT_EQ(FourDevices::ScoreBySeats(device), score) << "device " << i;
        EXPECT_EQ(device.Game().Matches(), first.Game().Matches()) << "device " << i;
        const bool pairOfSeat0Won = score.first > score.second;
        EXPECT_EQ(device.Game().PlayerTeamWinnerGame(),
                  (device.MyPosition() % 2 == 0) == pairOfSeat0Won)
            << "device " << i;
        // Saves and Profiles share the index of Devices. Exactly one save means the ending was
        // neither missed nor recorded twice.
        EXPECT_EQ(table.Saves[i], 1) << "device " << i;
        EXPECT_EQ(table.Profiles[i].GamesMultiplayer(), 1) << "device " << i;
        EXPECT_EQ(table.Profiles[i].WinMultiplayer(), device.Game().PlayerTeamWinnerGame() ? 1 : 0)
            << "device " << i;
    }
}

TEST(WholeOnlineMatch, EndsTheSameOnAllFourDevicesOnAPerfectNetwork) {
    for (const auto seed : SeedsOr(1, 3)) {
        DbFaultPlan plan;
        plan.seed = seed;
        FourDevices table(plan);
        // A fatal failure inside the constructor only leaves the constructor. Without this stop
        // the test would go on with an empty Devices.
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
        ASSERT_TRUE(table.PlayUntilEnded(MATCH_BOUND)) << "replay with TRUCO_SEED=" << seed;
        ExpectSameEndEverywhere(table, seed);
        for (const auto& told : table.Alerts)
            EXPECT_TRUE(told.empty()) << "seed " << seed << ": " << told.front();
        // Once all four have ended, the room is removed.
        table.PlayFor(GameMultiController::TIME_DELETE_ROOM + 5);
        for (const auto& device : table.Devices)
            EXPECT_TRUE(device->RoomDeleted());
        EXPECT_FALSE(
            table.Net()
                .Read(FirebasePaths::RoomNode(table.RoomAtStart.Type, table.RoomAtStart.Name))
                .Exists())
            << "seed " << seed;
    }
}

TEST(WholeOnlineMatch, EndsTheSameOnAllFourDevicesUnderHeavyFaults) {
    for (const auto seed : SeedsOr(100, 8)) {
        FourDevices table(HeavyFaults(seed));
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
        ASSERT_TRUE(table.PlayUntilEnded(MATCH_BOUND)) << "replay with TRUCO_SEED=" << seed;
        ExpectSameEndEverywhere(table, seed);
    }
}

TEST(WholeOnlineMatch, FourUnattendedDevicesWithTheComputerAtEachSeatPlayItToTheEnd) {
    for (const auto seed : SeedsOr(300, 4)) {
        // The chances are given only to reach the third argument; with Computer, each controller
        // takes its decisions from an AutoplaySeat.
        FourDevices table(HeavyFaults(seed), {25, 10, 50}, FourDevices::LocalSeats::Computer);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
        ASSERT_TRUE(table.PlayUntilEnded(MATCH_BOUND)) << "replay with TRUCO_SEED=" << seed;
        ExpectSameEndEverywhere(table, seed);
    }
}

}  // namespace
}  // namespace truco
