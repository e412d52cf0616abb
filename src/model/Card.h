#pragma once

#include <string>
#include <string_view>

#include "model/Suit.h"

namespace truco {

// One card of the four French suits with the ten values of the game (4 5 6 7 Q J K A 2 3).
// Identity is fixed at construction; Points is the strength in the hand being played:
// ValueOfOrder - 4 when plain, 10 to 13 when its value is trump, -1 when played face down.
// Its text form, suit letter then value ("C4", "HA", "S3"), is how cards travel.
class Card {
  public:
    static constexpr int MIN_VALUE = 4;
    static constexpr int MAX_VALUE = 13;
    static constexpr int HIDDEN_POINTS = -1;
    // The Q: the clean deck of 24 cards has no 4 to 7.
    static constexpr int CLEAN_DECK_LOWEST = 8;
    // Diamonds', the weakest trump: no plain card reaches it.
    static constexpr int LOWEST_TRUMP_POINTS = 10;

    Card(int id, truco::Suit suit, int valueOfOrder, int points, int owner);

    // Parses the text form. Throws GameException for an unknown suit letter or a value outside
    // the game, std::invalid_argument for a value that is not a number at all.
    explicit Card(std::string_view cardString);
    Card(std::string_view cardString, int owner);

    int Id() const { return _id; }
    truco::Suit Suit() const { return _suit; }
    int ValueOfOrder() const { return _valueOfOrder; }
    int Points() const { return _points; }

    // Seat (0-3) holding or having played the card, -1 while it belongs to no player.
    int Owner = -1;
    bool Hidden = false;

    // The value the turned card makes trump: the next one up, the 3 wrapping to the lowest
    // value of the deck in play (4, or Q with the clean deck).
    static int TrumpValue(const Card& turnCard, bool typeDeckClean);

    // Whether this card's value is the trump value of the turned card, marked or not yet.
    bool HasTrumpValue(const Card& turnCard, bool typeDeckClean) const;

    // Raises Points to the suit's trump strength when this card has the trump value.
    void IsTrump(const Card& turnCard, bool typeDeckClean);

    // Whether IsTrump has raised the card to a trump's strength in the hand being played.
    bool IsMarkedTrump() const { return _points >= LOWEST_TRUMP_POINTS; }

    // Plays the card face down: it loses to every other card.
    void Hide();

    std::string ToString() const;

    // Orders by Id; a missing card raises GameException "The object is not a card".
    int CompareTo(const Card* obj) const;

    static truco::Suit StringToSuit(std::string_view suit);
    static int StringToValueCard(std::string_view value);
    static std::string ValueCardToString(int valueCard);

    // The Id a card of this suit and value has in a deck, 0 for a card of no suit.
    static int IdOf(truco::Suit suit, int valueOfOrder);
    // The Points a card of this suit gets when its value is trump.
    static int TrumpPoints(truco::Suit suit);
    // The suit letter of the text form, empty for NotDefine.
    static std::string_view SuitLetter(truco::Suit suit);

    friend bool operator==(const Card& a, const Card& b) { return a._id == b._id; }
    friend bool operator<(const Card& a, const Card& b) { return a._id < b._id; }

  private:
    int _id = 0;
    truco::Suit _suit = truco::Suit::NotDefine;
    int _valueOfOrder = 0;
    int _points = 0;
};

}  // namespace truco
