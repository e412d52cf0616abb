#pragma once

#include <string>
#include <vector>

#include "engine/Color.h"
#include "online/UserFirebase.h"

namespace truco {

// The three leaderboards built from the online copies of the profiles: who is kept, in which
// order, and how an entry reads. Equal records keep the order in which they were received.
class LeaderboardRanking {
  public:
    enum class Board { General, Single, Multi };

    // At most this many entries are shown, each this high in the list.
    static constexpr int MAX_ENTRIES = 100;
    static constexpr float ENTRY_HEIGHT = 115;

    // The records with a score on the board, best first: rank points then fewer single-player
    // matches (general), single-player wins then fewer matches (single), multiplayer wins then
    // fewer matches (multi).
    static std::vector<UserFirebase> Ranked(const std::vector<UserFirebase>& users, Board board);

    // The list's height for that many kept records.
    static float ContentHeight(std::size_t kept);

    // "12 pts" and "07 games" on the general board, "07 wins" on the single, "7 wins" on the multi.
    static std::string ScoreText(const UserFirebase& user, Board board);
    static std::string GamesText(const UserFirebase& user, Board board);

    // The board's own tint; the player's own entry stands out in another.
    static engine::Color Tint(Board board);
    static engine::Color OwnTint();
    // The trophy's tint for the first three places.
    static engine::Color PodiumTint(int position);

    // The name a board's entries carry after their kind ("General", "Single", "Multi").
    static std::string NameOf(Board board);
};

}  // namespace truco
