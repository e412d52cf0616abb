#pragma once

#include <array>
#include <span>
#include <string>

#include "model/Card.h"
#include "model/GameMode.h"
#include "model/Status.h"

namespace truco {

class Truco;

// One trick of a hand (the game calls it a round): the four cards in play order, whose turn it
// is, who won it, and the bookkeeping of a call of truco answered during it.
class Round {
  public:
    static constexpr int CARDS_IN_ROUND = 4;
    static constexpr int NO_WINNER = -1;

    Round(int number, int currentPlayer, GameMode mode, int positionPlayerLocal);

    // 1, 2 or 3: the round's place in the hand.
    int Number() const { return _number; }
    GameMode Mode() const { return _mode; }
    // The cards played into the round, in play order.
    std::span<const Card> Cards() const { return {_cards.data(), _count}; }

    // Starting when made, Playing once a card is on it, Finish once the fourth card is.
    truco::Status Status = truco::Status::Starting;
    // The seat whose turn it is; during a call, the caller.
    int CurrentPlayer = 0;
    // The seat that must answer the call now.
    int WhoAnswer = 0;
    // How many of the challenged pair have run from the current call.
    int BothWasAnswered = 0;
    int BlueRoundScore = 0;
    int RedRoundScore = 0;
    bool Draw = false;
    // The local person's seat (0 in single play): decides which seats are Blue online.
    int LocalPlayer = 0;

    // Puts a played card on the round, takes it from its owner's hand and passes the turn; the
    // fourth card finishes the round and names its winner. A fifth card is ignored.
    void ReceiveCards(const Card& card, Truco& game);

    // The seat that won the finished round, or -1 for a drawn or unfinished one. Partners
    // sharing the top card win for the one who played first. Credits the winning pair.
    int Winner();

    // The caller is CurrentPlayer; the next seat in play order must answer.
    int WhoAnswerTheChanllenge();
    // The answerer ran: the partner answers the same call.
    void WhoNextAnswerTheChallenge();
    // The answerer raised: the other pair answers the higher call.
    void WhoNextAnswerBackTheChallenge();

    std::string ToString() const;

  private:
    void UpdateCurrentPlayer();
    void CreditPair(int seat);

    std::array<Card, CARDS_IN_ROUND> _cards;
    std::size_t _count = 0;
    int _number = 0;
    GameMode _mode = GameMode::NotDefined;
};

}  // namespace truco
