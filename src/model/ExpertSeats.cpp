/*
 * Routes each decision of a match either to one shared expert or to the wrapped decisions, by the
 * flag of the seat. An expert seat is judged on a SeatView built for that call, while the wrapped
 * decisions receive the game itself. Step timing and shuffling go to the wrapped decisions
 * whichever seats are expert.
 */
#include "model/ExpertSeats.h"

#include "model/Player.h"
#include "model/SeatView.h"
#include "model/Truco.h"

namespace truco {

ExpertSeats::ExpertSeats(std::uint64_t seed, std::array<bool, 4> expertAt, SeatDecisions& others,
                         ExpertAI::Settings settings)
    : _expert(seed, settings), _expertAt(expertAt), _others(others) {}

bool ExpertSeats::MayStep(const Truco& game) {
    return _others.MayStep(game);
}

void ExpertSeats::Shuffle(Truco& game) {
    _others.Shuffle(game);
}

bool ExpertSeats::WantsToCall(Truco& game, int seat) {
    if (!IsExpert(seat))
        return _others.WantsToCall(game, seat);
    return _expert.WantsToCall(SeatView(game, seat));
}

Card ExpertSeats::ChooseCard(Truco& game, int seat) {
    if (!IsExpert(seat))
        return _others.ChooseCard(game, seat);
    return _expert.ChooseCard(SeatView(game, seat));
}

int ExpertSeats::Answer(Truco& game, int seat) {
    if (!IsExpert(seat))
        return _others.Answer(game, seat);
    return _expert.Answer(SeatView(game, seat));
}

void ExpertSeats::DecideHandEleven(Truco& game) {
    // The pair is seats 0 and 2 when Blue is at 11, otherwise 1 and 3.
    const int first = game.TeamBlue() == Truco::HAND_ELEVEN_SCORE ? 0 : 1;
    for (const int seat : {first, first + 2}) {
        Player& player = game.PlayerAtSeat(seat);
        if (IsExpert(seat) && player.AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
            player.AnswerHandEleven = _expert.DecideHandEleven(SeatView(game, seat));
            // One expert seat decides per call, so a second undecided expert of the pair waits for
            // a later call.
            return;
        }
    }
    _others.DecideHandEleven(game);
}

}  // namespace truco
