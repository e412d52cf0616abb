#pragma once

#include <array>
#include <cstdint>

#include "model/ExpertAI.h"
#include "model/SeatDecisions.h"

namespace truco {

// The expert player at some seats of a match that MatchStepper drives; the other seats are
// decided by another SeatDecisions. Each decision of an expert seat is made on that seat's
// SeatView alone.
class ExpertSeats : public SeatDecisions {
  public:
    ExpertSeats(std::uint64_t seed, std::array<bool, 4> expertAt, SeatDecisions& others,
                ExpertAI::Settings settings = {});

    bool IsExpert(int seat) const { return _expertAt[static_cast<std::size_t>(seat)]; }

    // The other decisions say when the match may step (the table waits for its animations).
    bool MayStep(const Truco& game) override;
    void Shuffle(Truco& game) override;
    bool WantsToCall(Truco& game, int seat) override;
    Card ChooseCard(Truco& game, int seat) override;
    int Answer(Truco& game, int seat) override;
    // The expert's seats of the pair at 11 decide first; the others' seats are left to them.
    void DecideHandEleven(Truco& game) override;

  private:
    ExpertAI _expert;
    std::array<bool, 4> _expertAt;
    SeatDecisions& _others;
};

}  // namespace truco
