/*
 * Turns raw profile copies into a leaderboard: Ranked filters and orders the records, the text
 * methods word a record's score and matches, and the tints and the height dress the list. Nothing
 * is kept between calls, so one list needs the same Board value passed to Ranked and to the text
 * and tint methods.
 */
#include "view/LeaderboardRanking.h"

#include <algorithm>

namespace truco {

namespace {

// At least two digits, as the boards write their counts.
std::string TwoDigits(long long n) {
    // Only 0 to 9 get the zero: 7 reads "07", 12 stays "12", and a negative number is written as
    // it is.
    return (n >= 0 && n <= 9 ? "0" : "") + std::to_string(n);
}

int ScoreOf(const UserFirebase& u, LeaderboardRanking::Board board) {
    switch (board) {
        case LeaderboardRanking::Board::General:
            return u.rankPoints;
        case LeaderboardRanking::Board::Single:
            return u.winSingle;
        case LeaderboardRanking::Board::Multi:
            return u.winMultiplayer;
    }
    return 0;
}

// On the general board too the ties go by single-player matches alone.
int TieBreakOf(const UserFirebase& u, LeaderboardRanking::Board board) {
    return board == LeaderboardRanking::Board::Multi ? u.gameMultiplayer : u.gameSingle;
}

}  // namespace

std::vector<UserFirebase> LeaderboardRanking::Ranked(const std::vector<UserFirebase>& users,
                                                     Board board) {
    std::vector<UserFirebase> kept;
    // Records at zero or below are dropped before sorting, so few matches alone cannot put anyone
    // on the board.
    std::copy_if(users.begin(), users.end(), std::back_inserter(kept),
                 [board](const UserFirebase& u) { return ScoreOf(u, board) > 0; });
    // Stability keeps equal records in the order received. Given 10 wins in 30 matches, 10 in 12
    // and 8 in 8, the second comes first, then the first, then the third: the score decides and
    // fewer matches only settle a tie.
    std::stable_sort(kept.begin(), kept.end(),
                     [board](const UserFirebase& a, const UserFirebase& b) {
                         if (ScoreOf(a, board) != ScoreOf(b, board)) {
                             return ScoreOf(a, board) > ScoreOf(b, board);
                         }
                         return TieBreakOf(a, board) < TieBreakOf(b, board);
                     });
    return kept;
}

float LeaderboardRanking::ContentHeight(std::size_t kept) {
    // With 250 kept records the height is that of 100 entries, 11500; with none it is 0.
    const std::size_t shown = std::min<std::size_t>(kept, MAX_ENTRIES);
    return ENTRY_HEIGHT * static_cast<float>(shown);
}

std::string LeaderboardRanking::ScoreText(const UserFirebase& u, Board board) {
    switch (board) {
        case Board::General:
            return TwoDigits(u.rankPoints) + " pts";
        case Board::Single:
            return TwoDigits(u.winSingle) + " wins";
        case Board::Multi:
            return std::to_string(u.winMultiplayer) + " wins";
    }
    return {};
}

std::string LeaderboardRanking::GamesText(const UserFirebase& u, Board board) {
    switch (board) {
        case Board::General:
            // Widening before the addition keeps the sum of two int counts from overflowing.
            return TwoDigits(static_cast<long long>(u.gameSingle) + u.gameMultiplayer) + " games";
        case Board::Single:
            return TwoDigits(u.gameSingle) + " games";
        case Board::Multi:
            return std::to_string(u.gameMultiplayer) + " games";
    }
    return {};
}

engine::Color LeaderboardRanking::Tint(Board board) {
    switch (board) {
        case Board::General:
            return {0.1953125f, 0, 0.1953125f, 1};
        case Board::Single:
            return {0, 0.3125f, 0, 1};
        case Board::Multi:
            return {0.15625f, 0.15625f, 0.390625f, 1};
    }
    return engine::Color::White();
}

engine::Color LeaderboardRanking::OwnTint() {
    return {0.5859375f, 0.13671875f, 0, 1};
}

engine::Color LeaderboardRanking::PodiumTint(int position) {
    switch (position) {
        case 1:
            return engine::Color::Yellow();
        case 2:
            return {0.5f, 0.5f, 0.5f, 1};
        // Third place has no case of its own: whatever is not 1 or 2 gets this tint.
        default:
            return {0.71875f, 0.44921875f, 0.19921875f, 1};
    }
}

std::string LeaderboardRanking::NameOf(Board board) {
    switch (board) {
        case Board::General:
            return "General";
        case Board::Single:
            return "Single";
        case Board::Multi:
            return "Multi";
    }
    return {};
}

}  // namespace truco
