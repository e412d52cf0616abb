#pragma once

#include <string>
#include <string_view>

namespace truco {

// Every path of the shared tree. Rooms live under NODE_ROOT by type and name, each with its
// InfoRoom record and the nodes of its last two hands; profile copies live under NODE_USERS by
// profile Id.
class FirebasePaths {
  public:
    FirebasePaths() = delete;

    static constexpr const char* NODE_ROOT = "RoomsTruco08082021";
    static constexpr const char* NODE_USERS = "UsersTruco07032021";

    // A room name is a key of the tree: it must not be empty, too long, or hold a character
    // that would make it another path (a "/" would reach into some other node).
    static bool IsSafeKey(std::string_view key);

    static std::string TypeNode(std::string_view type);
    static std::string RoomNode(std::string_view type, std::string_view name);
    static std::string InfoRoom(std::string_view type, std::string_view name);

    // "Match" and the hand counter: Match1 for the first hand of a match.
    static std::string MatchKey(int matches);
    // "A0" and the counter with no padding of its own: 0 gives A00, 10 gives A010.
    static std::string CounterKey(int counter);

    static std::string Match(std::string_view type, std::string_view name, int matches);
    static std::string Hand(std::string_view match, int seat);
    static std::string TurnCard(std::string_view match);
    static std::string Analyse(std::string_view match, int seat);
    static std::string Played(std::string_view match, int round, int seat);
    static std::string AboutTruco(std::string_view match, int counter);

    static std::string UserCopy(int id);
};

}  // namespace truco
