#pragma once

#include <string_view>

#include "profile/NameChangeResult.h"
#include "profile/User.h"

namespace truco {

// The rule of the change-name panel: a name of at least three characters, for 20 gold
// coins. The caller saves the profile when the name changed.
class NameChange {
  public:
    static constexpr int COST = 20;
    static constexpr int MIN_LENGTH = 3;
    // The input field's own limit; longer text is cut there, as the field would.
    static constexpr int MAX_LENGTH = 24;

    static NameChangeResult Apply(User& user, std::string_view typed);
};

}  // namespace truco
