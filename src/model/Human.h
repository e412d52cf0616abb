#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/Player.h"

namespace truco {

// A person at the table: the local player in single play, and every seat online. Its decisions
// are posted into it by the table's buttons and read by the match drivers.
class Human : public Player {
  public:
    static constexpr int ANSWER_NONE = -1;
    static constexpr int ANSWER_RUN = 0;
    static constexpr int ANSWER_ACCEPT = 1;
    static constexpr int ANSWER_RAISE = 2;

    Human(std::string name, int positionTable);

    // The answer to a call waiting for this person: -1 none yet, 0 run, 1 accept, 2 raise.
    int AnswerTruco = ANSWER_NONE;
    // The call button was pressed during this person's turn and the driver has not acted yet.
    bool RequesTruco = false;

    // A person plays through the other overload.
    std::optional<Card> PlayCard(const Truco& game) override;

    // Finds the first card of the hand with this suit letter (any case) and value text, marks it
    // as trump if the turned card makes it one, and returns it. The card stays in the hand until
    // the round receives it. A card not in the hand raises GameException.
    Card PlayCard(std::string_view suit, std::string_view value, const Truco& game);

    void ResetRequestAndAnswer();

  private:
    void ValidatePlay(int choosen, const Truco& game) const;
};

}  // namespace truco
