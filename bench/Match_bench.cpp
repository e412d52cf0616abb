/*
 * Plays whole matches by driving the game's state machine by hand: each turn of the loop looks at
 * the game's status and makes the one step it calls for, until the match ends. Both benchmarks use
 * the same loop and differ in the shuffle, so comparing them shows roughly what the shuffle costs.
 * The shared generator is seeded once before timing, so the iterations go on through one random
 * sequence instead of repeating a single match.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/Human.h"
#include "model/Random.h"
#include "model/Truco.h"

namespace {

using truco::Status;

// One whole match of random legal moves through the rules engine (cards, calls, answers,
// hand-of-eleven decisions). With realShuffle false every hand is dealt from a deck shuffled
// by two passes, which leaves the cost of the rules themselves.
int PlayMatch(bool realShuffle) {
    truco::Truco game;
    for (int seat = 0; seat < truco::Truco::PLAYERS; ++seat)
        game.Players.push_back(std::make_unique<truco::Human>("P", seat));
    game.Mode = truco::GameMode::Single;
    // Counts the turns of the loop and is returned, which gives the benchmark a result to keep
    // alive.
    int steps = 0;
    while (game.Status != Status::EndGame) {
        ++steps;
        switch (game.Status) {
            case Status::Starting:
                if (realShuffle) {
                    game.ShufflingCards();
                } else {
                    game.ShufflingCardsRemote();
                    // Puts a new deck in place of any that is still there; it must exist before
                    // the cut and the deal below.
                    game.Deck.emplace();
                    game.Deck->Shuffle(2);
                }
                game.CuttingCards();
                game.DistributeCards();
                game.CreateRound();
                // A hand of eleven goes to Analysing first, so that its decisions are made before
                // a card is played.
                if (game.IsHandEleven())
                    game.Status = Status::Analysing;
                break;
            case Status::Analysing:
                // All four seats get an answer, at even odds, before DecideHandEleven runs.
                for (int k : {0, 1, 2, 3})
                    game.Players[static_cast<std::size_t>(k)]->AnswerHandEleven =
                        truco::Random::Percent(50) ? 600 : 500;
                game.DecideHandEleven();
                break;
            case Status::Playing: {
                truco::Round& round = game.RoundInPlay();
                // A finished round is logged before the next is created. The reference round is
                // not used again after CreateRound.
                if (round.Status == Status::Finish) {
                    game.UpdateMatchLog();
                    game.CreateRound();
                } else if (game.CanCallTruco() && truco::Random::Percent(12)) {
                    game.CallTruco();
                } else {
                    auto& player =
                        static_cast<truco::Human&>(game.PlayerAtSeat(round.CurrentPlayer));
                    const auto hand = player.Hand();
                    // Range leaves out its upper bound, so the index stays below the size of the
                    // hand, which must not be empty.
                    const truco::Card& chosen = hand[static_cast<std::size_t>(
                        truco::Random::Range(0, static_cast<int>(hand.size())))];
                    // The card goes to PlayCard in two parts, the first character and the rest: a
                    // text of C4 would give C and 4.
                    const std::string text = chosen.ToString();
                    round.ReceiveCards(player.PlayCard(text.substr(0, 1), text.substr(1), game),
                                       game);
                }
                break;
            }
            case Status::Answering:
                // Draws 0 or 1 once ValueMatch has reached 9, and 0, 1 or 2 below that.
                game.AnswerCall(truco::Random::Range(0, game.ValueMatch >= 9 ? 2 : 3));
                break;
            case Status::Finish:
                game.FinishHand();
                break;
            case Status::Waiting:
                game.NextHand();
                break;
            default:
                // A status with no case above ends the match here, where the loop would otherwise
                // turn forever.
                return steps;
        }
    }
    return steps;
}

void RandomMatchRulesOnly(benchmark::State& state) {
    truco::Random::Seed(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayMatch(false));
}
BENCHMARK(RandomMatchRulesOnly)->Unit(benchmark::kMicrosecond);

void RandomMatchWithTheGamesShuffle(benchmark::State& state) {
    truco::Random::Seed(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayMatch(true));
}
BENCHMARK(RandomMatchWithTheGamesShuffle)->Unit(benchmark::kMicrosecond);

}  // namespace
