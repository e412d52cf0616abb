#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "LatencyHistogram.h"

namespace truco::load {

// Each record of a hand is written by one device (the dealer its hands and turned card, every
// seat its own cards, calls, answers and hand-of-eleven decisions) and read by the others: the time
// from its first write to the first read that brought it to each other device. Shared by all
// devices, whose reads answer on their own threads.
class WriteToRead {
  public:
    using Clock = std::chrono::steady_clock;

    // Only records first written within the window count.
    void Window(Clock::time_point from, Clock::time_point to);
    void Written(int device, const std::string& path, Clock::time_point when);
    void Read(int device, const std::string& path, Clock::time_point when);

    LatencyHistogram Moves() const;
    LatencyHistogram Deals() const;

    // Whether the path is a record of a hand, and whether that record is a move.
    static bool IsHandRecord(const std::string& path);
    static bool IsMove(const std::string& path);

  private:
    struct Write {
        int device;
        Clock::time_point when;
    };

    mutable std::mutex _mutex;
    Clock::time_point _from = Clock::time_point::max();
    Clock::time_point _to = Clock::time_point::max();
    std::map<std::string, Write> _writes;
    std::set<std::pair<std::string, int>> _seen;
    LatencyHistogram _moves;
    LatencyHistogram _deals;
};

}  // namespace truco::load
