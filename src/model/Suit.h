#pragma once

namespace truco {

// The four French suits; NotDefine marks a card whose text named no suit.
enum class Suit { NotDefine = 0, Clubs = 1, Diamonds = 2, Spades = 3, Hearts = 4 };

}  // namespace truco
