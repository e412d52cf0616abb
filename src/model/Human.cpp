/*
 * Turns a person's choice, given as suit and value texts, into a card of the hand. The overload
 * without texts yields no card, so a driver cannot get a move from it. The other searches the
 * hand, throws when nothing matches, and marks the card found against the turned card.
 */
#include "model/Human.h"

#include <utility>

#include "model/GameException.h"
#include "model/Truco.h"
#include "text/Translate.h"

namespace truco {
namespace {

// Changes only a to z, whatever the locale; other bytes pass through.
std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace

Human::Human(std::string name, int positionTable) : Player(std::move(name), positionTable) {}

std::optional<Card> Human::PlayCard(const Truco& /*game*/) {
    return std::nullopt;
}

Card Human::PlayCard(std::string_view suit, std::string_view value, const Truco& game) {
    const std::string suitText = AsciiUpper(suit);
    const truco::Suit wanted = Card::StringToSuit(suitText);
    const int valueOfOrder = Card::StringToValueCard(value);

    auto hand = Hand();
    int choosen = -1;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        if (hand[i].Suit() == wanted && hand[i].ValueOfOrder() == valueOfOrder) {
            // With equal cards in the hand, the lowest index wins.
            choosen = static_cast<int>(i);
            break;
        }
    }
    if (choosen < 0) {
        throw GameException(Translate::MsgEx17() + "choosen -1: suit: " + suitText + " value: " +
                            std::string(value) + " converted: " + std::to_string(valueOfOrder));
    }
    if (game.Status == truco::Status::Playing)
        ValidatePlay(choosen, game);

    Card& card = hand[static_cast<std::size_t>(choosen)];
    // Called for its effect on the card, and before the return, so that the copy handed back
    // carries the mark.
    card.IsTrump(game.TurnCard(), game.TypeDeckClean());
    return card;
}

void Human::ResetRequestAndAnswer() {
    AnswerTruco = ANSWER_NONE;
    RequesTruco = false;
}

void Human::ValidatePlay(int choosen, const Truco& /*game*/) const {
    if (choosen < 0 || static_cast<std::size_t>(choosen) >= Hand().size())
        throw GameException(Translate::MsgEx11());
}

}  // namespace truco
