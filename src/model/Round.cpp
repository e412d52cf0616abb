/*
 * Collects four cards into a trick, passing the turn after each of the first three and settling
 * the result on the fourth. Winner() compares points, then CreditPair() turns the winning seat
 * into a Blue or Red score according to the game mode. The WhoAnswer methods move a separate
 * answering seat and leave CurrentPlayer on the caller.
 */
#include "model/Round.h"

#include <algorithm>

#include "model/Seats.h"
#include "model/Truco.h"

namespace truco {
namespace {

Card NoCard() {
    return Card(0, truco::Suit::NotDefine, 0, 0, -1);
}

}  // namespace

Round::Round(int number, int currentPlayer, GameMode mode, int positionPlayerLocal)
    : CurrentPlayer(currentPlayer),
      LocalPlayer(positionPlayerLocal),
      _cards{NoCard(), NoCard(), NoCard(), NoCard()},
      _number(number),
      _mode(mode) {}

void Round::ReceiveCards(const Card& card, Truco& game) {
    if (_count == CARDS_IN_ROUND)
        return;
    _cards[_count++] = card;
    game.RemoveCardPlayer(card.Owner, card);
    if (_count == CARDS_IN_ROUND) {
        // Status must change first, because Winner() returns NO_WINNER for anything but a finished
        // round.
        Status = truco::Status::Finish;
        Winner();
        return;
    }
    Status = truco::Status::Playing;
    UpdateCurrentPlayer();
}

int Round::Winner() {
    if (Status != truco::Status::Finish)
        return NO_WINNER;

    const auto cards = Cards();
    int top = cards.front().Points();
    for (const Card& card : cards)
        top = std::max(top, card.Points());

    int first = NO_WINNER;
    int tied = 0;
    // Two top cards at seats 1 and 3 keep the win for whichever came first; at seats 1 and 2 they
    // draw, as do three equal tops.
    bool partnersOnly = true;
    for (const Card& card : cards) {
        if (card.Points() != top)
            continue;
        if (tied == 0)
            first = card.Owner;
        else if (!Seats::ArePartners(first, card.Owner) || card.Owner == first)
            partnersOnly = false;
        ++tied;
    }
    if (tied > 2 || !partnersOnly) {
        Draw = true;
        return NO_WINNER;
    }
    CreditPair(first);
    return first;
}

void Round::CreditPair(int seat) {
    bool blue = false;
    if (_mode == GameMode::Single)
        blue = Seats::Pair(seat) == 0;
    else if (_mode == GameMode::Multiplayer)
        blue = Seats::ArePartners(seat, LocalPlayer);
    else
        return;
    // Assigned rather than added, so asking Winner() again does not inflate the score.
    if (blue)
        BlueRoundScore = 1;
    else
        RedRoundScore = 1;
}

int Round::WhoAnswerTheChanllenge() {
    WhoAnswer = Seats::NextToPlay(CurrentPlayer);
    return WhoAnswer;
}

void Round::WhoNextAnswerTheChallenge() {
    WhoAnswer = Seats::Partner(WhoAnswer);
}

void Round::WhoNextAnswerBackTheChallenge() {
    // If seat 2 calls and seat 1 raises, seat 2 answers; if seat 3 raises instead, seat 0 does.
    WhoAnswer = (WhoAnswer + 1) % Seats::COUNT;
}

std::string Round::ToString() const {
    std::string text = "Round #" + std::to_string(_number) + ": ";
    for (const Card& card : Cards())
        text += card.ToString() + "(" + std::to_string(card.Owner) + ") ";
    return text;
}

void Round::UpdateCurrentPlayer() {
    CurrentPlayer = Seats::NextToPlay(CurrentPlayer);
}

}  // namespace truco
