#pragma once

namespace truco {

// Changed, or why the typed name was refused (the panel shows the catalog's InvalidName
// or NotCoinsToChangeName text).
enum class NameChangeResult { Changed = 0, InvalidName = 1, NotEnoughCoins = 2 };

}  // namespace truco
