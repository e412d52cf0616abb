#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/GameClock.h"
#include "profile/Character.h"
#include "profile/DataUser.h"
#include "profile/Inventory.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::GameRun;
using shelltest::ShellTest;
using truco::DataUser;
using truco::GameClock;
using truco::User;
using namespace std::chrono_literals;

// How the panel shows each day: O offered, C claimed, M missed, U still to come.
std::string DayStates(GameRun& game) {
    std::string states;
    for (int day = 0; day < 7; ++day) {
        const std::string n = std::to_string(day);
        const engine::GameObject& entry = game.Object("btnReward-" + n);
        const std::string& picture = game.Object("imgItemId" + n).Image()->sprite;
        if (entry.Button()->interactable) {
            states += 'O';
        } else if (picture == "Icons/checkmark") {
            states += 'C';
        } else if (picture == "Icons/cross") {
            states += 'M';
        } else {
            states += 'U';
        }
    }
    return states;
}

class DailyRewardPanelTest : public ShellTest {
  protected:
    DailyRewardPanelTest() { GameClock::SetFixed(GameClock::TimePoint{} + 480000h); }
    ~DailyRewardPanelTest() override {
        run.reset();
        GameClock::UseSystemClock();
    }
};

TEST_F(DailyRewardPanelTest, AWeekOfDaysGivesEachDaysGiftOnceAndMissedDaysStayMissed) {
    struct Visit {
        std::chrono::hours later;  // since the visit before
        int dayIndex;
        std::string states;  // when the main menu opens
        bool claim;
        int gold, gems, blue;  // afterwards
    };
    const std::vector<Visit> week = {
        {0h, 0, "OUUUUUU", true, 75, 2, 1},
        {1h, 0, "CUUUUUU", false, 75, 2, 1},
        // A full day since the first visit is not yet more than a day.
        {23h, 0, "CUUUUUU", false, 75, 2, 1},
        {2h, 1, "COUUUUU", false, 75, 2, 1},
        {25h, 2, "CMOUUUU", true, 75, 3, 1},
        // Three days away: the days in between are missed, not made up.
        {73h, 5, "CMCMMOU", true, 75, 3, 6},
        {25h, 6, "CMCMMCO", true, 75, 3, 6},
        {25h, 7, "CMCMMCC", false, 75, 3, 6},
    };
    Start();
    for (const Visit& visit : week) {
        GameClock::Advance(visit.later);
        auto& game = Start();
        const std::string when = "after " + std::to_string(visit.later.count()) + "h";
        EXPECT_EQ(DataUser::Load().DaysPlayed(), visit.dayIndex) << when;
        EXPECT_EQ(DayStates(game), visit.states) << when;
        const bool offered = visit.states.find('O') != std::string::npos;
        EXPECT_EQ(game.Object("btnDailyReward").Button()->interactable, offered) << when;
        if (visit.claim) {
            game.Click("btnDailyReward");
            EXPECT_TRUE(game.Object("PanelDailyRewards").IsShown());
            game.Click("btnReward-" + std::to_string(visit.dayIndex));
            EXPECT_FALSE(game.Object("PanelDailyRewards").IsShown()) << when;
            EXPECT_FALSE(game.Object("btnDailyReward").Button()->interactable) << when;
            EXPECT_EQ(game.settings.GetInt("Prize" + std::to_string(visit.dayIndex), 0), 1);
            EXPECT_EQ(game.Sfx().Sfx->PlayingClip(), truco::SfxController::CLIP_OK);
            // The panel cannot open again on this visit, and its day is taken.
            EXPECT_FALSE(game.engine.Click("btnDailyReward"));
            EXPECT_FALSE(
                game.Object("btnReward-" + std::to_string(visit.dayIndex)).Button()->interactable);
        }
        const User user = DataUser::Load();
        EXPECT_EQ(user.CoinsGold(), visit.gold) << when;
        EXPECT_EQ(user.Gems(), visit.gems) << when;
        EXPECT_EQ(user.CoinsBlue(), visit.blue) << when;
    }
    // The seventh day's avatar is in use, and the starter avatar waits in the inventory.
    const User user = DataUser::Load();
    EXPECT_EQ(user.CurrentAvatarName(), "Split99");
    const auto owned = truco::Inventory::AvailableAvatars(user);
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned.front()->Name, "Basico");
}

TEST_F(DailyRewardPanelTest, TheFirstDayShowsEveryGiftAndOffersOnlyTheFirst) {
    auto& game = Start();
    const std::vector<std::string> pictures = {
        "Coins/GoldCoins25", "Coins/GoldCoins50", "Coins/CoinsToGems1", "Coins/Gems02",
        "Coins/BlueCoins2",  "Coins/BlueCoins5",  "Characters/Split99"};
    for (int day = 0; day < 7; ++day) {
        const std::string n = std::to_string(day);
        EXPECT_EQ(game.Object("imgItemId" + n).Image()->sprite, pictures[day]);
        EXPECT_EQ(game.TextOf("textItemId" + n),
                  truco::Translate::Day() + "0" + std::to_string(day + 1));
    }
    // Going elsewhere and back checks the day again without building the panel twice.
    game.Click("btnStore");
    game.Load(truco::UIView::SCENE_MAIN_MENU);
    EXPECT_EQ(game.Object("SubPanelDailyRewards").ChildCount(), 7u);
    EXPECT_EQ(DayStates(game), "OUUUUUU");
}

}  // namespace
