#pragma once

#include <array>
#include <cstdint>

namespace truco {

// The rest of a hand with every card face up, reduced to what decides it: the strengths
// (Points) each seat holds, the trick in play and the winners of the tricks already played.
// The expert player solves it once for each way the unseen cards may lie.
class OpenHand {
  public:
    static constexpr int SEATS = 4;
    static constexpr int MAX_HELD = 3;

    explicit OpenHand(int dealer);

    // Deal-time setup: a card of the given strength in a seat's hand.
    void Give(int seat, int points);
    // A finished trick of the hand, won by `winner` (or -1 for a drawn one).
    void AddFinishedTrick(int winner);
    // A card already on the trick in play.
    void AddPlayed(int seat, int points);
    // Who plays next; set once the position is laid out.
    void SetToPlay(int seat) { _toPlay = static_cast<std::int8_t>(seat); }

    int ToPlay() const { return _toPlay; }
    int Held(int seat) const { return _count[static_cast<std::size_t>(seat)]; }
    int HeldPoints(int seat, int i) const {
        return _held[static_cast<std::size_t>(seat)][static_cast<std::size_t>(i)];
    }
    // The pair that has won the hand (0 or 1), or TrickRules::UNDECIDED.
    int Winner() const { return _winner; }

    // The seat due plays its card of this strength: the trick, and the hand, go on.
    void Play(int points);

    // Whether `pair` wins the hand when every seat plays its best from here.
    bool Solve(int pair) const;

  private:
    void FinishTrick();

    std::array<std::array<std::int8_t, MAX_HELD>, SEATS> _held{};
    std::array<std::int8_t, SEATS> _count{};
    std::array<std::int8_t, 3> _trickWinners{};
    std::array<std::int8_t, SEATS> _playedPoints{};
    std::array<std::int8_t, SEATS> _playedSeats{};
    std::int8_t _tricks = 0;
    std::int8_t _played = 0;
    std::int8_t _toPlay = 0;
    std::int8_t _dealer = 0;
    std::int8_t _winner = -2;
};

}  // namespace truco
