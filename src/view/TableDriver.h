#pragma once

namespace truco {

class Truco;

// What the table's buttons need from the match driver of their scene (the single-player or the
// multiplayer one): the match, and the pause that shows a hand-of-eleven decision.
class TableDriver {
  public:
    virtual ~TableDriver() = default;

    // The match being played, or nullptr before there is one.
    virtual Truco* CurrentGame() = 0;
    virtual void WaitRequestOrAnswer(float waitTime) = 0;
};

}  // namespace truco
