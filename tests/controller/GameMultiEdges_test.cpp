#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "controller/GameMultiFixture.h"
#include "model/Stake.h"
#include "online/FirebasePaths.h"
#include "online/PlayedFirebase.h"
#include "platform/database/DbPath.h"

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

bool AllInStatus(FourDevices& table, Status status) {
    return std::all_of(table.Devices.begin(), table.Devices.end(),
                       [&](const auto& device) { return device->Game().Status == status; });
}

std::string MatchOf(FourDevices& table, int hand) {
    return FirebasePaths::Match(table.RoomAtStart.Type, table.RoomAtStart.Name, hand);
}

// What a seat left of a hand in the tree: its card of each trick and its truco records.
std::map<std::string, PlayedFirebase> RecordsOfSeat(FourDevices& table, int hand, int seat) {
    const std::string match = MatchOf(table, hand);
    std::map<std::string, PlayedFirebase> records;
    std::vector<std::string> paths;
    for (int trick = 0; trick < Truco::CARD_PER_PLAYER; ++trick)
        paths.push_back(FirebasePaths::Played(match, trick, seat));
    for (int counter = 0; counter < 10; ++counter)
        paths.push_back(FirebasePaths::AboutTruco(match, counter));
    for (const auto& path : paths) {
        const DbSnapshot node = table.Net().Read(path);
        if (!node.Exists())
            continue;
        const auto record = PlayedFirebase::FromJson(node.GetRawJsonValue());
        if (record && record->myPosition == seat)
            records.emplace(path, *record);
    }
    return records;
}

// The records the seat's device repeats at the end of the hand: its last card, and its last
// request or answer about truco (a request is forgotten once the seat answers after it).
std::map<std::string, PlayedFirebase> LastRecordsOfSeat(FourDevices& table, int hand, int seat) {
    const auto all = RecordsOfSeat(table, hand, seat);
    std::map<std::string, PlayedFirebase> last;
    const std::pair<const std::string, PlayedFirebase>* card = nullptr;
    const std::pair<const std::string, PlayedFirebase>* truco = nullptr;
    for (const auto& entry : all) {
        if (!entry.second.IsAboutTruco()) {
            if (!card || entry.second.currentRound > card->second.currentRound)
                card = &entry;
        } else if (!truco || entry.second.myCounter > truco->second.myCounter) {
            truco = &entry;
        }
    }
    if (card)
        last.insert(*card);
    if (truco)
        last.insert(*truco);
    return last;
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

// The devices still behind at the end of a hand may need the last moves of the others: each
// device writes its last request, answer and card once more as the hand ends, even when they
// have gone from the store since.
TEST(OnlineHandEnd, TheLastRequestAnswerAndCardAreWrittenOnceMore) {
    DbFaultPlan plan;
    plan.seed = 21;
    FourDevices table(plan, RandomLocalSeat::Chances{60, 0, 50});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    struct Check {
        std::size_t device;
        std::map<std::string, PlayedFirebase> records;
        int framesLeft;
    };
    std::vector<Check> pending;
    std::vector<int> handDone(table.Devices.size(), 0);
    int checked = 0;
    bool sawRequest = false;
    bool sawAnswer = false;
    bool sawCard = false;
    for (int frame = 0; frame < 20000 && !table.AllEnded(); ++frame) {
        table.Frame();
        for (auto check = pending.begin(); check != pending.end();) {
            if (--check->framesLeft > 0) {
                ++check;
                continue;
            }
            for (const auto& [path, record] : check->records) {
                const DbSnapshot node = table.Net().Read(path);
                ASSERT_TRUE(node.Exists()) << path;
                EXPECT_EQ(PlayedFirebase::FromJson(node.GetRawJsonValue()), record) << path;
            }
            ++checked;
            check = pending.erase(check);
        }
        if (checked >= 8 && sawRequest && sawAnswer && sawCard)
            break;
        for (std::size_t i = 0; i < table.Devices.size(); ++i) {
            const Truco& game = table.Devices[i]->Game();
            if (game.Status != Status::Finish || handDone[i] == game.Matches())
                continue;
            // The hand is over on this device, which repeats its writes on its next frame:
            // they are taken from the store first.
            handDone[i] = game.Matches();
            const int seat = table.Devices[i]->MyPosition();
            auto last = LastRecordsOfSeat(table, game.Matches(), seat);
            for (const auto& [path, record] : last) {
                sawRequest = sawRequest || record.wantTruco;
                sawAnswer = sawAnswer || (record.IsAboutTruco() && !record.wantTruco);
                sawCard = sawCard || !record.IsAboutTruco();
                table.Net().Tree->Write(DbPath(path), nullptr);
            }
            if (!last.empty())
                pending.push_back({i, std::move(last), 2});
        }
    }
    EXPECT_GE(checked, 8);
    EXPECT_TRUE(sawRequest);
    EXPECT_TRUE(sawAnswer);
    EXPECT_TRUE(sawCard);
}

// The last card of a trick lands while the waiting seats are being alerted, 30 seconds before
// the time runs out: the alert is shown and the next trick still opens one second later.
TEST(OnlineTimer, ATrickCompletedWhileAnAlertIsDueStillOpensTheNextTrickASecondLater) {
    DbFaultPlan plan;
    plan.seed = 9;
    // No calls: the first trick is four cards, the dealer's the last of them.
    FourDevices table(plan, RandomLocalSeat::Chances{0, 0, 50});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const int last = 3;
    const std::size_t slow = table.IndexOfSeat(last);
    GameMultiController& slowDevice = *table.Devices[slow];
    table.Seats[slow].Away = true;
    // Back at the keyboard early in second 31: the card is stored in second 30, after that
    // second's alert.
    ASSERT_TRUE(FramesUntil(table, 300, [&] {
                    const Truco& game = slowDevice.Game();
                    return game.Status == Status::Playing && game.HasRoundInPlay() &&
                           game.RoundInPlay().CurrentPlayer == last && slowDevice.TimerLeft() == 31;
                }).has_value());
    ASSERT_EQ(slowDevice.Game().CurrentRound, 1);
    ASSERT_EQ(slowDevice.Game().RoundInPlay().Cards().size(), 3u);
    table.Seats[slow].Away = false;

    struct Seen {
        std::optional<double> completed;
        std::optional<double> opened;
        int secondsLeft = -1;
    };
    std::vector<Seen> seen(table.Devices.size());
    std::vector<int> slowAlertSeconds;
    std::size_t slowAlerts = table.Alerts[slow].size();
    double now = 0;
    const auto done = FramesUntil(table, 30, [&] {
        now += FourDevices::FRAME;
        if (table.Alerts[slow].size() > slowAlerts) {
            slowAlerts = table.Alerts[slow].size();
            slowAlertSeconds.push_back(slowDevice.TimerLeft());
        }
        bool all = true;
        for (std::size_t i = 0; i < table.Devices.size(); ++i) {
            const Truco& game = table.Devices[i]->Game();
            Seen& mine = seen[i];
            if (!mine.completed && game.CurrentRound == 1 && game.HasRoundInPlay() &&
                game.RoundInPlay().Status == Status::Finish) {
                mine.completed = now;
                mine.secondsLeft = table.Devices[i]->TimerLeft();
            }
            if (mine.completed && !mine.opened && game.CurrentRound == 2)
                mine.opened = now;
            all = all && mine.opened.has_value();
        }
        return all;
    });
    ASSERT_TRUE(done.has_value());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("seat " + std::to_string(table.Devices[i]->MyPosition()));
        EXPECT_NEAR(*seen[i].opened - *seen[i].completed, GameMultiController::TIME_NEXT_ROUND,
                    FourDevices::FRAME / 2);
        EXPECT_LT(seen[i].secondsLeft, GameMultiController::TIME_EXCEPTION);
        EXPECT_EQ(table.Devices[i]->Game().Status, Status::Playing);
    }
    // The slow seat's card was stored in a second with an alert due, and the alert was shown
    // in that second.
    EXPECT_EQ(seen[slow].secondsLeft, 30);
    EXPECT_NE(std::find(slowAlertSeconds.begin(), slowAlertSeconds.end(), 30),
              slowAlertSeconds.end());
    EXPECT_EQ(table.Alerts[slow].back(), GameMultiController::ALERT_MUST_PLAY);
}

