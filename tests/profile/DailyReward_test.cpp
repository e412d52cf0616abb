/*
 * Checks the seven-day reward panel: what each day gives, which day can be claimed, and how days
 * pass on a game clock that the tests move forward. Each test starts the main menu, which counts
 * the days played and saves them, and then claims or looks at the panel. Two stores work together:
 * the user profile in its file holds the gold, gems and items, while the prize store holds one
 * mark per claimed day. A day's state comes from its place relative to the current day and from
 * its mark.
 */
#include "profile/DailyReward.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "model/GameClock.h"
#include "model/GameException.h"
#include "profile/Character.h"
#include "profile/DataUser.h"
#include "profile/MemoryPrizeStore.h"
#include "profile/ProfileFolder.h"

namespace truco {
namespace {

using namespace std::chrono_literals;
using State = RewardDayState;

class DailyRewardTest : public ProfileFolder {
  protected:
    // Asks for the state of all seven days at once, so that a test can compare the whole panel for
    // a given current day.
    std::vector<State> Panel(int dayIndex) const {
        std::vector<State> states;
        for (int day = 0; day < DailyReward::DAYS; ++day)
            states.push_back(DailyReward::StateOf(day, dayIndex, _prizes));
        return states;
    }

    // The main menu as it starts: the day check, then whether its reward button opens.
    bool StartMainMenu() {
        // The day check has to come first, because the button is decided from its result. It
        // throws when the profile cannot be read.
        _check = DailyReward::UpdateUserDaysPlayed();
        return DailyReward::IsButtonEnabled(_check, _prizes);
    }

