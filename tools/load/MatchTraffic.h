#pragma once

#include <chrono>
#include <cstdint>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "PlannedRequest.h"

namespace truco::load {

// The requests of some online matches of four devices, in time order: every device reads the
// node it waits for once per poll period (and its room's record every fifth poll), and each
// match writes what a hand writes (the dealer's four hands and turned card, the card plays of
// three tricks, a truco call and its answer in some hands, every record sent twice as the
// resend loop does, the hand before last removed) at a steady rate of writes a second.
class MatchTraffic {
  public:
    struct Settings {
        std::size_t firstMatch = 0;
        std::size_t matches = 1;
        std::chrono::milliseconds pollPeriod{1250};
        double writesPerMatchSecond = 0.5;
        std::uint32_t seed = 1;
    };

    MatchTraffic(Settings settings, std::chrono::steady_clock::time_point start);

    PlannedRequest Next();
    // The room record every match starts with, written before the load begins.
    static PlannedRequest RoomRecord(std::size_t match);
    static std::string RoomPath(std::size_t match);

  private:
    struct Event {
        std::chrono::steady_clock::time_point at;
        std::size_t source;  // devices first, then matches
        bool operator>(const Event& other) const { return at > other.at; }
    };
    struct MatchState {
        int hand = 1;
        std::size_t step = 0;
        std::vector<PlannedRequest> steps;
    };

    void PlanHand(std::size_t match);
    PlannedRequest Read(std::size_t device, std::chrono::steady_clock::time_point at);

    Settings settings_;
    std::mt19937 random_;
    std::priority_queue<Event, std::vector<Event>, std::greater<>> events_;
    std::vector<MatchState> matches_;
    std::vector<std::uint64_t> polls_;
    std::chrono::nanoseconds writeGap_;
};

}  // namespace truco::load
