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
inline constexpr engine::Color GRAY{0.5f, 0.5f, 0.5f, 1};
inline constexpr engine::Color MARK_EMPTY = engine::Color::Black();
// The seats' and pairs' colours as texts on the status line's dark plate: the same hues, light
// enough to keep 4.5:1 against the plate whatever shows through it.
inline constexpr engine::Color STATUS_PLATE{0, 0, 0, 0.85f};
inline constexpr engine::Color TEXT_LOCAL{0.4f, 1, 0.4f, 1};
inline constexpr engine::Color TEXT_BLUE{0.45f, 0.72f, 1, 1};
inline constexpr engine::Color TEXT_RED{1, 0.45f, 0.45f, 1};

}  // namespace truco
