#pragma once

#include <string>

#include "model/GameClock.h"

namespace truco {

class DateTimeExtension {
  public:
    // The time since obj on the local clock as "mm:ss"; hours are not shown, so the minutes
    // start again from 00 after an hour. A time in the future shows "00:00".
    static std::string ElapsedTime(GameClock::TimePoint obj);
};

}  // namespace truco
