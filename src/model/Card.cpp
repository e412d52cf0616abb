/*
 * Converts cards between text and numbers and works out their strength in a hand. A parsed card
 * starts with plain Points and the Id it has in a deck; IsTrump later replaces the Points when the
 * turned card makes its value trump, and Hide drops them below every other strength. Suit, value
 * and Id stay the same throughout, so comparing by Id is unaffected by trumps or hiding.
 */
#include "model/Card.h"

#include <charconv>
#include <stdexcept>

#include "model/GameException.h"

namespace truco {
namespace {

// A letter's position plus 8 is its ValueOfOrder: A is at index 3, so 11.
constexpr std::string_view LETTER_VALUES = "QJKA23";  // ValueOfOrder 8 to 13

// Upper case for ASCII only: card texts come from other devices and may hold any byte.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int ParseDecimal(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Tested before the general check so that a number too large for int is reported as a wrong
    // value, not as text that is no number.
    if (error == std::errc::result_out_of_range) {
        // A number, only far outside the values of the game.
        throw GameException("Invalid value of card. Method: StringToValue");
    }
    // The end test rejects trailing characters, as in "7x". The message quotes at most 16
    // characters, however long the text is.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("Card value is not a number: \"" +
                                    std::string(text.substr(0, 16)) + "\"");
    }
    return number;
}

}  // namespace

Card::Card(int id, truco::Suit suit, int valueOfOrder, int points, int owner)
    : Owner(owner), _id(id), _suit(suit), _valueOfOrder(valueOfOrder), _points(points) {}

Card::Card(std::string_view cardString) {
    // Parsed first: it throws on empty text, so substr(1) afterwards always has a valid start.
    // "HA" gives Hearts, value 11, 7 Points and Id 18.
    _suit = StringToSuit(cardString);
    _valueOfOrder = StringToValueCard(cardString.substr(1));
    _points = _valueOfOrder - MIN_VALUE;
    _id = IdOf(_suit, _valueOfOrder);
}

Card::Card(std::string_view cardString, int owner) : Card(cardString) {
    Owner = owner;
}

int Card::TrumpValue(const Card& turnCard, bool typeDeckClean) {
    // A turned A (11) makes the 2s (12) trump; a turned 3 gives 14, past the top, and wraps round.
    const int next = turnCard.ValueOfOrder() + 1;
    if (next <= MAX_VALUE)
        return next;
    return typeDeckClean ? CLEAN_DECK_LOWEST : MIN_VALUE;
}

bool Card::HasTrumpValue(const Card& turnCard, bool typeDeckClean) const {
    // A card without a suit is ruled out, as TrumpPoints would give it 0.
    return _suit != truco::Suit::NotDefine && _valueOfOrder == TrumpValue(turnCard, typeDeckClean);
}

// Sets the Points rather than adding to them, so repeated calls are harmless. Call it before Hide:
// Hidden is not looked at here, and a later call would give a face-down trump its strength back.
void Card::IsTrump(const Card& turnCard, bool typeDeckClean) {
    if (HasTrumpValue(turnCard, typeDeckClean))
        _points = TrumpPoints(_suit);
}

void Card::Hide() {
    // A plain 4 has 0 Points, so -1 lies below every face-up card; two hidden cards tie.
    _points = HIDDEN_POINTS;
    Hidden = true;
}

std::string Card::ToString() const {
    std::string text(SuitLetter(_suit));
    // Values outside 8 to 13 are written as decimals instead of indexing the letters out of
    // bounds.
    if (_valueOfOrder >= 8 && _valueOfOrder <= MAX_VALUE) {
        text += LETTER_VALUES[static_cast<std::size_t>(_valueOfOrder - 8)];
    } else {
        text += std::to_string(_valueOfOrder);
    }
    return text;
}

int Card::CompareTo(const Card* obj) const {
    if (obj == nullptr)
        throw GameException("The object is not a card");
    // Yields -1, 0 or 1 without subtracting the Ids, so it cannot overflow.
    return (_id > obj->_id) - (_id < obj->_id);
}

// Looks at the first character only and accepts capitals only, unlike the value, whose letters may
// be lower case.
truco::Suit Card::StringToSuit(std::string_view suit) {
    if (!suit.empty()) {
        switch (suit.front()) {
            case 'C':
                return truco::Suit::Clubs;
            case 'D':
                return truco::Suit::Diamonds;
            case 'H':
                return truco::Suit::Hearts;
            case 'S':
                return truco::Suit::Spades;
            default:
                break;
        }
    }
    throw GameException("Invalid Suit! Method: StringToSuit");
}

int Card::StringToValueCard(std::string_view value) {
    if (value.size() == 1) {
        // Letters are tried before digits because "2" and "3" stand for 12 and 13 here, not for
        // their own numbers.
        const auto letter = LETTER_VALUES.find(AsciiUpper(value.front()));
        if (letter != std::string_view::npos)
            return 8 + static_cast<int>(letter);
    }
    const int number = ParseDecimal(value);
    // Decimals cover 4 to 7 only: "10" is refused, although 10 is the value of K.
    if (number < MIN_VALUE || number > 7)
        throw GameException("Invalid value of card. Method: StringToValue");
    return number;
}

std::string Card::ValueCardToString(int valueCard) {
    if (valueCard <= 7)
        return std::to_string(valueCard);
    if (valueCard <= MAX_VALUE)
        return std::string(1, LETTER_VALUES[static_cast<std::size_t>(valueCard - 8)]);
    throw GameException("Card: Error in method ValueOfCardToString");
}

// Each suit fills a block of ten: Clubs 1 to 10, Hearts 11 to 20, Spades 21 to 30, Diamonds 31 to
// 40. That leaves 0 free for no suit.
int Card::IdOf(truco::Suit suit, int valueOfOrder) {
    switch (suit) {
        case truco::Suit::Clubs:
            return valueOfOrder - 3;
        case truco::Suit::Hearts:
            return valueOfOrder + 7;
        case truco::Suit::Spades:
            return valueOfOrder + 17;
        case truco::Suit::Diamonds:
            return valueOfOrder + 27;
        case truco::Suit::NotDefine:
            break;
    }
    return 0;
}

// Trumps run from 10 to 13, above the 9 of a plain 3, and no two suits share a strength, so two
// trumps never tie.
int Card::TrumpPoints(truco::Suit suit) {
    switch (suit) {
        case truco::Suit::Clubs:
            return 13;
        case truco::Suit::Hearts:
            return 12;
        case truco::Suit::Spades:
            return 11;
        case truco::Suit::Diamonds:
            return LOWEST_TRUMP_POINTS;
        case truco::Suit::NotDefine:
            break;
    }
    return 0;
}

std::string_view Card::SuitLetter(truco::Suit suit) {
    switch (suit) {
        case truco::Suit::Clubs:
            return "C";
        case truco::Suit::Hearts:
            return "H";
        case truco::Suit::Spades:
            return "S";
        case truco::Suit::Diamonds:
            return "D";
        case truco::Suit::NotDefine:
            break;
    }
    return "";
}

}  // namespace truco
