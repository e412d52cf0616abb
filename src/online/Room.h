#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace truco {

class User;

// The description of one online room, stored whole as raw JSON at the room's InfoRoom node
// and read by every device that lists, joins or watches the room. A player's seat is his index
// in the three parallel lists; the creator sits at 0.
class Room {
  public:
    static constexpr const char* TYPE_PUBLIC = "Public";
    static constexpr const char* TYPE_PRIVATE = "Private";
    static constexpr const char* STATUS_WAITING = "Waiting";
    static constexpr const char* STATUS_READY = "Ready";
    // Public rooms carry this word where a private room keeps its password; nothing checks it.
    static constexpr const char* PUBLIC_PASSWORD = "open";
    static constexpr int MAX_PLAYERS = 4;

    Room() = default;
    // A new room holding only its creator, "Waiting", created now (UTC).
    Room(std::string name, std::string password, std::string type, const User& user);

    std::string CurrentDate;
    std::string Name;
    std::string Password;
    std::string Status;
    std::string Type;
    std::vector<std::string> Players;
    std::vector<std::string> AvatarPlayers;
    std::vector<int> IdPlayers;
    std::string DeckRoom;

    int PlayerCount() const { return static_cast<int>(Players.size()); }
    bool IsPublic() const { return Type == TYPE_PUBLIC; }
    // The seat of the player with this profile Id, if he is in the room.
    std::optional<int> SeatOf(int id) const;
    // Takes a new player into the next free seat.
    void AddPlayer(std::string name, std::string avatar, int id);
    // Takes the player with this profile Id out of all three lists at his own seat, so every
    // later player moves one seat down; false when he is not in the room.
    bool RemovePlayer(int id);

    // The fields in declaration order, as one JSON object.
    std::string ToJson() const;
    // The record in the text; nothing when the text is not a JSON object, a field has the
    // wrong type, or the three lists are not parallel lists of at most four players.
    static std::optional<Room> FromJson(std::string_view json);

    friend bool operator==(const Room&, const Room&) = default;
};

}  // namespace truco
