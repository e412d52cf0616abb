#pragma once

namespace truco {

// Where the decision of the pair at 11 on a hand of eleven stands (Truco::DecideHandEleven).
enum class HandElevenOutcome {
    Pending = 0,  // neither has said play and not both have said run
    Play = 1,     // one of them said play: the hand is worth 3
    Run = 2,      // both ran: the other pair scored 1 point
};

}  // namespace truco
