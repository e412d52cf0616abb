// Hands and turned cards as another device sends them: a compact list of quoted card texts
// (["C4","HA","S3"]) and one card text.
#include <algorithm>
#include <stdexcept>

#include "FuzzInput.h"
#include "model/Deck.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/Truco.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::Text(data, size);
    // The first line is the hand, the rest the turned card.
    std::size_t line = text.find('\n');
    std::string_view hand = text.substr(0, line);
    std::string_view turned = line == std::string_view::npos ? "" : text.substr(line + 1);

    truco::Human player("Fuzz", 0);
    try {
        player.ReceiveCardMult(hand);
        // A hand is taken whole or not at all, and goes back out as the same texts.
        std::vector<std::string> texts = player.HandToString();
        std::size_t listed =
            static_cast<std::size_t>(std::count(hand.begin(), hand.end(), ',')) + 1;
        fuzz::Check(texts.size() == listed, "part of a hand was taken");
        for (const std::string& card : texts) {
            fuzz::Check(truco::Card(card).ToString() == card, "a card of the hand changed");
        }
    } catch (const truco::GameException&) {
        // A malformed list takes nothing; a bad card text keeps the cards before it.
        fuzz::Check(player.HandToString().size() < 3 + truco::Deck::FULL_DECK,
                    "a refused hand took more cards than it lists");
    } catch (const std::invalid_argument&) {
    }
    try {
        truco::Truco game;
        game.SetTurnCard(turned);
        fuzz::Check(game.HasTurnCard(), "a turned card read but not kept");
    } catch (const truco::GameException&) {
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
