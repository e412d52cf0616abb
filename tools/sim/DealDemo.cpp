/*
 * Deals a single hand straight from a Deck, with no Truco match behind it, and prints it. Trumps
 * depend on the turned card, which is drawn after the hands, so cards are marked only in the
 * printing loop, which also gathers the trumps for the last line.
 */
#include "DealDemo.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/Deck.h"
#include "model/Random.h"
#include "text/Translate.h"

namespace truco::sim {
namespace {

constexpr int SEATS = 4;
constexpr int CARDS_PER_PLAYER = 3;

Card Draw(Deck& deck) {
    // The deck must not be empty, as back() and pop_back() are undefined then. One run draws 4 x 3
    // + 1 = 13 cards.
    Card card = deck.Cards.back();
    deck.Cards.pop_back();
    return card;
}

}  // namespace

int DealDemo(std::ostream& out, std::optional<std::uint64_t> seed, bool cleanDeck) {
    if (seed)
        Random::Seed(*seed);
    Deck deck;
    if (cleanDeck) {
        // Done before the shuffle and the cut, so both work on the shortened deck.
        std::erase_if(deck.Cards, [](const Card& c) { return c.ValueOfOrder() < 8; });
    }
    deck.Shuffle(Random::Range(350, 1000));
    deck.Cut();

    std::array<std::vector<Card>, SEATS> hands;
    for (int round = 0; round < CARDS_PER_PLAYER; ++round) {
        // One card goes to each seat in turn, so seat 0 gets the first, fifth and ninth cards
        // drawn.
        for (int seat = 0; seat < SEATS; ++seat)
            hands[static_cast<std::size_t>(seat)].push_back(Draw(deck));
    }
    const Card turned = Draw(deck);

    // Every label comes from the catalog, so the demo speaks the chosen language.
    out << "[" << turned.ToString() << "]\n";
    std::string trumps;
    for (int seat = 0; seat < SEATS; ++seat) {
        auto& hand = hands[static_cast<std::size_t>(seat)];
        for (auto& card : hand)
            card.IsTrump(turned, cleanDeck);
        std::sort(hand.begin(), hand.end(),
                  [](const Card& a, const Card& b) { return a.Points() > b.Points(); });
        out << (seat % 2 == 0 ? Translate::TeamBlue() : Translate::TeamRed()) << " " << seat << ":";
        for (const auto& card : hand) {
            out << ' ' << card.ToString();
            if (card.IsMarkedTrump())
                trumps += " " + card.ToString();
        }
        out << "\n";
    }
    out << Translate::ListTrumps() << ":" << (trumps.empty() ? " -" : trumps) << "\n";
    return 0;
}

}  // namespace truco::sim
