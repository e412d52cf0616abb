#pragma once

#include "model/Human.h"
#include "model/Player.h"

namespace truco {

// What a seat says at the table, as the code its speech balloon shows: an answer to a call, a
// call, or a decision on a hand of eleven. The answers and the decisions keep the codes the
// players record them with.
class Speech {
  public:
    static constexpr int RUN = Human::ANSWER_RUN;
    static constexpr int ACCEPT = Human::ANSWER_ACCEPT;
    static constexpr int RAISE = Human::ANSWER_RAISE;
    static constexpr int CALL = 100;
    static constexpr int RUN_HAND_ELEVEN = Player::HAND_ELEVEN_RUN;
    static constexpr int PLAY_HAND_ELEVEN = Player::HAND_ELEVEN_PLAY;
};

}  // namespace truco
