#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Card.h"

namespace truco {

class Truco;

// The occupant of one seat: a name, the seat and a hand kept sorted by card Id (Clubs, Hearts,
// Spades, Diamonds, each from 4 up to 3). A person is a Human, a computer player an AI.
class Player {
  public:
    static constexpr int HAND_ELEVEN_UNDECIDED = -1;
    static constexpr int HAND_ELEVEN_RUN = 500;
    static constexpr int HAND_ELEVEN_PLAY = 600;
    // A stored hand text longer than this cannot be a hand: it is refused before it is read.
    static constexpr std::size_t MAX_HAND_TEXT = 256;

    Player(std::string name, int positionTable);
    virtual ~Player() = default;

    std::string Name;
    int PositionTable = 0;
    // The decision on a hand of eleven: -1 not yet, 500 run, 600 play.
    int AnswerHandEleven = HAND_ELEVEN_UNDECIDED;

    // Shown only in the player's text form; no rule changes it.
    int Points() const { return _points; }

    // The cards may be marked (trumps, face down) in place; only the player adds or removes them.
    std::span<const Card> Hand() const { return _hand; }
    std::span<Card> Hand() { return _hand; }

    virtual std::string ToString() const;

    // The card this player puts on the table, without taking it from the hand (the round does
    // that). A person chooses through Human::PlayCard(suit, value, game) instead, so a Human
    // gives no card here.
    virtual std::optional<Card> PlayCard(const Truco& game) = 0;

    // Takes the card into the hand, as this seat's card, at its place in Id order.
    void ReceiveCard(Card card);

    // Takes a hand in its stored text form, ["C4","D7","SQ"], card by card in the listed order.
    // A text that is not such an array (no brackets, an empty array, unquoted or blank-padded
    // pieces, far too long) raises GameException before any card is taken. A card text that does
    // not parse fails as the card's constructor does; the cards listed before it stay.
    void ReceiveCardMult(std::string_view cardsJson);

    // Takes the card with the same Id out of the hand; nothing happens if the hand has none.
    void RemoveCard(const Card& card);

    void ClearHand() { _hand.clear(); }

    // The text forms of the hand's cards, in hand order: the stored form of a hand online.
    std::vector<std::string> HandToString() const;

  protected:
    Player(const Player&) = default;
    Player& operator=(const Player&) = default;

  private:
    // Splits the stored text form into card texts (views into the text).
    static std::vector<std::string_view> JsonToList(std::string_view objJson);

    std::vector<Card> _hand;
    int _points = 0;
};

}  // namespace truco
