#pragma once

#include <cstdint>

#include "model/AI.h"
#include "model/Player.h"
#include "model/SeatDecisions.h"
#include "model/Seats.h"
#include "model/Truco.h"

namespace truco::testing {

// Deals from a lightly shuffled deck (the game's shuffle of hundreds of passes would be most
// of a test match's cost), the clean deck when asked.
inline void LightShuffle(Truco& game, bool cleanDeck) {
    if (cleanDeck) {
        game.ShufflingCardsCleanDeck();
        return;
    }
    game.ShufflingCardsRemote();
    game.Deck.emplace();
    game.Deck->Shuffle(2);
}

// The table's computer players (AI) deciding for their own seats, as the single-play table
// asks them: the partner of the person, or seat 1, first on a hand of eleven.
class BotSeats : public SeatDecisions {
  public:
    explicit BotSeats(bool cleanDeck = false) : _cleanDeck(cleanDeck) {}

    void Shuffle(Truco& game) override { LightShuffle(game, _cleanDeck); }
    bool WantsToCall(Truco& game, int seat) override { return Bot(game, seat).RequestTruco(game); }
    Card ChooseCard(Truco& game, int seat) override { return *Bot(game, seat).PlayCard(game); }
    int Answer(Truco& game, int seat) override { return Bot(game, seat).AnswerTruco(game); }
    void DecideHandEleven(Truco& game) override {
        const int first = game.TeamBlue() == Truco::HAND_ELEVEN_SCORE ? 2 : 1;
        for (const int seat : {first, Seats::Partner(first)}) {
            if (game.PlayerAtSeat(seat).AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
                Bot(game, seat).AnalyseHandEleven(game);
                return;
            }
        }
    }

  private:
    static AI& Bot(Truco& game, int seat) { return dynamic_cast<AI&>(game.PlayerAtSeat(seat)); }

    bool _cleanDeck;
};

}  // namespace truco::testing
