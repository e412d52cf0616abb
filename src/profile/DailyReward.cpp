/*
 * Decides which daily gift can be claimed and pays it out. The menu first moves the day on with
 * UpdateUserDaysPlayed, then draws its panel from StateOf and IsButtonEnabled. A claim goes
 * through GiveRewardsToUser, which loads the profile afresh and tests it with CanClaim before
 * Grant changes it.
 */
#include "profile/DailyReward.h"

#include <memory>

#include "profile/Character.h"
#include "profile/DataUser.h"
#include "text/Translate.h"

namespace truco {
namespace {

bool IsDay(int day) {
    return day >= 0 && day < DailyReward::DAYS;
}

void PutAvatarInUse(User& user, std::unique_ptr<Character> avatar) {
    avatar->Status = StatusItem::Available;
    // The avatar joins the profile's list first, so PutIntoUse receives the item the profile owns.
    user.PutIntoUse(*user.Items().emplace_back(std::move(avatar)));
}

}  // namespace

std::string DailyReward::KeyOf(int day) {
    return "Prize" + std::to_string(day);
}

std::string DailyReward::Label(int day) {
    // Index 0 shows as 01 and index 9 as 10.
    const int shown = day + 1;
    return Translate::Day() + (shown >= 0 && shown < 10 ? "0" : "") + std::to_string(shown);
}

std::string DailyReward::Picture(int day) {
    static const char* const PICTURES[DAYS] = {
        "Coins/GoldCoins25", "Coins/GoldCoins50", "Coins/CoinsToGems1", "Coins/Gems02",
        "Coins/BlueCoins2",  "Coins/BlueCoins5",  "Characters/Split99",
    };
    return IsDay(day) ? PICTURES[day] : "";
}

bool DailyReward::IsClaimed(const PrizeStore& prizes, int day) {
    return prizes.HasKey(KeyOf(day));
}

// With dayIndex 3 and nothing claimed, day 1 is Missed, day 3 Offered and day 4 Upcoming.
RewardDayState DailyReward::StateOf(int day, int dayIndex, const PrizeStore& prizes) {
    if (day > dayIndex)
        return RewardDayState::Upcoming;
    if (IsClaimed(prizes, day))
        return RewardDayState::Claimed;
    return day == dayIndex ? RewardDayState::Offered : RewardDayState::Missed;
}

bool DailyReward::IsButtonEnabled(const DayCheck& check, const PrizeStore& prizes) {
    return IsDay(check.DayIndex) && check.EnablePrizeDaily && !IsClaimed(prizes, check.DayIndex);
}

bool DailyReward::CanClaim(const User& user, const PrizeStore& prizes, int day) {
    return IsDay(day) && day == user.DaysPlayed() && user.EnablePrizeDaily &&
           !IsClaimed(prizes, day);
}

// Makes no check of its own, so a caller must ask CanClaim first; a day outside 0-6 adds nothing.
void DailyReward::Grant(User& user, int day) {
    switch (day) {
        case 0:
            user.EarnCoinGold(25);
            break;
        case 1:
            user.EarnCoinGold(50);
            break;
        case 2:
            user.EarnGems(1);
            break;
        case 3:
            user.EarnGems(2);
            break;
        case 4:
            user.EarnCoinBlue(2);
            break;
        case 5:
            user.EarnCoinBlue(5);
            break;
        case 6:
            PutAvatarInUse(
                user, std::make_unique<Character>(REWARD_AVATAR_ID, "Split99", true, 0, "Basic"));
            break;
        default:
            break;
    }
}

DailyReward::DayCheck DailyReward::UpdateUserDaysPlayed() {
    User user = DataUser::Load();
    // Written back only when the day moved, so a repeated check leaves the file alone.
    if (user.UpdateDaysPlayed())
        DataUser::Save(user);
    return {user.DaysPlayed(), user.EnablePrizeDaily};
}

bool DailyReward::GiveRewardsToUser(int day, PrizeStore& prizes) {
    User user = DataUser::Load();
    // Tested on the profile just loaded, not on the DayCheck the menu keeps, which may be out of
    // date.
    if (!CanClaim(user, prizes, day))
        return false;
    Grant(user, day);
    user.EnablePrizeDaily = false;
    // The profile first: should the game stop in between, the reward is kept and the
    // closed claim still stops a second one.
    DataUser::Save(user);
    prizes.SetInt(KeyOf(day), 1);
    return true;
}

}  // namespace truco
