/*
 * Checks the achievement table and the rules that decide which entries a profile has reached.
 * Profiles are built through the same counting methods the game uses, and a helper then collects
 * the ids reached, asking the trophy check or the medal check by the type of each entry. Trophies
 * depend on the games or wins of one mode, medals on rank points. The last two tests cover the
 * number-only helpers that tell which win trophy or medal a result has just brought.
 */
#include "profile/Achievement.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "profile/ProfileFolder.h"

namespace truco {
namespace {

class AchievementTest : public ProfileFolder {
  protected:
    // Collects the reached ids in a set, so the cases compare which achievements are reached and
    // not the order they are listed in.
    static std::set<int> Reached(const User& user) {
        std::set<int> ids;
        for (const Achievement& a : Achievement::AllAchievement()) {
            const bool reached = a.Type() == AchievementType::Medals ? a.IsMedalsAvailable(user)
                                                                     : a.IsTropheuAvailable(user);
            if (reached)
                ids.insert(a.Id());
        }
        return ids;
    }

    // Calls one counting method of a new user the given number of times, so that one helper serves
    // wins and games of either mode.
    static User With(int times, void (User::*add)()) {
        User user;
        for (int i = 0; i < times; ++i)
            (user.*add)();
        return user;
    }

    // Reaches an exact total from whole matches: 99 points are 19 wins, worth 95, and 4 losses,
    // worth 4.
    static User WithRankPoints(int points) {
        User user;
        // Five rank points per won online match, one per lost one.
        for (int i = 0; i < points / 5; ++i)
            user.UpdateRankPoints(2, 1);
        for (int i = 0; i < points % 5; ++i)
            user.UpdateRankPoints(2, 4);
        return user;
    }
};

TEST_F(AchievementTest, TheEighteenInOrder) {
    struct Row {
        int id;
        const char* name;
        int games, wins, rankPts;
        GameMode mode;
        AchievementType type;
    };
    // Short names keep each row of the table on half a line; the values are the enumerators
    // themselves.
    const auto S = GameMode::Single;
    const auto M = GameMode::Multiplayer;
    const auto N = GameMode::NotDefined;
    const auto T = AchievementType::Trophies;
    const auto D = AchievementType::Medals;
    const Row rows[] = {
        {100, "100x wins", 0, 100, 0, S, T},     {101, "500x wins", 0, 500, 0, S, T},
        {102, "1000x wins", 0, 1000, 0, S, T},   {103, "25x games", 25, 0, 0, S, T},
        {104, "100x games", 100, 0, 0, S, T},    {105, "500x games", 500, 0, 0, S, T},
        {106, "100x wins", 0, 100, 0, M, T},     {107, "500x wins", 0, 500, 0, M, T},
        {108, "1000x wins", 0, 1000, 0, M, T},   {109, "25x games", 25, 0, 0, M, T},
        {110, "100x games", 100, 0, 0, M, T},    {111, "500x games", 500, 0, 0, M, T},
        {200, "Beginner", 0, 0, 100, N, D},      {201, "Amateur", 0, 0, 500, N, D},
        {202, "Professional", 0, 0, 1000, N, D}, {203, "Expert", 0, 0, 2500, N, D},
        {204, "Elite", 0, 0, 5000, N, D},        {205, "Master", 0, 0, 10000, N, D},
    };
    const auto all = Achievement::AllAchievement();
    // Stops the test when the sizes differ, because the loop below uses one index for both lists
    // and would otherwise read past the end of the rows.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Id(), rows[i].id);
        EXPECT_EQ(all[i].Name(), rows[i].name) << rows[i].id;
        EXPECT_EQ(all[i].Games(), rows[i].games) << rows[i].id;
        EXPECT_EQ(all[i].Wins(), rows[i].wins) << rows[i].id;
        EXPECT_EQ(all[i].RankPts(), rows[i].rankPts) << rows[i].id;
        EXPECT_EQ(all[i].Mode(), rows[i].mode) << rows[i].id;
        EXPECT_EQ(all[i].Type(), rows[i].type) << rows[i].id;
    }
}

TEST_F(AchievementTest, WhatEachProfileReaches) {
    struct Case {
        const char* label;
        std::function<User()> make;
        std::set<int> reached;
    };
    const Case cases[] = {
        {"new profile", [] { return User(); }, {}},
        {"30 single games, 5 wins",
         [] {
             // Thirty games pass the mark of 25 but not that of 100, and five wins are far from
             // the first win trophy, so only 103 is reached.
             User user = With(30, &User::AddGamesSingle);
             for (int i = 0; i < 5; ++i)
                 user.AddWinSingle();
             return user;
         },
         {103}},
        {"100 online wins", [] { return With(100, &User::AddWinMultiplayer); }, {106}},
        {"99 single wins", [] { return With(99, &User::AddWinSingle); }, {}},
        {"100 single wins", [] { return With(100, &User::AddWinSingle); }, {100}},
        {"500 online games", [] { return With(500, &User::AddGamesMultiplayer); }, {109, 110, 111}},
        {"99 rank points", [] { return WithRankPoints(99); }, {}},
        {"100 rank points", [] { return WithRankPoints(100); }, {200}},
        {"2500 rank points", [] { return WithRankPoints(2500); }, {200, 201, 202, 203}},
        {"10000 rank points", [] { return WithRankPoints(10000); }, {200, 201, 202, 203, 204, 205}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reached(c.make()), c.reached) << c.label;
}

TEST_F(AchievementTest, TrophiesOfOneModeIgnoreTheOtherMode) {
    // Wins and games are counted apart: a thousand single wins bring the three win trophies of
    // that mode, but none for games played and none of the multiplayer ones.
    const User singleStar = With(1000, &User::AddWinSingle);
    EXPECT_EQ(Reached(singleStar), (std::set<int>{100, 101, 102}));
    // Wins and games needed are both zero here, yet the trophy is not available: an id the check
    // does not know is refused, not taken as reached.
    const Achievement unknown(150, "odd", 0, 0, 0, GameMode::Single, AchievementType::Trophies);
    EXPECT_FALSE(unknown.IsTropheuAvailable(singleStar));
    // The id is a known one and the user has the wins for it, but the mode is neither single nor
    // multiplayer, so the answer is no.
    const Achievement simulated(100, "sim", 0, 0, 0, GameMode::Simulated,
                                AchievementType::Trophies);
    EXPECT_FALSE(simulated.IsTropheuAvailable(singleStar));
    // The same holds for medals: 206 lies one past the last medal id, and even twice the points of
    // the highest medal do not reach it.
    EXPECT_FALSE(Achievement(206, "odd", 0, 0, 0, GameMode::NotDefined, AchievementType::Medals)
                     .IsMedalsAvailable(WithRankPoints(20000)));
}

TEST_F(AchievementTest, WinTrophyJustReached) {
    struct Case {
        int wins, trophy;
    };
    // Only the exact win count answers, with 1, 2 or 3 for 100, 500 and 1000. At 101 the trophy is
    // no longer new, so the result is 0 again.
    for (const Case c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{101, 0}, Case{500, 2},
                         Case{1000, 3}, Case{2000, 0}, Case{-100, 0}})
        EXPECT_EQ(Achievement::HasTropheu(c.wins), c.trophy) << c.wins;
}

TEST_F(AchievementTest, MedalTotalsAndTheMedalJustReached) {
    struct Case {
        int points, total;
    };
    // The total is the sum of the ids of the medals reached: 500 points give 200 + 201 = 401, 1000
    // add 202 for 603, and all six come to 1215. Negative points count as none.
    for (const Case c :
         {Case{-5, 0}, Case{0, 0}, Case{99, 0}, Case{100, 200}, Case{499, 200}, Case{500, 401},
          Case{999, 401}, Case{1000, 603}, Case{2499, 603}, Case{2500, 806}, Case{4999, 806},
          Case{5000, 1010}, Case{9999, 1010}, Case{10000, 1215}, Case{2'000'000'000, 1215}})
        EXPECT_EQ(Achievement::TotalMedal(c.points), c.total) << c.points;
    // Subtracting the total before a match from the total after it leaves the id of the medal just
    // reached: 401 - 200 = 201 when 500 is crossed, and 0 when no mark is crossed.
    EXPECT_EQ(Achievement::TotalMedal(503) - Achievement::TotalMedal(498), 201);
    EXPECT_EQ(Achievement::TotalMedal(508) - Achievement::TotalMedal(503), 0);
}

}  // namespace
}  // namespace truco