    // Claim marks live in memory and belong to one test, so no claim carries over to the next one.
    MemoryPrizeStore _prizes;
    // The result of the latest menu start, kept so that tests can read the day index it found.
    DailyReward::DayCheck _check;
};

TEST_F(DailyRewardTest, LabelsAndPictures) {
    const char* pictures[] = {"Coins/GoldCoins25", "Coins/GoldCoins50", "Coins/CoinsToGems1",
                              "Coins/Gems02",      "Coins/BlueCoins2",  "Coins/BlueCoins5",
                              "Characters/Split99"};
    // Days count from zero in the code and in the stored keys but from one in the labels: day 0
    // has the key Prize0 and the label Day 01.
    for (int day = 0; day < DailyReward::DAYS; ++day) {
        EXPECT_EQ(DailyReward::Picture(day), pictures[day]);
        EXPECT_EQ(DailyReward::KeyOf(day), "Prize" + std::to_string(day));
    }
    EXPECT_EQ(DailyReward::Label(0), "Day 01");
    EXPECT_EQ(DailyReward::Label(6), "Day 07");
    EXPECT_EQ(DailyReward::Picture(7), "");
}

TEST_F(DailyRewardTest, EachDayGrantsItsReward) {
    struct Case {
        int day, gold, gems, blue;
    };
    // A new user already has 50 gold, 2 gems and 1 blue coin, so each row shows start plus reward:
    // day 0 is 50 + 25 gold, day 5 is 1 + 5 blue. Day 7 lies past the last reward and changes
    // nothing.
    const Case cases[] = {{0, 75, 2, 1}, {1, 100, 2, 1}, {2, 50, 3, 1}, {3, 50, 4, 1},
                          {4, 50, 2, 3}, {5, 50, 2, 6},  {6, 50, 2, 1}, {7, 50, 2, 1}};
    for (const Case& c : cases) {
        User user;
        DailyReward::Grant(user, c.day);
        EXPECT_EQ(user.CoinsGold(), c.gold) << c.day;
        EXPECT_EQ(user.Gems(), c.gems) << c.day;
        EXPECT_EQ(user.CoinsBlue(), c.blue) << c.day;
        // The user starts with two items, and only the seventh day adds a third.
        EXPECT_EQ(user.Items().size(), c.day == 6 ? 3U : 2U) << c.day;
    }
}

TEST_F(DailyRewardTest, TheSeventhDayAvatarIsPutIntoUse) {
    User user;
    DailyReward::Grant(user, 6);
    EXPECT_EQ(user.CurrentAvatarName(), "Split99");
    // The starter avatar gives up its selection, so that the new one is the only avatar in use;
    // the deck selected beside it is left alone.
    EXPECT_EQ(user.Items()[0]->Status, StatusItem::Available);
    const auto& avatar = dynamic_cast<const Character&>(*user.Items()[2]);
    EXPECT_EQ(avatar.Id, 99);
    EXPECT_TRUE(avatar.Premium);
    EXPECT_EQ(avatar.Price, 0);
    EXPECT_EQ(avatar.Color, "Basic");
    EXPECT_EQ(avatar.Status, StatusItem::Selected);
    EXPECT_EQ(user.CurrentDeckName(), "Cards0;Black");
}

TEST_F(DailyRewardTest, OnTheFirstDayOnlyDayOneIsOffered) {
    EXPECT_TRUE(StartMainMenu());
    EXPECT_EQ(_check.DayIndex, 0);
    EXPECT_EQ(Panel(0),
              (std::vector<State>{State::Offered, State::Upcoming, State::Upcoming, State::Upcoming,
                                  State::Upcoming, State::Upcoming, State::Upcoming}));
}

TEST_F(DailyRewardTest, ClaimingGrantsOnceAndMarksTheDay) {
    ASSERT_TRUE(StartMainMenu());
    EXPECT_TRUE(DailyReward::GiveRewardsToUser(0, _prizes));
    // The mark in the prize store is what makes the second claim below fail, and the profile is
    // saved as part of the claim.
    EXPECT_EQ(_prizes.GetInt("Prize0", 0), 1);
    const User user = DataUser::Load();
    EXPECT_EQ(user.CoinsGold(), 75);
    EXPECT_FALSE(user.EnablePrizeDaily);

    EXPECT_FALSE(DailyReward::GiveRewardsToUser(0, _prizes)) << "a second claim gives nothing";
    // Comparing whole profiles shows that the refused claim changed nothing at all, not just no
    // gold.
    EXPECT_EQ(DataUser::Load(), user);
    EXPECT_FALSE(StartMainMenu());
    EXPECT_EQ(Panel(_check.DayIndex)[0], State::Claimed);
}

TEST_F(DailyRewardTest, OnlyTodaysRewardCanBeClaimed) {
    StartMainMenu();
    // Covers both kinds of refusal: -1 and 7 are outside the panel, while 1 and 6 are real days
    // still to come. A refused day must not get a mark either, or it could not be claimed when its
    // turn came.
    for (const int day : {-1, 1, 6, 7}) {
        EXPECT_FALSE(DailyReward::GiveRewardsToUser(day, _prizes)) << day;
        EXPECT_FALSE(_prizes.HasKey(DailyReward::KeyOf(day))) << day;
    }
    EXPECT_EQ(DataUser::Load().CoinsGold(), 50);
}

TEST_F(DailyRewardTest, DaysPassInFullPeriodsOfTwentyFourHours) {
    StartMainMenu();
    // Twenty-three hours are no full period, so the day stays 0; two more make 25 and the index
    // moves to 1.
    GameClock::Advance(23h);
    EXPECT_TRUE(StartMainMenu());
    EXPECT_EQ(_check.DayIndex, 0);
    GameClock::Advance(2h);
    EXPECT_TRUE(StartMainMenu());
    EXPECT_EQ(_check.DayIndex, 1);
    EXPECT_EQ(DataUser::Load().DaysPlayed(), 1) << "the advance is saved";
    // Day 0 was never claimed, so once it is past it counts as missed and cannot be claimed later.
    EXPECT_EQ(Panel(1)[0], State::Missed);
    EXPECT_EQ(Panel(1)[1], State::Offered);
}

TEST_F(DailyRewardTest, AClaimedDayStaysClaimedAndTheNextDayOpensAgain) {
    StartMainMenu();
    ASSERT_TRUE(DailyReward::GiveRewardsToUser(0, _prizes));
    GameClock::Advance(25h);
    EXPECT_TRUE(StartMainMenu());
    EXPECT_EQ(Panel(1),
              (std::vector<State>{State::Claimed, State::Offered, State::Upcoming, State::Upcoming,
                                  State::Upcoming, State::Upcoming, State::Upcoming}));
    ASSERT_TRUE(DailyReward::GiveRewardsToUser(1, _prizes));
    // The starting 50, plus 25 for the first day and 50 for the second.
    EXPECT_EQ(DataUser::Load().CoinsGold(), 125);
}

TEST_F(DailyRewardTest, DaysAwayAreMissed) {
    StartMainMenu();
    ASSERT_TRUE(DailyReward::GiveRewardsToUser(0, _prizes));
    // 73 hours hold three full periods, so the index jumps from 0 to 3 and days 1 and 2 pass
    // without ever being offered.
    GameClock::Advance(3 * 24h + 1h);
    EXPECT_TRUE(StartMainMenu());
    EXPECT_EQ(_check.DayIndex, 3);
    EXPECT_EQ(Panel(3),
              (std::vector<State>{State::Claimed, State::Missed, State::Missed, State::Offered,
                                  State::Upcoming, State::Upcoming, State::Upcoming}));
}

TEST_F(DailyRewardTest, AfterTheSeventhDayNothingIsOffered) {
    StartMainMenu();
    GameClock::Advance(6 * 24h + 1h);
    EXPECT_TRUE(StartMainMenu());
    ASSERT_TRUE(DailyReward::GiveRewardsToUser(6, _prizes));
    EXPECT_EQ(DataUser::Load().CurrentAvatarName(), "Split99");
    // After index 6 one more full day gives 7, one past the last reward, so the button stays shut
    // and nothing on the panel is offered.
    GameClock::Advance(25h);
    EXPECT_FALSE(StartMainMenu());
    EXPECT_EQ(_check.DayIndex, 7);
    const auto panel = Panel(7);
    EXPECT_EQ(panel[6], State::Claimed);
    for (int day = 0; day < 6; ++day)
        EXPECT_EQ(panel[day], State::Missed);
    EXPECT_FALSE(DailyReward::GiveRewardsToUser(7, _prizes));
}

TEST_F(DailyRewardTest, AnUnreadableProfileStopsTheCheckAndTheClaim) {
    // This start goes well; the file is overwritten only afterwards, so the exceptions below come
    // from the unreadable content.
    StartMainMenu();
    WriteProfileFile({0x00});
    EXPECT_THROW(DailyReward::UpdateUserDaysPlayed(), GameException);
    EXPECT_THROW(DailyReward::GiveRewardsToUser(0, _prizes), GameException);
    // The failed claim leaves no mark, so the reward is not lost to a profile that could not be
    // read.
    EXPECT_FALSE(_prizes.HasKey("Prize0"));
}

}  // namespace
}  // namespace truco
