/*
 * Answers each question about a seat with a draw from Random weighted by _chances, so reseeding a
 * thread repeats its choices. Card play goes through Human::PlayCard, so the seats must hold Human
 * players.
 */
#include "model/RandomMoves.h"

#include <string>

#include "model/Human.h"
#include "model/Random.h"
#include "model/Stake.h"
#include "model/Truco.h"

namespace truco {

bool RandomMoves::WantsToCall(Truco& /*game*/, int /*seat*/) {
    return Random::Percent(_chances.Call);
}

Card RandomMoves::ChooseCard(Truco& game, int seat) {
    auto& player = dynamic_cast<Human&>(game.PlayerAtSeat(seat));
    const auto hand = player.Hand();
    // The hand must not be empty: Range(0, 0) returns 0, which would index past an empty span.
    const Card chosen =
        hand[static_cast<std::size_t>(Random::Range(0, static_cast<int>(hand.size())))];
    // The text splits after its first character: "C4" becomes suit "C" and value "4".
    const std::string text = chosen.ToString();
    Card card = player.PlayCard(text.substr(0, 1), text.substr(1), game);
    if (game.CurrentRound > 1 && Random::Percent(_chances.Hide))
        card.Hide();
    return card;
}

int RandomMoves::Answer(Truco& game, int /*seat*/) {
    // Twelve cannot be raised: refuse or accept only.
    return Random::Range(0, Stake::CanRaise(game.ValueMatch) ? 3 : 2);
}

void RandomMoves::DecideHandEleven(Truco& game) {
    // One call settles one seat, the pair's first still undecided, so the partner needs a second
    // call.
    const int first = game.TeamBlue() == Truco::HAND_ELEVEN_SCORE ? 0 : 1;
    for (const int seat : {first, first + 2}) {
        Player& player = game.PlayerAtSeat(seat);
        if (player.AnswerHandEleven != Player::HAND_ELEVEN_UNDECIDED)
            continue;
        player.AnswerHandEleven = Random::Percent(_chances.PlayEleven) ? Player::HAND_ELEVEN_PLAY
                                                                       : Player::HAND_ELEVEN_RUN;
        return;
    }
}

}  // namespace truco
