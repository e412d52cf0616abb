/*
 * Builds slash-separated paths by adding segments to one of two root nodes. The builders nest: a
 * room path extends its type's path, and Match extends the room's. The builders for hands, turn
 * card, answers and plays take that finished match path as their first argument, so Match comes
 * before them. No builder checks its segments, so a name must pass IsSafeKey before it is joined.
 */
#include "online/FirebasePaths.h"

namespace truco {
namespace {

constexpr std::size_t MAX_KEY_BYTES = 768;

// Pieces are joined as they come: an empty child leaves a trailing slash, so "a" and "" give "a/".
std::string Join(std::string_view parent, std::string_view child) {
    std::string path;
    path.reserve(parent.size() + 1 + child.size());
    path.append(parent).append("/").append(child);
    return path;
}

}  // namespace

bool FirebasePaths::IsSafeKey(std::string_view key) {
    // The limit counts bytes, not letters: a letter that takes two bytes in UTF-8 uses up two.
    if (key.empty() || key.size() > MAX_KEY_BYTES)
        return false;
    for (const char c : key) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would fail the test
        // below 0x20; the cast lets accented names through.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
        switch (c) {
            case '/':
            case '.':
            case '$':
            case '#':
            case '[':
            case ']':
                return false;
            default:
                break;
        }
    }
    return true;
}

std::string FirebasePaths::TypeNode(std::string_view type) {
    return Join(NODE_ROOT, type);
}

std::string FirebasePaths::RoomNode(std::string_view type, std::string_view name) {
    return Join(TypeNode(type), name);
}

std::string FirebasePaths::InfoRoom(std::string_view type, std::string_view name) {
    return Join(RoomNode(type, name), "InfoRoom");
}

std::string FirebasePaths::MatchKey(int matches) {
    return "Match" + std::to_string(matches);
}

std::string FirebasePaths::CounterKey(int counter) {
    return "A0" + std::to_string(counter);
}

std::string FirebasePaths::Match(std::string_view type, std::string_view name, int matches) {
    return Join(RoomNode(type, name), MatchKey(matches));
}

std::string FirebasePaths::Hand(std::string_view match, int seat) {
    return Join(Join(match, "Hands"), std::to_string(seat));
}

std::string FirebasePaths::TurnCard(std::string_view match) {
    return Join(match, "TurnCard");
}

std::string FirebasePaths::Analyse(std::string_view match, int seat) {
    return Join(Join(match, "Analyse"), std::to_string(seat));
}

// Round and seat are two levels directly under the match: round 0, seat 2 ends in "/0/2".
std::string FirebasePaths::Played(std::string_view match, int round, int seat) {
    return Join(Join(match, std::to_string(round)), std::to_string(seat));
}

std::string FirebasePaths::AboutTruco(std::string_view match, int counter) {
    return Join(Join(match, "AnswersAboutTruco"), CounterKey(counter));
}

std::string FirebasePaths::UserCopy(int id) {
    return Join(NODE_USERS, std::to_string(id));
}

}  // namespace truco
