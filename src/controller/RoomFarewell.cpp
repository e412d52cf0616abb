/*
 * Runs the end of a match once Start has been called, driven by one Tick a frame. Tick first
 * writes this seat's goodbye and reads the others', and once enough seats have spoken or the wait
 * is over it sets a time for the removal. From then on it deletes the room and asks whether it is
 * gone, until a read says so or the attempts run out. Answers from the database arrive later in
 * _heard, which the next try looks at.
 */
#include "controller/RoomFarewell.h"

#include <string>

#include "model/GameClock.h"
#include "online/FirebaseGame.h"
#include "online/FirebasePaths.h"
#include "platform/database/RealtimeDatabase.h"

namespace truco {

namespace {

constexpr unsigned ALL_SEATS = 0xF;
constexpr const char* NODE_ENDED = "Ended";

}  // namespace

RoomFarewell::RoomFarewell(FirebaseGame& db, Room room, int myPosition)
    : _db(db), _room(std::move(room)), _myPosition(myPosition) {}

RoomFarewell::TimePoint RoomFarewell::After(double seconds) {
    return GameClock::LocalNow() +
           std::chrono::duration_cast<GameClock::Duration>(std::chrono::duration<double>(seconds));
}

unsigned RoomFarewell::SeatsEnded() const {
    // This device's own seat counts at once, without waiting to read back its own mark.
    return _heard->ended.load() | (1u << _myPosition);
}

void RoomFarewell::Start(int matches, unsigned seatsLeft) {
    // Only the first call counts; a later one would restart the wait.
    if (_endedAt)
        return;
    _matches = matches;
    // Seat 2 gone gives seatsLeft 0b0100, so 0xF & ~0x4 leaves 0xB: seats 0, 1 and 3.
    _expected = ALL_SEATS & ~seatsLeft;
    _endedAt = After(0);
    _nextTry = After(0);
}

void RoomFarewell::Tick() {
    if (!_endedAt || _removed || GameClock::LocalNow() < _nextTry)
        return;
    _nextTry = After(RETRY_EVERY);
    if (!_removeAt) {
        const bool everyoneEnded = (SeatsEnded() & _expected) == _expected;
        if (everyoneEnded || GameClock::LocalNow() >= *_endedAt + std::chrono::seconds(99)) {
            // Tries come every 1.25 seconds, so with 8 seconds to wait the first removal falls on
            // the seventh try after this one, about 8.75 seconds later.
            _removeAt = After(DELETE_AFTER);
            return;
        }
        SayGoodbye();
        return;
    }
    if (GameClock::LocalNow() >= *_removeAt)
        RemoveRoom();
}

void RoomFarewell::SayGoodbye() {
    const auto database = _db.DbRef();
    if (!database || !FirebasePaths::IsSafeKey(_room.Name) || !FirebasePaths::IsSafeKey(_room.Type))
        return;
    const std::string ended =
        FirebasePaths::Match(_room.Type, _room.Name, _matches) + "/" + NODE_ENDED;
    database->SetValue(ended + "/" + std::to_string(_myPosition), "1", [](const DbOutcome&) {});
    // The callback holds its own share of _heard instead of this, so an answer that comes after
    // the object is gone still has somewhere to write.
    database->GetValue(ended, [heard = _heard](const DbOutcome& outcome) {
        if (!outcome.IsCompleted())
            return;
        unsigned seats = 0;
        for (const auto& child : outcome.Snapshot.Children()) {
            const std::string& key = child.Key();
            if (key.size() == 1 && key[0] >= '0' && key[0] <= '3')
                seats |= 1u << (key[0] - '0');
        }
        // Seats are only added, so a read that misses one does not take back what was heard
        // before.
        heard->ended.fetch_or(seats);
    });
}

void RoomFarewell::RemoveRoom() {
    // Taking the answer resets it to -1, so each one is used once. After 40 deletes without a
    // "gone" answer the work ends too, and _removed is set just the same.
    const int there = _heard->roomThere.exchange(-1);
    if (there == 0 || _removalTries >= REMOVAL_TRIES) {
        _removed = true;
        return;
    }
    ++_removalTries;
    _db.DeleteRoom(_room);
    const auto database = _db.DbRef();
    if (!database || !FirebasePaths::IsSafeKey(_room.Name) || !FirebasePaths::IsSafeKey(_room.Type))
        return;
    database->GetValue(FirebasePaths::RoomNode(_room.Type, _room.Name),
                       [heard = _heard](const DbOutcome& outcome) {
                           if (outcome.IsCompleted())
                               heard->roomThere = outcome.Snapshot.Exists() ? 1 : 0;
                       });
}

}  // namespace truco
