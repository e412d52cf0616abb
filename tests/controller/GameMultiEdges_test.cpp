#include <gtest/gtest.h>

#include <algorithm>

#include "controller/GameMultiFixture.h"

namespace truco {
namespace {

using multi_test::FourDevices;
using multi_test::RandomLocalSeat;

// Frames until the condition holds, at most the given seconds of play; the seconds it took.
template <class Condition>
std::optional<double> FramesUntil(FourDevices& table, double seconds, Condition condition) {
    for (double t = 0; t < seconds; t += FourDevices::FRAME) {
        table.Frame();
        if (condition())
            return t + FourDevices::FRAME;
    }
    return std::nullopt;
}

bool AllPlaying(FourDevices& table) {
    return std::all_of(table.Devices.begin(), table.Devices.end(),
                       [](const auto& device) { return device->Game().Status == Status::Playing; });
}

TEST(OnlineCalls, ARequestReadFromTheSeatDueOpensTheCallAndTheFirstAnswerIsRecordOne) {
    DbFaultPlan plan;
    plan.seed = 7;
    // Everybody calls when he can: the first seat to play calls at once.
    FourDevices table(plan, RandomLocalSeat::Chances{100, 0, 50});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const auto called = FramesUntil(table, 120, [&] {
        return std::all_of(table.Devices.begin(), table.Devices.end(), [](const auto& device) {
            return device->Game().Status == Status::Answering;
        });
    });
    ASSERT_TRUE(called.has_value());
    const Truco& dealerView = table.Devices.front()->Game();
    const int caller = dealerView.RoundInPlay().CurrentPlayer;
    const int answering = dealerView.RoundInPlay().WhoAnswer;
    const int hand = dealerView.Matches();
    for (const auto& device : table.Devices) {
        EXPECT_EQ(device->CountAnswers(), 1) << "seat " << device->MyPosition();
        EXPECT_EQ(device->Game().RoundInPlay().WhoAnswer, answering);
        EXPECT_EQ(device->Game().RoundInPlay().CurrentPlayer, caller);
    }
    const std::string match =
        FirebasePaths::Match(table.RoomAtStart.Type, table.RoomAtStart.Name, dealerView.Matches());
    const auto first = FramesUntil(
        table, 30, [&] { return table.Net().Read(FirebasePaths::AboutTruco(match, 1)).Exists(); });
    ASSERT_TRUE(first.has_value());
    const auto answer = PlayedFirebase::FromJson(
        table.Net().Read(FirebasePaths::AboutTruco(match, 1)).GetRawJsonValue());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->myPosition, answering);
    EXPECT_EQ(answer->myCounter, 1);

    // Play goes on in the same hand only after an accept, and then nobody may call again.
    ASSERT_TRUE(FramesUntil(table, 60, [&] { return AllPlaying(table); }).has_value());
    for (const auto& device : table.Devices) {
        if (device->Game().Matches() == hand) {
            EXPECT_TRUE(device->Game().IsTruco);
            EXPECT_FALSE(device->Game().CanCallTruco());
        }
    }
}

TEST(OnlineLeaving, APlayerWhoLeavesEndsTheMatchOnTheOtherThreeWithoutRankPoints) {
    DbFaultPlan plan;
    plan.seed = 11;
    FourDevices table(plan);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    table.PlayFor(40);
    ASSERT_TRUE(table.Devices.front()->Game().Status != Status::EndGame);
    std::vector<int> rankBefore;
    for (const auto& profile : table.Profiles)
        rankBefore.push_back(profile.RankPoints());

    const std::size_t leaver = table.IndexOfSeat(1);
    table.Devices[leaver]->GetOutInGame();
    const auto noticed = FramesUntil(table, 30, [&] {
        for (std::size_t i = 0; i < table.Devices.size(); ++i) {
            const Status status = table.Devices[i]->Game().Status;
            if (i != leaver && status != Status::EndGameByTime && status != Status::EndGame)
                return false;
        }
        return true;
    });
    ASSERT_TRUE(noticed.has_value());
    // At worst the check under way read the room just before the leave: the next one, five
    // seconds later, finds him gone.
    EXPECT_LE(*noticed, 2 * GameMultiController::TIME_CHECK_ROOM + GameMultiController::TIME_COM);
    ASSERT_TRUE(FramesUntil(table, 30, [&] { return table.AllEnded(); }).has_value());
    for (std::size_t i = 0; i < table.Devices.size(); ++i) {
        const auto& device = *table.Devices[i];
        SCOPED_TRACE("seat " + std::to_string(device.MyPosition()));
        EXPECT_EQ(device.MatchEnding(), GameMultiController::Ending::ByTime);
        // The leaver's pair, seats 1 and 3, loses by twelve.
        EXPECT_EQ(FourDevices::ScoreBySeats(device), std::make_pair(12, 0));
        EXPECT_EQ(table.Profiles[i].RankPoints(), rankBefore[i]);
        EXPECT_EQ(table.Saves[i], 1);
    }
}

TEST(OnlineTimer, ASeatThatNeverPlaysEndsTheMatchByTimeTheSameEverywhere) {
    DbFaultPlan plan;
    plan.seed = 5;
    FourDevices table(plan);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::size_t away = table.IndexOfSeat(2);
    table.Seats[away].Away = true;
    ASSERT_TRUE(table.PlayUntilEnded(600));
    for (std::size_t i = 0; i < table.Devices.size(); ++i) {
        const auto& device = *table.Devices[i];
        SCOPED_TRACE("seat " + std::to_string(device.MyPosition()));
        EXPECT_EQ(device.MatchEnding(), GameMultiController::Ending::ByTime);
        // The pair of the seat that let its time run out, seats 0 and 2, loses by twelve.
        EXPECT_EQ(FourDevices::ScoreBySeats(device), std::make_pair(0, 12));
        const auto& told = table.Alerts[i];
        ASSERT_FALSE(told.empty());
        const char* expected = i == away ? GameMultiController::ALERT_MUST_PLAY
                                         : GameMultiController::ALERT_OTHER_PLAY;
        EXPECT_TRUE(std::all_of(told.begin(), told.end(), [&](const std::string& text) {
            return text == expected;
        })) << told.front();
    }
}

TEST(OnlineTimer, AlertsComeOnlyInTheLastThirtyFourSeconds) {
    DbFaultPlan plan;
    plan.seed = 5;
    FourDevices table(plan);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::size_t away = table.IndexOfSeat(2);
    table.Seats[away].Away = true;
    // Until the away seat is due, and 60 seconds more of its timer: nothing to tell.
    ASSERT_TRUE(FramesUntil(table, 300, [&] {
                    const Truco& game = table.Devices[away]->Game();
                    return game.Status == Status::Playing && game.HasRoundInPlay() &&
                           game.RoundInPlay().CurrentPlayer == 2 &&
                           table.Devices[away]->TimerLeft() < GameMultiController::TIME_PLAY;
                }).has_value());
    table.PlayFor(60);
    for (const auto& told : table.Alerts)
        EXPECT_TRUE(told.empty()) << told.front();
    table.PlayFor(10);
    for (const auto& told : table.Alerts)
        EXPECT_FALSE(told.empty());
}

}  // namespace
}  // namespace truco
