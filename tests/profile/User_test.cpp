/*
 * Checks the player profile: starting gifts, counters, rank points, currencies, statistics as
 * text, items in use, the day count and copying. Many tests walk a table of cases and build a
 * fresh User for each row, so no row inherits the balances or counters of the one before. Some
 * tables hold pointers to members, which lets one loop body drive several methods in the same way.
 * The random source and the game clock are shared state outside any User: a test seeds the first
 * when it needs repeatable numbers and moves the second with Advance instead of waiting.
 */
#include "profile/User.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/GameClock.h"
#include "model/GameException.h"
#include "model/Random.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/PackGem.h"
#include "profile/ProfileFolder.h"

namespace truco {
namespace {

using namespace std::chrono_literals;

class UserTest : public ProfileFolder {};

// With zero times the step never runs; the statistics rows with no wins, games or hands rely on
// that.
void Repeat(int times, const std::function<void()>& step) {
    for (int i = 0; i < times; ++i)
        step();
}

TEST_F(UserTest, NewProfileStartsWithTheGiftsAndTheStarterItems) {
    const User user;
    // The default name is built from the drawn Id, so Id 12345 gives "id12345".
    EXPECT_EQ(user.Name, "id" + std::to_string(user.Id()));
    // The lower bound is included and the upper one is not: 10000 can be drawn, 999998 is the
    // highest.
    EXPECT_GE(user.Id(), 10000);
    EXPECT_LT(user.Id(), 999999);
    EXPECT_GE(user.RecoveryPassword(), 100000);
    EXPECT_LT(user.RecoveryPassword(), 999999);
    EXPECT_EQ(user.CoinsGold(), 50);
    EXPECT_EQ(user.CoinsBlue(), 1);
    EXPECT_EQ(user.Gems(), 2);
    // An exact match works only while the clock stands still between building the profile and this
    // line.
    EXPECT_EQ(user.LastLogIn(), GameClock::UtcNow());
    EXPECT_EQ(user.DaysPlayed(), 0);
    EXPECT_TRUE(user.EnablePrizeDaily);
    EXPECT_EQ(user.RankPoints(), 0);
    EXPECT_EQ(user.TotalGames(), 0);
    EXPECT_EQ(user.MatchesSingle() + user.MatchesMultiplayer() + user.AskTrucoSingle() +
                  user.AskTrucoMultiplayer() + user.TotalPointsSingle() +
                  user.TotalPointsMultiplayer() + user.WinSingle() + user.WinMultiplayer(),
              0);

    // Stops the test here on a wrong count, because the lines below index both items.
    ASSERT_EQ(user.Items().size(), 2U);
    EXPECT_TRUE(user.Items()[0]->Equals(Character(0, "Basico", "Basic")));
    EXPECT_TRUE(user.Items()[1]->Equals(CustomDeck(100, "Cards0", "Black")));
    EXPECT_EQ(user.Items()[0]->Status, StatusItem::Selected);
    EXPECT_EQ(user.Items()[1]->Status, StatusItem::Selected);
    EXPECT_EQ(user.CurrentAvatarName(), "Basico");
    // A deck is named by two parts joined with a semicolon, unlike an avatar, which gives its bare
    // name.
    EXPECT_EQ(user.CurrentDeckName(), "Cards0;Black");
}

TEST_F(UserTest, ProfileNumbersComeFromTheGameRandomSource) {
    Random::Seed(7);
    const User first;
    // Going back to the same seed replays the same draws, so the second profile must get the
    // numbers of the first.
    Random::Seed(7);
    const User again;
    EXPECT_EQ(first.Id(), again.Id());
    EXPECT_EQ(first.RecoveryPassword(), again.RecoveryPassword());
    // Built without seeding again, so it takes the next draws. The seed is fixed, so the two Ids
    // differ on every run and not just by luck.
    const User other;
    EXPECT_NE(first.Id(), other.Id());
}

TEST_F(UserTest, EachCounterAddsOneToItsOwnField) {
    // Pairs a method that counts with the getter that must show it; the name only labels failures.
    struct Case {
        const char* name;
        void (User::*add)();
        int (User::*field)() const;
    };
    const Case cases[] = {
        {"WinSingle", &User::AddWinSingle, &User::WinSingle},
        {"GamesSingle", &User::AddGamesSingle, &User::GamesSingle},
        {"MatchesSingle", &User::AddMatchSingle, &User::MatchesSingle},
        {"AskTrucoSingle", &User::AddAskTrucoSingle, &User::AskTrucoSingle},
        {"WinMultiplayer", &User::AddWinMultiplayer, &User::WinMultiplayer},
        {"GamesMultiplayer", &User::AddGamesMultiplayer, &User::GamesMultiplayer},
        {"MatchesMultiplayer", &User::AddMatchMultiplayer, &User::MatchesMultiplayer},
        {"AskTrucoMultiplayer", &User::AddAskTrucoMultiplayer, &User::AskTrucoMultiplayer},
    };
    for (const Case& c : cases) {
        User user;
        // The baseline for the fields that must not move.
        const User before = user;
        (user.*c.add)();
        (user.*c.add)();
        // Adding twice tells a real increment from a method that merely sets the field to 1.
        EXPECT_EQ((user.*c.field)(), 2) << c.name;
        // Comparing the member pointers skips the field under test. The other seven must keep
        // their values, which catches a counter wired to a neighbour's field.
        for (const Case& other : cases)
            if (other.field != c.field) {
                EXPECT_EQ((user.*other.field)(), (before.*other.field)()) << c.name;
            }
        EXPECT_EQ(user.CoinsGold(), before.CoinsGold()) << c.name;
        EXPECT_EQ(user.RankPoints(), before.RankPoints()) << c.name;
    }
    // The total joins both modes, 1 + 2 = 3, while points take an amount and stay apart by mode:
    // 12 + 5 = 17 in single and 7 in multiplayer.
    User user;
    user.AddGamesSingle();
    user.AddGamesMultiplayer();
    user.AddGamesMultiplayer();
    EXPECT_EQ(user.TotalGames(), 3);
    user.AddPointsSingle(12);
    user.AddPointsMultiplayer(7);
    user.AddPointsSingle(5);
    EXPECT_EQ(user.TotalPointsSingle(), 17);
    EXPECT_EQ(user.TotalPointsMultiplayer(), 7);
}

TEST_F(UserTest, RankPointsAndCoinsByModeAndPosition) {
    struct Case {
        int mode, position, rankPoints, coins;
    };
    // Mode 1 is single and mode 2 is multiplayer. Fourth place earns nothing in the first but
    // still 1 point and 5 coins in the second.
    const Case cases[] = {
        {1, 1, 3, 15}, {1, 2, 2, 7},  {1, 3, 1, 3},  {1, 4, 0, 0},
        {2, 1, 5, 50}, {2, 2, 4, 25}, {2, 3, 2, 10}, {2, 4, 1, 5},
    };
    for (const Case& c : cases) {
        User user;
        user.UpdateRankPoints(c.mode, c.position);
        EXPECT_EQ(user.RankPoints(), c.rankPoints) << c.mode << "/" << c.position;
        // The coins come on top of the 50 a new profile holds, so a multiplayer win ends at 100.
        EXPECT_EQ(user.CoinsGold(), 50 + c.coins) << c.mode << "/" << c.position;
    }
}

TEST_F(UserTest, RankPointsRefuseUnknownModesAndPositionsAndChangeNothing) {
    struct Case {
        int mode, position;
        const char* message;
    };
    // The mode is judged before the position: the last row has both wrong and must get the message
    // about the mode.
    const Case cases[] = {
        {1, 5, "UpdateRankPoints: Invalid position - Single Mode"},
        {1, 0, "UpdateRankPoints: Invalid position - Single Mode"},
        {1, -1, "UpdateRankPoints: Invalid position - Single Mode"},
        {2, 0, "UpdateRankPoints: Invalid position - Multiplayer Mode"},
        {2, 5, "UpdateRankPoints: Invalid position - Multiplayer Mode"},
        {0, 1, "UpdateRankPoints: Invalid Mode"},
        {3, 1, "UpdateRankPoints: Invalid Mode"},
        {-1, 9, "UpdateRankPoints: Invalid Mode"},
    };
    for (const Case& c : cases) {
        User user;
        const User before = user;
        // Caught by hand because the text of the exception matters as well as its type. Without
        // the failure line, a call that throws nothing would pass.
        try {
            user.UpdateRankPoints(c.mode, c.position);
            ADD_FAILURE() << "accepted " << c.mode << "/" << c.position;
        } catch (const GameException& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // Compares the whole profile, so a refusal has to come before any points or coins are
        // added.
        EXPECT_EQ(user, before);
    }
}

TEST_F(UserTest, SpendingStopsAtTheBalance) {
    // One row per currency: the method that spends, the getter of its balance and the message
    // expected when the balance is too small.
    struct Case {
        const char* currency;
        void (User::*spend)(int);
        int (User::*balance)() const;
        const char* message;
    };
    const Case cases[] = {
        {"gold", &User::SpendCoinGold, &User::CoinsGold,
         "Amount is higher than the balance of gold coins."},
        {"blue", &User::SpendCoinBlue, &User::CoinsBlue,
         "Amount is higher than the balance of blue coins."},
        {"gems", &User::SpendGems, &User::Gems, "Amount is higher than the balance of gems."},
    };
    for (const Case& c : cases) {
        User user;
        // Read from the profile and not written in the table: with 50 gold, 1 blue and 2 gems, the
        // refused amounts are 51, 2 and 3.
        const int start = (user.*c.balance)();
        try {
            (user.*c.spend)(start + 1);
            ADD_FAILURE() << c.currency << " overspent";
        } catch (const GameException& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // A refused amount takes nothing, not even the part that the balance could cover.
        EXPECT_EQ((user.*c.balance)(), start) << c.currency;
        (user.*c.spend)(start);
        // Spending exactly the balance is allowed, and so is spending 0 once nothing is left.
        EXPECT_EQ((user.*c.balance)(), 0) << c.currency;
        (user.*c.spend)(0);
        EXPECT_EQ((user.*c.balance)(), 0) << c.currency;
    }
}

TEST_F(UserTest, EarningAddsWithoutLimitAndNeverWrapsRound) {
    User user;
    // Each amount is added to the starting gift: 50 + 950, 1 + 9 and 2 + 98.
    user.EarnCoinGold(950);
    user.EarnCoinBlue(9);
    user.EarnGems(98);
    EXPECT_EQ(user.CoinsGold(), 1000);
    EXPECT_EQ(user.CoinsBlue(), 10);
    EXPECT_EQ(user.Gems(), 100);

    const int max = std::numeric_limits<int>::max();
    // The balance is 1000 here, so a plain int addition would overflow. It must stop at the
    // largest int, and earning again at that limit must leave it there.
    user.EarnCoinGold(max);
    user.EarnCoinGold(max);
    EXPECT_EQ(user.CoinsGold(), max);
    user.SpendCoinGold(max);
    EXPECT_EQ(user.CoinsGold(), 0);
    EXPECT_THROW(user.SpendCoinGold(std::numeric_limits<int>::max()), GameException);
    // Points follow the same rule as coins: from 0 they reach the limit exactly, and one more
    // point changes nothing.
    user.AddPointsSingle(max);
    user.AddPointsSingle(1);
    EXPECT_EQ(user.TotalPointsSingle(), max);
}

TEST_F(UserTest, RatesAndAveragesUseTwoDecimalsWithAPointInAnyLocale) {
    struct Case {
        int wins, games, points, hands;
        const char* rate;
        const char* perHand;
        const char* perGame;
    };
    // A dash stands for a division by zero, even when there are points, as in the row with 5
    // points and no games. A zero above the line is an ordinary result, 0.00. Results are rounded,
    // not cut: 2 / 3 gives 66.67%, 20 / 3 gives 6.67 and 14000 / 1235 = 11.336 gives 11.34.
    const Case cases[] = {
        {0, 0, 0, 0, "-", "-", "-"},
        {1, 1, 12, 3, "100.00%", "4.00", "12.00"},
        {2, 3, 7, 3, "66.67%", "2.33", "2.33"},
        {1, 3, 20, 6, "33.33%", "3.33", "6.67"},
        {0, 2, 0, 9, "0.00%", "0.00", "0.00"},
        {0, 0, 5, 0, "-", "-", "-"},
        {1234, 1235, 14000, 1235, "99.92%", "11.34", "11.34"},
    };
    // A comma-decimal locale must not leak into the statistics screen.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the text returned by setlocale may be overwritten by the next call.
    const std::string restore = previous != nullptr ? previous : "C";
    // Where this locale is not installed, the call returns null and leaves the locale as it was,
    // so the rows then run without a decimal comma.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        // Both profiles get the same numbers, each through the methods of its own mode, so one row
        // checks the two sets of formulas.
        User single;
        User online;
        Repeat(c.wins, [&] {
            single.AddWinSingle();
            online.AddWinMultiplayer();
        });
        Repeat(c.games, [&] {
            single.AddGamesSingle();
            online.AddGamesMultiplayer();
        });
        Repeat(c.hands, [&] {
            single.AddMatchSingle();
            online.AddMatchMultiplayer();
        });
        single.AddPointsSingle(c.points);
        online.AddPointsMultiplayer(c.points);
        EXPECT_EQ(single.RateSuccessfulSingle(), c.rate);
        EXPECT_EQ(single.PointsPerMatchesSingle(), c.perHand);
        EXPECT_EQ(single.PointsPerGamesSingle(), c.perGame);
        EXPECT_EQ(online.RateSuccessfulMultiplayer(), c.rate);
        EXPECT_EQ(online.PointsPerMatchesMultiplayer(), c.perHand);
        EXPECT_EQ(online.PointsPerGamesMultiplayer(), c.perGame);
        // Each mode reads only its own counters.
        EXPECT_EQ(single.RateSuccessfulMultiplayer(), "-");
        EXPECT_EQ(online.PointsPerGamesSingle(), "-");
    }
    // The locale belongs to the whole process; left changed, it would reach the tests that run
    // later.
    std::setlocale(LC_NUMERIC, restore.c_str());
}

TEST_F(UserTest, AvatarAndDeckInUseAreTheFirstSelectedOfTheirKind) {
    User user;
    // With nothing selected, the names must still be those of the starter avatar and deck, not
    // empty.
    user.Items()[0]->Status = StatusItem::Available;
    user.Items()[1]->Status = StatusItem::Available;
    EXPECT_EQ(user.CurrentAvatarName(), "Basico");
    EXPECT_EQ(user.CurrentDeckName(), "Cards0;Black");

    user.Items().push_back(std::make_unique<CustomDeck>(104, "Cards2", true, 15, "Purple"));
    user.Items().push_back(std::make_unique<Character>(5, "Snowman", true, 50, "Basic"));
    user.Items().push_back(std::make_unique<Character>(6, "Clown", true, 50, "Basic"));
    // The list now holds deck 104, avatar 5 and avatar 6 after the starters, all three selected.
    // Two avatars compete and the earlier in the list wins, so Snowman is reported and not Clown.
    user.Items()[2]->Status = StatusItem::Selected;
    user.Items()[3]->Status = StatusItem::Selected;
    user.Items()[4]->Status = StatusItem::Selected;
    EXPECT_EQ(user.CurrentAvatarName(), "Snowman");
    EXPECT_EQ(user.CurrentDeckName(), "Cards2;Purple");

    // A selected avatar without a name gives the starter name. The search does not go on to Clown,
    // although that one is selected too.
    user.Items()[3]->Name.clear();
    EXPECT_EQ(user.CurrentAvatarName(), "Basico");
}

// One avatar and one deck in use, whoever changes them: the store, the daily rewards and the
// inventory all go through PutIntoUse.
TEST_F(UserTest, PuttingAnItemIntoUsePutsOnlyTheOneOfItsKindDown) {
    struct Case {
        const char* what;
        int chosen;                  // index into the items below
        std::optional<int> putDown;  // Id of the item put down
        std::vector<StatusItem> after;
    };
    using S = StatusItem;
    // Items: avatar 0 (in use), deck 100 (in use), avatar 5, deck 104, a gem pack.
    const Case cases[] = {
        {"another avatar",
         2,
         0,
         {S::Available, S::Selected, S::Selected, S::Available, S::Consumable}},
        {"another deck",
         3,
         100,
         {S::Selected, S::Available, S::Available, S::Selected, S::Consumable}},
        {"the avatar in use",
         0,
         0,
         {S::Selected, S::Selected, S::Available, S::Available, S::Consumable}},
    };
    // The chosen index also picks the kind: an avatar must leave the decks as they are, and the
    // other way round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        User user;
        user.Items().push_back(std::make_unique<Character>(5, "Snowman", true, 50, "Basic"));
        user.Items().push_back(std::make_unique<CustomDeck>(104, "Cards2", true, 15, "Purple"));
        user.Items().push_back(std::make_unique<PackGem>(201, "CoinsToGems2", false, 1000, 10));
        // Set by hand so that each row starts with just the two starters in use. The pack keeps
        // the status it was built with.
        user.Items()[2]->Status = StatusItem::Available;
        user.Items()[3]->Status = StatusItem::Available;
        ASSERT_NE(user.InUseLike(*user.Items()[static_cast<std::size_t>(c.chosen)]), nullptr);
        // The result is the Id of the item that was in use before. Choosing the avatar already in
        // use gives its own Id, 0, and it must end up selected, not put down.
        EXPECT_EQ(user.PutIntoUse(*user.Items()[static_cast<std::size_t>(c.chosen)]), c.putDown);
        std::vector<StatusItem> after;
        for (const auto& item : user.Items())
            after.push_back(item->Status);
        EXPECT_EQ(after, c.after);
    }
    User user;
    user.Items().push_back(std::make_unique<PackGem>(201, "CoinsToGems2", false, 1000, 10));
    EXPECT_EQ(user.InUseLike(*user.Items()[2]), nullptr) << "packs are never in use";
    user.Items()[0]->Status = StatusItem::Available;
    EXPECT_EQ(user.InUseLike(*user.Items()[0]), nullptr);
    // An empty optional is needed to say "none", since 0 is the Id of the starter avatar.
    EXPECT_EQ(user.PutIntoUse(*user.Items()[0]), std::nullopt) << "no avatar was in use";
    EXPECT_EQ(user.Items()[0]->Status, StatusItem::Selected);
}

TEST_F(UserTest, DaysPlayedMoveOnOnlyAfterAFullDay) {
    struct Case {
        const char* name;
        GameClock::Duration later;
        bool changed;
        int days;
    };
    // The limit itself does not count: exactly 24 hours changes nothing, one nanosecond more is a
    // day. Part of a day is dropped, so 93 h 36 min, which is 3.9 days, adds 3.
    const Case cases[] = {
        {"clock set back", -1h, false, 0},
        {"same instant", 0s, false, 0},
        {"23 hours", 23h, false, 0},
        {"exactly 24 hours", 24h, false, 0},
        {"24 hours and a nanosecond", 24h + 1ns, true, 1},
        {"24 hours and a second", 24h + 1s, true, 1},
        {"25 hours", 25h, true, 1},
        {"exactly 48 hours", 48h, true, 1},
        {"49 hours", 49h, true, 2},
        {"3.9 days", 93h + 36min, true, 3},
        {"a year", 365 * 24h, true, 365},
    };
    for (const Case& c : cases) {
        User user;
        // Turned off first, since a new profile has it on and the change could not be seen
        // otherwise.
        user.EnablePrizeDaily = false;
        const auto created = user.LastLogIn();
        GameClock::Advance(c.later);
        EXPECT_EQ(user.UpdateDaysPlayed(), c.changed) << c.name;
        EXPECT_EQ(user.DaysPlayed(), c.days) << c.name;
        // The login time moves to now only when a day was counted. Otherwise it stays, so short
        // visits do not push the next day further away.
        EXPECT_EQ(user.LastLogIn(), c.changed ? GameClock::UtcNow() : created) << c.name;
        EXPECT_EQ(user.EnablePrizeDaily, c.changed) << c.name;
        // The clock is shared, so the move is undone and the next row starts from the same moment.
        GameClock::Advance(-c.later);
    }
}

TEST_F(UserTest, TheFractionOfADayIsLostAtEachAdvance) {
    User user;
    // One day is counted and the login time moves to now, which drops the 12 hours left over. Had
    // they been kept, the next 23 hours would make 35 and count as a day.
    GameClock::Advance(36h);
    ASSERT_TRUE(user.UpdateDaysPlayed());
    GameClock::Advance(23h);
    EXPECT_FALSE(user.UpdateDaysPlayed());
    // Now 25 hours have passed since the last counted day, because the refused call left the login
    // time alone.
    GameClock::Advance(2h);
    EXPECT_TRUE(user.UpdateDaysPlayed());
    EXPECT_EQ(user.DaysPlayed(), 2);
}

TEST_F(UserTest, ToStringListsTheDiagnosticCounters) {
    User user;
    user.Name = "Ana";
    user.AddWinSingle();
    user.AddGamesSingle();
    user.AddGamesSingle();
    user.AddAskTrucoSingle();
    // First place in single mode is worth the 3 shown after RP. No hand was counted, so the 1
    // after SMS comes from AddAskTrucoSingle.
    user.UpdateRankPoints(1, 1);
    EXPECT_EQ(user.ToString(), "Ana, WS: 1, GS: 2, SMS: 1, RP: 3");
}

TEST_F(UserTest, CopiesOwnTheirItems) {
    User original;
    // The items are held by pointer, so the copy has to duplicate each one. With shared items, the
    // status change below would show up in the original.
    User copy = original;
    copy.Items()[0]->Status = StatusItem::Available;
    copy.Items().push_back(std::make_unique<Character>(5, "Snowman", true, 50, "Basic"));
    EXPECT_EQ(original.Items()[0]->Status, StatusItem::Selected);
    EXPECT_EQ(original.Items().size(), 2U);
    EXPECT_FALSE(copy == original);
    // Assignment must replace the items already there: the copy goes from three back to two, with
    // the avatar selected again.
    copy = original;
    EXPECT_EQ(copy, original);
}

}  // namespace
}  // namespace truco
