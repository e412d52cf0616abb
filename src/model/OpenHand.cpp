/*
 * Plays out the rest of a hand on a small value that is cheap to copy. A caller lays out the held
 * cards, the finished tricks and the trick in play, then sets who plays next. Play moves one card
 * and closes the trick at the fourth; Solve tries the moves on copies until the hand has a winner.
 */
#include "model/OpenHand.h"

#include "model/GameException.h"
#include "model/Seats.h"
#include "model/TrickRules.h"

namespace truco {

OpenHand::OpenHand(int dealer)
    : _toPlay(static_cast<std::int8_t>(Seats::NextToPlay(dealer))),
      _dealer(static_cast<std::int8_t>(dealer)),
      _winner(static_cast<std::int8_t>(TrickRules::UNDECIDED)) {}

void OpenHand::Give(int seat, int points) {
    auto& count = _count[static_cast<std::size_t>(seat)];
    if (count >= MAX_HELD)
        throw GameException("An open hand holds three cards a seat");
    _held[static_cast<std::size_t>(seat)][static_cast<std::size_t>(count++)] =
        static_cast<std::int8_t>(points);
}

// The hand's winner is worked out again from all its tricks and the dealer, as one trick alone may
// not settle it. The array has room for three tricks.
void OpenHand::AddFinishedTrick(int winner) {
    _trickWinners[static_cast<std::size_t>(_tricks++)] = static_cast<std::int8_t>(winner);
    std::array<int, 3> winners{};
    for (int i = 0; i < _tricks; ++i)
        winners[static_cast<std::size_t>(i)] = _trickWinners[static_cast<std::size_t>(i)];
    _winner = static_cast<std::int8_t>(TrickRules::HandWinner(
        std::span<const int>(winners.data(), static_cast<std::size_t>(_tricks)), _dealer));
}

// Leaves the turn alone, which is why a laid-out position needs SetToPlay.
void OpenHand::AddPlayed(int seat, int points) {
    _playedSeats[static_cast<std::size_t>(_played)] = static_cast<std::int8_t>(seat);
    _playedPoints[static_cast<std::size_t>(_played++)] = static_cast<std::int8_t>(points);
}

void OpenHand::Play(int points) {
    const auto seat = static_cast<std::size_t>(_toPlay);
    auto& held = _held[seat];
    auto& count = _count[seat];
    int at = 0;
    while (at < count && held[static_cast<std::size_t>(at)] != points)
        ++at;
    if (at == count)
        throw GameException("The seat does not hold a card of that strength");
    // The last card fills the gap, keeping the held cards in the first slots: 5, 9, 7 becomes 7, 9
    // after the 5 is played.
    held[static_cast<std::size_t>(at)] = held[static_cast<std::size_t>(count - 1)];
    --count;
    AddPlayed(_toPlay, points);
    if (_played == SEATS)
        FinishTrick();
    else
        _toPlay = static_cast<std::int8_t>(Seats::NextToPlay(_toPlay));
}

void OpenHand::FinishTrick() {
    std::array<int, SEATS> points{};
    std::array<int, SEATS> seats{};
    for (std::size_t i = 0; i < SEATS; ++i) {
        points[i] = _playedPoints[i];
        seats[i] = _playedSeats[i];
    }
    // Must come before the leader is chosen below, since NextLeader reads the winners with this
    // trick included.
    AddFinishedTrick(TrickRules::TrickWinner(points, seats));
    // The next trick fills the same slots from the start.
    _played = 0;
    std::array<int, 3> winners{};
    for (int i = 0; i < _tricks; ++i)
        winners[static_cast<std::size_t>(i)] = _trickWinners[static_cast<std::size_t>(i)];
    _toPlay = static_cast<std::int8_t>(TrickRules::NextLeader(
        std::span<const int>(winners.data(), static_cast<std::size_t>(_tricks)), _dealer));
}

// Both pairs play as one each, knowing every card: a pair wins if one of its moves wins
// whatever the other pair answers. Cards of equal strength are one move.
bool OpenHand::Solve(int pair) const {
    // Ends the search as soon as the hand is decided, even with cards still held.
    if (_winner != TrickRules::UNDECIDED)
        return _winner == pair;
    const auto seat = static_cast<std::size_t>(_toPlay);
    const bool ours = Seats::Pair(_toPlay) == pair;
    const auto& held = _held[seat];
    const int count = _count[seat];
    for (int i = 0; i < count; ++i) {
        const int points = held[static_cast<std::size_t>(i)];
        bool seen = false;
        for (int j = 0; j < i; ++j)
            seen = seen || held[static_cast<std::size_t>(j)] == points;
        // Holding 4, 4, 9, the second 4 is skipped and two positions are searched, not three.
        if (seen)
            continue;
        // Each move is played on a copy, so nothing has to be undone before the next one.
        OpenHand next = *this;
        next.Play(points);
        // One good move settles it for the side to play: on our turn a win returns true, on theirs
        // a loss for us returns false.
        if (next.Solve(pair) == ours)
            return ours;
    }
    // No move helped the side to play, so the result is the opposite: false on our turn, true on
    // theirs.
    return !ours;
}

}  // namespace truco
