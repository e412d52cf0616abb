#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/GameClock.h"

namespace truco {

// The date-time text of the online records, "MM/dd/yyyy HH:mm:ss" in UTC, written and read the
// same way on every device so that a room's age is the difference of two full UTC date-times.
class UtcDateText {
  public:
    UtcDateText() = delete;

    // Whole seconds; the fraction is dropped.
    static std::string Format(GameClock::TimePoint utc);
    // Exactly the format above with a real calendar date; anything else gives nothing.
    static std::optional<GameClock::TimePoint> Parse(std::string_view text);
    // Minutes (with their fraction) from the date in the text to now on the game's clock;
    // nothing when the text is not a date.
    static std::optional<double> AgeInMinutes(std::string_view text, GameClock::TimePoint now);
};

}  // namespace truco
