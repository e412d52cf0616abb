/*
 * Builds a snapshot of the match for one seat, entirely in the constructor; the accessors then
 * read only the copied members. Hands and tricks are filtered while copying, so other seats' hands
 * are reduced to counts unless the partner's is due to be shown. Later changes in the match do not
 * reach an existing view, so a fresh one is needed for each decision.
 */
#include "model/SeatView.h"

#include "model/GameException.h"
#include "model/Round.h"
#include "model/Seats.h"
#include "model/Stake.h"
#include "model/TrickRules.h"
#include "model/Truco.h"

namespace truco {
namespace {

// Takes the card by value, so marking trumps here leaves the match's own card untouched.
Card Marked(Card card, const Card& turnCard, bool cleanDeck) {
    card.IsTrump(turnCard, cleanDeck);
    return card;
}

// Blue is seats 0 and 2 in single play and the local person's pair online.
bool IsBlue(const Truco& game, int seat) {
    if (game.Mode == GameMode::Multiplayer)
        return Seats::ArePartners(seat, game.MyPositionMulti());
    return Seats::Pair(seat) == 0;
}

}  // namespace

SeatView::SeatView(const Truco& game, int seat)
    : _seat(seat),
      _turnCard(game.TurnCard()),
      _cleanDeck(game.TypeDeckClean()),
      _dealer(game.WhoShuffle()),
      _handNumber(game.Matches()),
      _status(game.Status),
      _value(game.ValueMatch),
      _isTruco(game.IsTruco),
      _handEleven(game.IsHandEleven()),
      _handIron(game.IsHandIron()) {
    // Checked before the seat is used to look up a player or index anything.
    if (!Seats::IsSeat(seat))
        throw GameException("No seat " + std::to_string(seat) + " to see the match from");

    for (const Card& card : game.PlayerAtSeat(seat).Hand())
        _hand.push_back(Marked(card, _turnCard, _cleanDeck));
    for (int other = 0; other < Seats::COUNT; ++other) {
        _held[static_cast<std::size_t>(other)] =
            static_cast<int>(game.PlayerAtSeat(other).Hand().size());
    }

    const bool blue = IsBlue(game, seat);
    _ownScore = blue ? game.TeamBlue() : game.TeamRed();
    _otherScore = blue ? game.TeamRed() : game.TeamBlue();
    // A hand of eleven may belong to the other pair, so this pair's own score must be 11 too.
    _partnerShown = _handEleven && _ownScore == Truco::HAND_ELEVEN_SCORE;
    if (_partnerShown) {
        for (const Card& card : game.PlayerAtSeat(Partner()).Hand())
            _partnerHand.push_back(Marked(card, _turnCard, _cleanDeck));
    }

    for (const Round& round : game.Rounds) {
        Trick trick;
        trick.Number = round.Number();
        std::vector<int> points;
        std::vector<int> seats;
        for (const Card& card : round.Cards()) {
            PlayedCard played{card.Owner, card.Points(), card.Hidden, std::nullopt};
            // Points are copied even for a hidden card, but its face goes only to the seat that
            // played it.
            if (!card.Hidden || card.Owner == seat)
                played.Face = card;
            trick.Cards.push_back(played);
            points.push_back(card.Points());
            seats.push_back(card.Owner);
        }
        trick.Finished = round.Status == truco::Status::Finish;
        if (trick.Finished) {
            // Worked out from the copied points and seats, since Round::Winner() is not const and
            // also writes scores.
            const int winner = TrickRules::TrickWinner(points, seats);
            trick.Winner = winner == TrickRules::DRAWN ? -1 : winner;
        }
        _tricks.push_back(std::move(trick));
    }

    if (game.HasRoundInPlay()) {
        const Round& round = game.RoundInPlay();
        _currentPlayer = round.CurrentPlayer;
        if (_status == truco::Status::Answering) {
            _whoAnswers = round.WhoAnswer;
            _partnerRan = round.BothWasAnswered == 1;
            // Once one answerer has run, WhoAnswer is the partner, so this steps back across the
            // table. Seat 2 calls at value 1, seat 1 runs, seat 3 answers: Partner(3) is 1, and (1
            // + 1) % 4 gives caller 2. If seat 1 raises instead, seat 2 answers at a higher value
            // and NextToPlay(2) gives caller 1.
            const int firstAnswerer = _partnerRan ? Seats::Partner(_whoAnswers) : _whoAnswers;
            // The first call is made by the seat before the first answerer in play order; a
            // raise by the seat after it, the one who answered the call before.
            _caller =
                _value == 1 ? (firstAnswerer + 1) % Seats::COUNT : Seats::NextToPlay(firstAnswerer);
        }
        _canCall = game.CanCallTruco() && round.CurrentPlayer == seat;
    }
}

int SeatView::Partner() const {
    return Seats::Partner(_seat);
}

const SeatView::Trick* SeatView::TrickInPlay() const {
    if (_tricks.empty() || _tricks.back().Finished)
        return nullptr;
    return &_tricks.back();
}

bool SeatView::CanRaise() const {
    // The value is still the one before the pending call: 6 allows a raise to twelve, while 9
    // means twelve is already being asked.
    return _status == truco::Status::Answering && Stake::CanRaise(_value);
}

}  // namespace truco
