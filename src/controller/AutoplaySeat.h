#pragma once

#include <string>

#include "model/AI.h"
#include "model/RandomMoves.h"
#include "model/SeatDecisions.h"

namespace truco {

// The device's own seat played by the computer opponent, for a device nobody sits at (tests,
// demos, load): the computer player decides on a copy of the local hand, and the card it picks
// is then played from the person's hand by the person's own rules. Should the computer's choice
// not be a legal move, a random legal one is made instead, so an unattended device never stops.
class AutoplaySeat final : public SeatDecisions {
  public:
    explicit AutoplaySeat(int seat, const std::string& name = "Autoplay");

    bool WantsToCall(Truco& game, int seat) override;
    Card ChooseCard(Truco& game, int seat) override;
    int Answer(Truco& game, int seat) override;
    void DecideHandEleven(Truco& game) override;

  private:
    // The computer player holds what the local person holds.
    void TakeTheHand(const Truco& game);

    AI _computer;
    RandomMoves _fallback;
};

}  // namespace truco
