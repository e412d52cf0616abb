#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "model/Card.h"
#include "model/Status.h"

namespace truco {

class Truco;

// What one seat may know of a match, copied out of it: its own hand, the turned card, the cards
// on the table (a card another seat played face down shows only that it was played), how many
// cards each seat still holds, the calls, the scores of both pairs and, in a hand of eleven of
// its own pair, the partner's hand. It keeps no way back to the match, so a player that decides
// on a view cannot read another seat's cards by mistake.
class SeatView {
  public:
    // A card on the table. `Face` is absent when another seat played it face down.
    struct PlayedCard {
        int Seat = 0;
        int Points = 0;
        bool FaceDown = false;
        std::optional<Card> Face;
    };

    struct Trick {
        int Number = 0;
        std::vector<PlayedCard> Cards;
        bool Finished = false;
        // The winning seat of a finished trick, -1 for a drawn or unfinished one.
        int Winner = -1;
    };

    // Copies what `seat` may know of `game`, which must have a hand dealt.
    SeatView(const Truco& game, int seat);

    int Seat() const { return _seat; }
    int Partner() const;
    // The seat's cards, with their strength in this hand (trumps marked).
    std::span<const Card> Hand() const { return _hand; }
    const Card& TurnCard() const { return _turnCard; }
    bool CleanDeck() const { return _cleanDeck; }
    int Dealer() const { return _dealer; }
    // Hands dealt in the match so far.
    int HandNumber() const { return _handNumber; }

    // The tricks of the hand in order; the last one may still be in play.
    std::span<const Trick> Tricks() const { return _tricks; }
    // The trick in play (absent between tricks and after the last).
    const Trick* TrickInPlay() const;
    // Cards that a seat still holds.
    int CardsHeldBy(int seat) const { return _held[static_cast<std::size_t>(seat)]; }
    // Whether the seat has seen its partner's cards: both of a pair at 11 see each other's
    // hands before they decide on the hand of eleven.
    bool PartnerShown() const { return _partnerShown; }
    // The partner's cards when shown, else none.
    std::span<const Card> PartnerHand() const { return _partnerHand; }

    truco::Status Status() const { return _status; }
    // The seat due to play in the trick in play (during a call, the one who called first).
    int CurrentPlayer() const { return _currentPlayer; }
    int OwnScore() const { return _ownScore; }
    int OtherScore() const { return _otherScore; }
    // What the hand is worth now; while a call is answered, what running from it gives away.
    int Value() const { return _value; }
    // A call has been accepted in this hand: no more calls.
    bool IsTruco() const { return _isTruco; }
    bool IsHandEleven() const { return _handEleven; }
    bool IsHandIron() const { return _handIron; }
    // Whether this seat may call truco now.
    bool CanCall() const { return _canCall; }
    // While a call is answered: the seat that must answer, the seat that made the call or the
    // last raise, and whether the answerer's partner has already run from it.
    int WhoAnswers() const { return _whoAnswers; }
    int Caller() const { return _caller; }
    bool PartnerRan() const { return _partnerRan; }
    // Whether this seat may raise the call it answers (twelve cannot be raised).
    bool CanRaise() const;

  private:
    int _seat = 0;
    std::vector<Card> _hand;
    Card _turnCard;
    bool _cleanDeck = false;
    int _dealer = 0;
    int _handNumber = 0;
    std::vector<Trick> _tricks;
    std::array<int, 4> _held{};
    std::vector<Card> _partnerHand;
    bool _partnerShown = false;
    truco::Status _status = truco::Status::Starting;
    int _currentPlayer = 0;
    int _ownScore = 0;
    int _otherScore = 0;
    int _value = 1;
    bool _isTruco = false;
    bool _handEleven = false;
    bool _handIron = false;
    bool _canCall = false;
    int _whoAnswers = -1;
    int _caller = -1;
    bool _partnerRan = false;
};

}  // namespace truco
