/*
 * Measures the time since a given moment, cut to whole seconds, and formats it as padded text.
 */
#include "model/DateTimeExtension.h"

#include <chrono>

namespace truco {
namespace {

// Needs n >= 0: -5 would give "0-5".
std::string TwoDigits(long long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

std::string DateTimeExtension::ElapsedTime(GameClock::TimePoint obj) {
    using namespace std::chrono;
    const auto elapsed = duration_cast<seconds>(GameClock::LocalNow() - obj);
    if (elapsed.count() <= 0)
        return "00:00";
    // For 3725 seconds, 62 % 60 leaves 2 and the result is "02:05".
    const long long minutes = (elapsed.count() / 60) % 60;
    const long long secondsPart = elapsed.count() % 60;
    return TwoDigits(minutes) + ":" + TwoDigits(secondsPart);
}

}  // namespace truco
