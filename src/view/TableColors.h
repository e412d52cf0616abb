#pragma once

#include "engine/Color.h"

namespace truco {

// The table's colours, shared by its screens.
inline constexpr engine::Color BUTTON_ENABLED{0.137f, 0.137f, 0.137f, 0.5f};
inline constexpr engine::Color BUTTON_DISABLED{0.404f, 0.404f, 0.404f, 1};
inline constexpr engine::Color CARD_CHOSEN = engine::Color::Yellow();
inline constexpr engine::Color BALLON_RAISE{1, 0.55f, 0, 1};
inline constexpr engine::Color TEAM_BLUE{0.117f, 0.5625f, 1, 1};
inline constexpr engine::Color TEAM_RED = engine::Color::Red();
inline constexpr engine::Color SEAT_LOCAL = engine::Color::Green();
inline constexpr engine::Color GRAY{0.5f, 0.5f, 0.5f, 1};
inline constexpr engine::Color MARK_EMPTY = engine::Color::Black();

}  // namespace truco
