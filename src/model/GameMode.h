/*
 * Gives each kind of match a fixed number, zero being undefined.
 */
#pragma once

namespace truco {

enum class GameMode { NotDefined = 0, Single = 1, Multiplayer = 2, Simulated = 3 };

}  // namespace truco
