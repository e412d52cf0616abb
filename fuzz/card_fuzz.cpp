// Card texts as they arrive from other devices: suit letter then value ("C4", "hA", "S10").
#include <stdexcept>

#include "FuzzInput.h"
#include "model/Card.h"
#include "model/GameException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::Text(data, size);
    try {
        truco::Card card(text);
        fuzz::Check(card.ValueOfOrder() >= truco::Card::MIN_VALUE &&
                        card.ValueOfOrder() <= truco::Card::MAX_VALUE,
                    "a card of a value outside the game");
        fuzz::Check(card.Suit() != truco::Suit::NotDefine, "a card of no suit");
        // Every card read travels on as its own text, and reads back as the same card.
        truco::Card again(card.ToString());
        fuzz::Check(again == card && again.Points() == card.Points(),
                    "a card's text names another card");
    } catch (const truco::GameException&) {
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
