#pragma once

#include <string>

#include "profile/PrizeStore.h"
#include "profile/RewardDayState.h"
#include "profile/User.h"

namespace truco {

// The gifts of the first seven days of play, counted in 24-hour periods from the creation
// of the profile. The day number and the claim permission live in the profile; the days
// already claimed are the keys "Prize0".."Prize6" of the settings store. The main menu
// draws the panel from these rules.
class DailyReward {
  public:
    static constexpr int DAYS = 7;
    static constexpr int REWARD_AVATAR_ID = 99;

    // What the main menu keeps from its day check.
    struct DayCheck {
        int DayIndex = 0;
        bool EnablePrizeDaily = false;
    };

    // "Prize" followed by the day index.
    static std::string KeyOf(int day);

    // The panel's caption of a day: "Day " and the day number (index + 1) in two digits.
    static std::string Label(int day);

    // The picture of a day's reward; empty outside days 0-6.
    static std::string Picture(int day);

    static bool IsClaimed(const PrizeStore& prizes, int day);

    static RewardDayState StateOf(int day, int dayIndex, const PrizeStore& prizes);

    // Whether the main menu's reward button opens: today's reward is still to be claimed.
    static bool IsButtonEnabled(const DayCheck& check, const PrizeStore& prizes);

    // Only today's reward, once: a day gone by, a day to come or a day already claimed
    // gives nothing.
    static bool CanClaim(const User& user, const PrizeStore& prizes, int day);

    // Adds day's reward to the profile (the avatar of day 6 is put into use at once).
    static void Grant(User& user, int day);

    // Loads the profile, moves its day on when a day has passed and then saves it.
    static DayCheck UpdateUserDaysPlayed();

    // Loads the profile and, when day can be claimed, grants its reward, closes today's
    // claim, saves the profile and marks the day claimed. True when something was granted.
    static bool GiveRewardsToUser(int day, PrizeStore& prizes);
};

}  // namespace truco
