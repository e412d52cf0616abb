/*
 * Gives three kinds of achievement fixed numbers, 0 to 2.
 */
#pragma once

namespace truco {

enum class AchievementType { NumbersOfGames = 0, Trophies = 1, Medals = 2 };

}  // namespace truco
