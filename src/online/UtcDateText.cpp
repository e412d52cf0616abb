/*
 * Converts between clock time points and a fixed-width UTC text, and measures how old such a text
 * is. Parsing narrows in steps: length and separators first, then the digits by position, then the
 * calendar and clock ranges. A text that fails a step gives an empty optional, and the age
 * calculation passes that on. Nothing is shared between calls.
 */
#include "online/UtcDateText.h"

#include <chrono>
#include <cstdio>

namespace truco {
namespace {

// Reads `count` decimal digits at `at`; nothing if any of them is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    // The range at to at + count must lie inside the text, since it is indexed unchecked; Parse
    // compares the length before calling.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string UtcDateText::Format(GameClock::TimePoint utc) {
    using namespace std::chrono;
    // Rounding goes towards the past, not towards zero: half a second before 1970 is written as
    // 12/31/1969 23:59:59.
    const auto seconds = floor<std::chrono::seconds>(utc);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d",
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::optional<GameClock::TimePoint> UtcDateText::Parse(std::string_view text) {
    using namespace std::chrono;
    constexpr std::string_view shape = "00/00/0000 00:00:00";
    if (text.size() != shape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // A '0' in the shape marks a digit place, left for Digits to check; other characters must
        // match exactly.
        if (shape[i] != '0' && text[i] != shape[i])
            return std::nullopt;
    }
    const auto month = Digits(text, 0, 2);
    const auto dayOfMonth = Digits(text, 3, 2);
    const auto yearNumber = Digits(text, 6, 4);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    if (!month || !dayOfMonth || !yearNumber || !hour || !minute || !second)
        return std::nullopt;
    // Digits alone would accept 02/30/2024; ok() below rejects it.
    const year_month_day date{year{*yearNumber}, std::chrono::month{static_cast<unsigned>(*month)},
                              day{static_cast<unsigned>(*dayOfMonth)}};
    // The game's clock counts nanoseconds in 64 bits: years outside 1678-2261 do not fit it.
    if (!date.ok() || *yearNumber < 1678 || *yearNumber > 2261 || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;
    return time_point_cast<GameClock::Duration>(sys_days{date} + hours{*hour} + minutes{*minute} +
                                                seconds{*second});
}

std::optional<double> UtcDateText::AgeInMinutes(std::string_view text, GameClock::TimePoint now) {
    const auto date = Parse(text);
    if (!date)
        return std::nullopt;
    // Negative when the text's date lies after now; 90 seconds gives 1.5.
    return std::chrono::duration<double, std::ratio<60>>(now - *date).count();
}

}  // namespace truco
