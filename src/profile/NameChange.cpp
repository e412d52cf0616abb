/*
 * Checks the typed name, then the balance, and changes the profile only when both pass.
 */
#include "profile/NameChange.h"

#include <string>

#include "profile/TextLength.h"

namespace truco {

NameChangeResult NameChange::Apply(User& user, std::string_view typed) {
    if (TextLength::Characters(typed) < MIN_LENGTH)
        return NameChangeResult::InvalidName;
    if (user.CoinsGold() < COST)
        return NameChangeResult::NotEnoughCoins;
    // Text of 30 characters keeps its first 24; the price stays the same.
    user.Name = std::string(TextLength::Prefix(typed, MAX_LENGTH));
    user.SpendCoinGold(COST);
    return NameChangeResult::Changed;
}

}  // namespace truco