// Frames until every device has the call open (the first seat in turn calls at once).
std::optional<double> UntilAllAnswering(FourDevices& table) {
    return FramesUntil(table, 120, [&] { return AllInStatus(table, Status::Answering); });
}

TEST(OnlineCalls, ARaiseKeepsTheCallOpenAndTheCallingPairMustAnswerIt) {
    DbFaultPlan plan;
    plan.seed = 31;
    FourDevices table(plan, RandomLocalSeat::Chances{100, 0, 50});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (auto& seat : table.Seats)
        seat.FixedAnswer = Human::ANSWER_RAISE;
    ASSERT_TRUE(UntilAllAnswering(table).has_value());
    const Truco& first = table.Devices.front()->Game();
    const int caller = first.RoundInPlay().CurrentPlayer;
    const int answering = first.RoundInPlay().WhoAnswer;
    const int called = first.ValueMatch;
    const int hand = first.Matches();
    ASSERT_NE(caller % 2, answering % 2);

    // The raise is read by everybody: the call stays open, worth more, for the calling pair.
    ASSERT_TRUE(FramesUntil(table, 60, [&] {
                    return std::all_of(table.Devices.begin(), table.Devices.end(),
                                       [](const auto& d) { return d->CountAnswers() >= 2; });
                }).has_value());
    for (const auto& device : table.Devices) {
        SCOPED_TRACE("seat " + std::to_string(device->MyPosition()));
        const Truco& game = device->Game();
        ASSERT_EQ(game.Matches(), hand);
        EXPECT_EQ(game.Status, Status::Answering);
        EXPECT_FALSE(game.IsTruco);
        EXPECT_GT(game.ValueMatch, called);
        EXPECT_EQ(game.RoundInPlay().WhoAnswer % 2, caller % 2);
    }
    const auto raise = PlayedFirebase::FromJson(
        table.Net().Read(FirebasePaths::AboutTruco(MatchOf(table, hand), 1)).GetRawJsonValue());
    ASSERT_TRUE(raise.has_value());
    EXPECT_EQ(raise->myPosition, answering);
    EXPECT_EQ(raise->myAnswerTruco, Human::ANSWER_RAISE);

    // Raise on raise up to twelve, which is accepted: each answer from the other pair than the
    // one before, and the hand then played for twelve everywhere.
    ASSERT_TRUE(FramesUntil(table, 120, [&] { return AllPlaying(table); }).has_value());
    int previous = caller;
    for (int counter = 1;; ++counter) {
        const DbSnapshot node =
            table.Net().Read(FirebasePaths::AboutTruco(MatchOf(table, hand), counter));
        if (!node.Exists())
            break;
        const auto answer = PlayedFirebase::FromJson(node.GetRawJsonValue());
        ASSERT_TRUE(answer.has_value());
        EXPECT_NE(answer->myPosition % 2, previous % 2) << "record " << counter;
        previous = answer->myPosition;
    }
    for (const auto& device : table.Devices) {
        if (device->Game().Matches() != hand)
            continue;
        EXPECT_TRUE(device->Game().IsTruco);
        EXPECT_EQ(device->Game().ValueMatch, Stake::TOP);
    }
}

