#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/Card.h"
#include "model/RandomEngine.h"

namespace truco {

class OpenHand;
class SeatView;
class Truco;

// The strong computer player. It decides only on what its seat may know (a SeatView): for
// every decision it deals the unseen cards many times in ways that agree with what it has
// seen, weighing each deal by how likely the cards played and the calls made make it, plays
// each deal out
// with every card face up, and takes the move with the best chance of winning the match (not
// the hand: the points a hand gives are weighed by the score they lead to).
class ExpertAI {
  public:
    struct Settings {
        // Deals of the unseen cards looked at for one decision.
        int Deals = 96;
    };

    // `seed` starts the player's own random source, so that its thinking draws nothing from the
    // game's and a seeded match replays.
    explicit ExpertAI(std::uint64_t seed);
    ExpertAI(std::uint64_t seed, Settings settings);

    // Whether to call truco now (asked only when the seat may call).
    bool WantsToCall(const SeatView& view);
    // The card to play, from the seat's hand, with its strength in the hand.
    Card ChooseCard(const SeatView& view);
    // The answer to the call the seat must answer: 0 run, 1 accept, 2 raise.
    int Answer(const SeatView& view);
    // The seat's decision on its pair's hand of eleven: 600 play or 500 run.
    int DecideHandEleven(const SeatView& view);

  private:
    // One way the unseen cards may lie: the strengths every seat holds, and its weight.
    struct Deal {
        std::array<std::vector<int>, 4> Held;
        double Weight = 1.0;
    };

    std::vector<Deal> DealUnseen(const SeatView& view);
    OpenHand Position(const SeatView& view, const Deal& deal) const;
    double CallLikelihood(const SeatView& view, const Deal& deal) const;
    double PlayLikelihood(const SeatView& view, const Deal& deal) const;
    double AcceptChance(const SeatView& view, const Deal& deal, int seat) const;
    int Strength(const SeatView& view, const Deal& deal, int seat) const;

    Settings _settings;
    RandomEngine _random;
};

}  // namespace truco
