/*
 * Keeps the seat lists of a room in step and carries the record to and from JSON. The constructor
 * puts the creator into all three lists, and AddPlayer and RemovePlayer change the three together,
 * so one index describes one player throughout. SeatOf turns a profile Id into that index, and
 * FromJson turns away records whose lists disagree.
 */
#include "online/Room.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "online/RecordFields.h"
#include "online/UtcDateText.h"
#include "profile/User.h"

namespace truco {

// The braces around the Id matter: they make a list holding that one Id, where parentheses would
// make a list of that many zeros. The room's deck is the creator's current one.
Room::Room(std::string name, std::string password, std::string type, const User& user)
    : CurrentDate(UtcDateText::Format(GameClock::UtcNow())),
      Name(std::move(name)),
      Password(std::move(password)),
      Status(STATUS_WAITING),
      Type(std::move(type)),
      Players{user.Name},
      AvatarPlayers{user.CurrentAvatarName()},
      IdPlayers{user.Id()},
      DeckRoom(user.CurrentDeckName()) {}

// The search takes the first match, so an Id listed twice resolves to its lower seat.
std::optional<int> Room::SeatOf(int id) const {
    const auto it = std::find(IdPlayers.begin(), IdPlayers.end(), id);
    if (it == IdPlayers.end())
        return std::nullopt;
    return static_cast<int>(it - IdPlayers.begin());
}

// Neither the seat limit nor a repeated Id is checked here, so the caller must do both first: a
// fifth player would give a record that FromJson refuses.
void Room::AddPlayer(std::string name, std::string avatar, int id) {
    Players.push_back(std::move(name));
    AvatarPlayers.push_back(std::move(avatar));
    IdPlayers.push_back(id);
}

bool Room::RemovePlayer(int id) {
    const auto seat = SeatOf(id);
    if (!seat)
        return false;
    // The index is found once, before anything is erased, and used for all three lists. With Ids
    // 7, 9, 4, removing 9 erases index 1 everywhere, and player 4 moves from seat 2 to seat 1.
    const auto at = static_cast<std::size_t>(*seat);
    Players.erase(Players.begin() + static_cast<std::ptrdiff_t>(at));
    AvatarPlayers.erase(AvatarPlayers.begin() + static_cast<std::ptrdiff_t>(at));
    IdPlayers.erase(IdPlayers.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

std::string Room::ToJson() const {
    nlohmann::ordered_json json;
    json["CurrentDate"] = CurrentDate;
    json["Name"] = Name;
    json["Password"] = Password;
    json["Status"] = Status;
    json["Type"] = Type;
    json["Players"] = Players;
    json["AvatarPlayers"] = AvatarPlayers;
    json["IdPlayers"] = IdPlayers;
    json["DeckRoom"] = DeckRoom;
    return json.dump();
}

std::optional<Room> Room::FromJson(std::string_view json) {
    const auto object = RecordFields::ParseObject(json);
    if (!object)
        return std::nullopt;
    // Absent fields stay empty, and three empty lists have equal lengths, so an empty JSON object
    // reads as a room with no players.
    Room room;
    const bool typesOk = RecordFields::Read(*object, "CurrentDate", room.CurrentDate) &&
                         RecordFields::Read(*object, "Name", room.Name) &&
                         RecordFields::Read(*object, "Password", room.Password) &&
                         RecordFields::Read(*object, "Status", room.Status) &&
                         RecordFields::Read(*object, "Type", room.Type) &&
                         RecordFields::Read(*object, "Players", room.Players) &&
                         RecordFields::Read(*object, "AvatarPlayers", room.AvatarPlayers) &&
                         RecordFields::Read(*object, "IdPlayers", room.IdPlayers) &&
                         RecordFields::Read(*object, "DeckRoom", room.DeckRoom);
    if (!typesOk)
        return std::nullopt;
    // The seat of a player is his index in all three lists: lists of different lengths, or
    // more players than seats, would put somebody at no seat or two.
    const auto players = room.Players.size();
    if (players > static_cast<std::size_t>(MAX_PLAYERS) || room.AvatarPlayers.size() != players ||
        room.IdPlayers.size() != players)
        return std::nullopt;
    return room;
}

}  // namespace truco