TEST(OnlineCalls, AfterAnAcceptNobodyMayCallAgainForTheRestOfTheHand) {
    DbFaultPlan plan;
    plan.seed = 41;
    // Everybody would call at every turn he could.
    FourDevices table(plan, RandomLocalSeat::Chances{100, 0, 50});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (auto& seat : table.Seats)
        seat.FixedAnswer = Human::ANSWER_ACCEPT;
    ASSERT_TRUE(UntilAllAnswering(table).has_value());
    const int hand = table.Devices.front()->Game().Matches();
    ASSERT_TRUE(FramesUntil(table, 60, [&] { return AllPlaying(table); }).has_value());
    int cardsAfterAccept = 0;
    const auto handOver = FramesUntil(table, 300, [&] {
        bool allPast = true;
        for (const auto& device : table.Devices) {
            const Truco& game = device->Game();
            if (game.Matches() != hand)
                continue;
            allPast = false;
            EXPECT_NE(game.Status, Status::Answering) << "seat " << device->MyPosition();
            if (game.Status == Status::Playing) {
                EXPECT_TRUE(game.IsTruco);
                EXPECT_FALSE(game.CanCallTruco());
            }
            if (device->MyPosition() == 0 && game.HasRoundInPlay())
                cardsAfterAccept = std::max(
                    cardsAfterAccept, (game.CurrentRound - 1) * Truco::PLAYERS +
                                          static_cast<int>(game.RoundInPlay().Cards().size()));
        }
        return allPast;
    });
    ASSERT_TRUE(handOver.has_value());
    // The hand was played on after the accept, and its only truco records are the call and the
    // accept.
    EXPECT_GE(cardsAfterAccept, 2 * Truco::PLAYERS);
    EXPECT_FALSE(table.Net().Read(FirebasePaths::AboutTruco(MatchOf(table, hand), 2)).Exists());
}

TEST(OnlineTimer, ASeatThatNeverAnswersACallEndsTheMatchByTimeAgainstItsPair) {
    DbFaultPlan plan;
    plan.seed = 51;
    FourDevices table(plan, RandomLocalSeat::Chances{100, 0, 50});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(UntilAllAnswering(table).has_value());
    // Away within the balloon's pause, before the answer could be given.
    const int who = table.Devices.front()->Game().RoundInPlay().WhoAnswer;
    const std::size_t away = table.IndexOfSeat(who);
    table.Seats[away].Away = true;
    for (auto& told : table.Alerts)
        told.clear();
    ASSERT_TRUE(table.PlayUntilEnded(200));
    for (std::size_t i = 0; i < table.Devices.size(); ++i) {
        const auto& device = *table.Devices[i];
        SCOPED_TRACE("seat " + std::to_string(device.MyPosition()));
        EXPECT_EQ(device.MatchEnding(), GameMultiController::Ending::ByTime);
        EXPECT_EQ(FourDevices::ScoreBySeats(device),
                  who % 2 == 0 ? std::make_pair(0, 12) : std::make_pair(12, 0));
        EXPECT_EQ(table.Saves[i], 1);
        const auto& told = table.Alerts[i];
        ASSERT_FALSE(told.empty());
        const char* expected = i == away ? GameMultiController::ALERT_MUST_ANSWER
                                         : GameMultiController::ALERT_OTHER_ANSWER;
        EXPECT_TRUE(std::all_of(told.begin(), told.end(), [&](const std::string& text) {
            return text == expected;
        })) << told.front();
    }
}

}  // namespace
}  // namespace truco
