/*
 * Turns repeated calls of Ask() into one seat. A private room is simply requested again each time,
 * while a public one takes several calls: one requests the list, a later one reads it and joins,
 * creates or counts an empty look. The session's CreatedRoom flag ends the process.
 */
#include "app/RoomSeating.h"

#include <optional>
#include <utility>
#include <vector>

#include "model/Random.h"
#include "online/FirebaseGame.h"
#include "online/Room.h"
#include "view/LobbyScreen.h"

namespace truco {

RoomSeating::RoomSeating(FirebaseGame& session, Choice choice, User profile)
    : _session(session),
      _choice(std::move(choice)),
      _profile(std::move(profile)),
      _emptyLooksLeft(LOOKS_BEFORE_CREATING + Random::Range(0, EXTRA_LOOKS + 1)) {
    // The name a person types in the lobby finds the same room.
    _choice.RoomName = LobbyScreen::RoomKeyOf(_choice.RoomName);
}

bool RoomSeating::Seated() const {
    return _session.CreatedRoom.load();
}

void RoomSeating::Ask() {
    if (Seated()) {
        return;
    }
    if (Public()) {
        AskForPublicSeat();
    } else if (_choice.Create) {
        _session.CreateRoom(Room(_choice.RoomName, _choice.Password, Room::TYPE_PRIVATE, _profile),
                            0);
    } else {
        _session.JoinPrivateRoom(_choice.RoomName, _choice.Password, _profile);
    }
}

void RoomSeating::AskForPublicSeat() {
    // After a join or a creation three calls are skipped, and the fourth requests a fresh list if
    // there is still no seat.
    if (_waitAsks > 0) {
        --_waitAsks;
        return;
    }
    const StatusCom listed = _session.AvailableRoomsCom.load();
    if (listed == StatusCom::Processing) {
        return;
    }
    if (listed != StatusCom::Success) {
        _session.AvailableRoomsCom = StatusCom::StandBy;
        _session.UpdateAvailableRooms();
        return;
    }
    _session.AvailableRoomsCom = StatusCom::StandBy;
    const std::vector<Room> rooms = _session.AllRooms().value_or(std::vector<Room>{});
    const Room* best = nullptr;
    for (const Room& room : rooms) {
        const bool open = room.IsPublic() && room.Status == Room::STATUS_WAITING &&
                          room.PlayerCount() < Room::MAX_PLAYERS;
        // The strict comparison keeps the first of equals: with 1, 2 and 2 players, the second
        // room is chosen.
        if (open && (best == nullptr || room.PlayerCount() > best->PlayerCount())) {
            best = &room;
        }
    }
    if (best != nullptr) {
        _session.JoinPublicRoom(best->Name, _profile);
        _waitAsks = ASKS_TO_ANSWER;
    } else if (--_emptyLooksLeft <= 0) {
        // From a count of 2, the first empty look leaves 1 and the second reaches 0 and creates.
        _session.CreatePublicRoom(_profile);
        _waitAsks = ASKS_TO_ANSWER;
    }
}

}  // namespace truco
