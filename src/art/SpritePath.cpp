/*
 * Builds slash-separated picture paths and takes them apart again. Face and InDeck write a card's
 * path, PictureName and ParseFace undo them, so the blank and the slash must stay the same on both
 * sides.
 */
#include "art/SpritePath.h"

#include <array>
#include <charconv>

#include "model/Card.h"

namespace truco::art {
namespace {

// The suits ParseFace accepts. NotDefine is left out, so "NotDefine 5" is refused although Face
// can write it.
constexpr std::array SUITS = {Suit::Clubs, Suit::Diamonds, Suit::Spades, Suit::Hearts};

}  // namespace

std::string_view SpritePath::SuitName(Suit suit) {
    switch (suit) {
        case Suit::Clubs:
            return "Clubs";
        case Suit::Diamonds:
            return "Diamonds";
        case Suit::Spades:
            return "Spades";
        case Suit::Hearts:
            return "Hearts";
        case Suit::NotDefine:
            break;
    }
    return "NotDefine";
}

std::string SpritePath::Face(Suit suit, int valueOfOrder) {
    return std::string(SuitName(suit)) + " " + std::to_string(valueOfOrder);
}

std::optional<SpritePath::FaceName> SpritePath::ParseFace(std::string_view picture) {
    const auto blank = picture.find(' ');
    if (blank == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view number = picture.substr(blank + 1);
    int order = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), order);
    // The empty test must come before front(). Refusing a leading zero keeps "Clubs 08" from
    // becoming a second name for "Clubs 8", and since from_chars stops at the first non-digit,
    // comparing end rejects "Clubs 8x".
    if (number.empty() || number.front() == '0' || error != std::errc() ||
        end != number.data() + number.size() || order < Card::MIN_VALUE ||
        order > Card::MAX_VALUE) {
        return std::nullopt;
    }
    for (const Suit suit : SUITS) {
        if (picture.substr(0, blank) == SuitName(suit)) {
            return FaceName{suit, order};
        }
    }
    return std::nullopt;
}

std::string SpritePath::InDeck(std::string_view deck, std::string_view picture) {
    std::string path(DECKS);
    path += '/';
    path += deck;
    path += '/';
    path += picture;
    return path;
}

std::string SpritePath::Avatar(std::string_view name) {
    std::string path(CHARACTERS);
    path += '/';
    path += name;
    return path;
}

// Returns a view into path, so the caller's text must outlive the result. A path without a slash
// comes back whole.
std::string_view SpritePath::PictureName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace truco::art
