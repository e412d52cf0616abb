#pragma once

namespace truco {

// How the daily-reward panel shows one day: Offered (its reward, claimable), Claimed
// (a green checkmark), Missed (a red cross) or Upcoming (its reward, not claimable yet).
enum class RewardDayState { Offered = 0, Claimed = 1, Missed = 2, Upcoming = 3 };

}  // namespace truco
