#include "model/Player.h"

#include <algorithm>
#include <utility>

#include "model/GameException.h"
#include "model/Truco.h"

namespace truco {
namespace {

// Far more card texts than a deck holds cannot be a hand.
constexpr std::size_t MAX_CARDS_IN_TEXT = Deck::FULL_DECK;

[[noreturn]] void MalformedHand(std::string_view why) {
    throw GameException("Invalid hand received: " + std::string(why));
}

}  // namespace

Player::Player(std::string name, int positionTable)
    : Name(std::move(name)), PositionTable(positionTable) {
    _hand.reserve(Truco::CARD_PER_PLAYER);
}

std::string Player::ToString() const {
    return Name + " ....... " + std::to_string(_points) + " pts";
}

void Player::ReceiveCard(Card card) {
    card.Owner = PositionTable;
    const auto place = std::upper_bound(_hand.begin(), _hand.end(), card);
    _hand.insert(place, card);
}

void Player::ReceiveCardMult(std::string_view cardsJson) {
    for (const std::string_view text : JsonToList(cardsJson))
        ReceiveCard(Card(text));
}

void Player::RemoveCard(const Card& card) {
    const auto found = std::find(_hand.begin(), _hand.end(), card);
    if (found != _hand.end())
        _hand.erase(found);
}

std::vector<std::string> Player::HandToString() const {
    std::vector<std::string> texts;
    texts.reserve(_hand.size());
    for (const Card& card : _hand)
        texts.push_back(card.ToString());
    return texts;
}

// The stored form is a compact array of quoted card texts, read by characters: brackets off,
// split at commas, quotes off. Whatever else arrives is refused whole, before any card is
// taken, so a damaged record never leaves half a hand behind it.
std::vector<std::string_view> Player::JsonToList(std::string_view objJson) {
    if (objJson.size() > MAX_HAND_TEXT)
        MalformedHand("the text is too long");
    if (objJson.size() < 2 || objJson.front() != '[' || objJson.back() != ']')
        MalformedHand("not a bracketed list");
    const std::string_view inside = objJson.substr(1, objJson.size() - 2);
    if (inside.empty())
        MalformedHand("no cards");

    std::vector<std::string_view> texts;
    texts.reserve(Truco::CARD_PER_PLAYER);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = inside.find(',', start);
        const std::string_view piece = inside.substr(start, comma - start);
        if (piece.size() < 2 || piece.front() != '"' || piece.back() != '"')
            MalformedHand("a card text is not quoted");
        if (texts.size() == MAX_CARDS_IN_TEXT)
            MalformedHand("too many cards");
        texts.push_back(piece.substr(1, piece.size() - 2));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return texts;
}

}  // namespace truco
