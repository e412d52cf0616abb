/*
 * Turns a sprite path into a picture by cutting it at its first slash: the group in front picks a
 * painter, and the rest names a picture inside that group. Generate draws on each call, while
 * Knows only looks the path up in the list that AllPaths builds once, on first use. Drawing and
 * listing are written separately, so a new group or deck item has to be added on both sides;
 * otherwise a path could be drawable yet unknown, or listed yet answered with nullopt.
 */
#include "art/ArtLibrary.h"

#include <algorithm>

#include "art/AchievementPainter.h"
#include "art/AvatarLook.h"
#include "art/AvatarPainter.h"
#include "art/CardPainter.h"
#include "art/DeckStyle.h"
#include "art/IconPainter.h"
#include "art/SpritePath.h"
#include "art/TreasurePainter.h"
#include "model/Card.h"

namespace truco::art {
namespace {

constexpr Suit kSuits[] = {Suit::Clubs, Suit::Diamonds, Suit::Spades, Suit::Hearts};

bool SoldColour(const DeckStyle& style, std::string_view colour) {
    return std::find(style.colors.begin(), style.colors.end(), colour) != style.colors.end();
}

// "Decks/<deck>/<Suit> <order>", "Decks/<deck>/<Colour>" or "Decks/<deck>/<deck><Colour>".
std::optional<Canvas> DeckPicture(std::string_view rest) {
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto style = DeckStyle::Named(rest.substr(0, slash));
    if (!style) {
        return std::nullopt;
    }
    const std::string_view item = rest.substr(slash + 1);
    // A space marks a card face: "Cards0/Clubs 8" leaves the item "Clubs 8". Such an item never
    // reaches the colour checks below, so a deck colour has to be a single word.
    if (item.find(' ') != std::string_view::npos) {
        if (const auto face = SpritePath::ParseFace(item)) {
            return CardPainter::Face(*style, face->suit, face->valueOfOrder);
        }
        return std::nullopt;
    }
    if (SoldColour(*style, item)) {
        return CardPainter::Back(*style, item);
    }
    // The prefix test must come first: it guarantees the item is at least as long as the deck
    // name, and substr throws when its start lies past the end.
    if (item.starts_with(style->name) && SoldColour(*style, item.substr(style->name.size()))) {
        return CardPainter::Preview(*style, item.substr(style->name.size()));
    }
    return std::nullopt;
}

std::optional<Canvas> Picture(std::string_view path) {
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view group = path.substr(0, slash);
    const std::string_view rest = path.substr(slash + 1);
    if (group == SpritePath::DECKS) {
        return DeckPicture(rest);
    }
    if (group == SpritePath::CHARACTERS) {
        if (const auto look = AvatarLook::Named(rest)) {
            return AvatarPainter::Paint(*look);
        }
        return std::nullopt;
    }
    if (group == "Coins") {
        return TreasurePainter::Named(rest);
    }
    if (group == "Achievements") {
        return AchievementPainter::Named(rest);
    }
    if (group == "Icons" || group == "Others") {
        // One painter serves both groups, so it needs the group as well as the rest.
        return IconPainter::Named(group, rest);
    }
    return std::nullopt;
}

std::vector<std::string> DeckPaths() {
    std::vector<std::string> out;
    for (const std::string& deck : DeckStyle::Names()) {
        // Each name DeckStyle lists has to resolve here, since its colours are read straight from
        // the style.
        const auto style = DeckStyle::Named(deck);
        for (const Suit suit : kSuits) {
            for (int order = Card::MIN_VALUE; order <= Card::MAX_VALUE; ++order) {
                out.push_back(SpritePath::InDeck(deck, SpritePath::Face(suit, order)));
            }
        }
        for (const std::string& colour : style->colors) {
            out.push_back(SpritePath::InDeck(deck, colour));
            out.push_back(SpritePath::InDeck(deck, deck + colour));
        }
    }
    return out;
}

}  // namespace

std::optional<engine::Image> ArtLibrary::Generate(std::string_view path) {
    if (auto canvas = Picture(path)) {
        return canvas->ToImage();
    }
    return std::nullopt;
}

bool ArtLibrary::Knows(std::string_view path) {
    const auto& all = AllPaths();
    return std::binary_search(all.begin(), all.end(), path);
}

const std::vector<std::string>& ArtLibrary::AllPaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out = DeckPaths();
        for (const std::string& avatar : AvatarLook::Names()) {
            out.push_back(SpritePath::Avatar(avatar));
        }
        for (const std::string& coin : TreasurePainter::Names()) {
            out.push_back("Coins/" + coin);
        }
        for (const std::string& achievement : AchievementPainter::Names()) {
            out.push_back("Achievements/" + achievement);
        }
        out.insert(out.end(), IconPainter::Paths().begin(), IconPainter::Paths().end());
        // Knows uses a binary search, which is right only on sorted data, so the sort has to
        // follow the last insertion.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return paths;
}

}  // namespace truco::art
