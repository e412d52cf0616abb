#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "online/Room.h"

namespace truco {

class FirebaseGame;

// The last exchange of a match: every device that has ended says so under the last hand's node,
// and the room is removed DELETE_AFTER seconds after this device has seen all the others say it
// (or WAIT_OTHERS seconds after its own end, for a device that never will). A device that is
// still behind keeps finding the moves it needs until then, instead of losing them to a room
// removed under it. The removal is repeated until a read finds the room gone.
class RoomFarewell {
  public:
    static constexpr double DELETE_AFTER = 8;
    static constexpr double WAIT_OTHERS = 99;
    static constexpr double RETRY_EVERY = 1.25;
    static constexpr int REMOVAL_TRIES = 40;

    RoomFarewell(FirebaseGame& db, Room room, int myPosition);

    // This device's match is over after the given hand; seatsLeft are the seats that left it
    // and will not say goodbye.
    void Start(int matches, unsigned seatsLeft);
    // Once a frame after Start.
    void Tick();

    bool Started() const { return _endedAt.has_value(); }
    bool RoomRemoved() const { return _removed; }
    // The seats this device has heard end, as bits.
    unsigned SeatsEnded() const;

  private:
    using TimePoint = std::chrono::system_clock::time_point;
    struct Heard {
        std::atomic<unsigned> ended{0};
        // -1 no answer yet, 0 the room is gone, 1 it is still there.
        std::atomic<int> roomThere{-1};
    };
    static TimePoint After(double seconds);

    void SayGoodbye();
    void RemoveRoom();

    FirebaseGame& _db;
    Room _room;
    int _myPosition;
    int _matches = 0;
    unsigned _expected = 0;
    std::optional<TimePoint> _endedAt;
    std::optional<TimePoint> _removeAt;
    TimePoint _nextTry{};
    int _removalTries = 0;
    bool _removed = false;
    std::shared_ptr<Heard> _heard = std::make_shared<Heard>();
};

}  // namespace truco
