// Thousands of whole matches between four seats making random legal moves (cards, some face
// down, calls, answers, raises, hand-of-eleven decisions), each from its own seed, with the
// rules' invariants checked after every step. A failure names its seed; set
// TRUCO_REPLAY_SEED=<seed> to play only that match again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "MatchFixture.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/MatchStepper.h"
#include "model/Random.h"
#include "model/RandomMoves.h"
#include "model/Seats.h"
#include "model/Truco.h"

namespace truco {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int MATCHES = 800;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int MATCHES = 800;
#else
constexpr int MATCHES = 4000;
#endif
#else
constexpr int MATCHES = 4000;
#endif
// The game's own shuffle of hundreds of passes is most of a match's cost; one match in this
// many uses it (full or clean deck), the others deal from a lightly shuffled full deck.
constexpr int REAL_SHUFFLE_EVERY = 8;

constexpr std::uint64_t FIRST_SEED = 20240601;
// Far more steps than any match can take: a match that gets here is stuck.
constexpr int MAX_STEPS = 100000;

bool OnLadder(int value) {
    return value == 1 || value == 3 || value == 6 || value == 9 || value == 12;
}

// Random moves that deal most hands from a lightly shuffled deck: the game's shuffle of
// hundreds of passes is most of a match's cost.
class RandomDeals : public RandomMoves {
  public:
    RandomDeals(bool realShuffle, bool cleanDeck)
        : RandomMoves(Chances{12, 10, 60}), _realShuffle(realShuffle), _cleanDeck(cleanDeck) {}

    void Shuffle(Truco& game) override {
        if (_cleanDeck) {
            game.ShufflingCardsCleanDeck();
        } else if (_realShuffle) {
            game.ShufflingCards();
        } else {
            game.ShufflingCardsRemote();
            game.Deck.emplace();
            game.Deck->Shuffle(2);
        }
    }

  private:
    bool _realShuffle;
    bool _cleanDeck;
};

class RandomMatch : private MatchObserver {
  public:
    explicit RandomMatch(std::uint64_t seed)
        : _seed(seed), _moves(SeedAndChooseDeal(seed)), _stepper(_game, _moves, this) {
        testing::SeatFourPeople(_game);
    }

    // Plays the match; returns a description of the first broken rule, or an empty text.
    std::string Play() {
        try {
            for (int step = 0; step < MAX_STEPS; ++step) {
                if (_game.Status == Status::EndGame)
                    return CheckEnd();
                _stepper.Step();
                if (const std::string fault = CheckStep(); !fault.empty())
                    return fault;
            }
            return "the match never ended";
        } catch (const std::exception& e) {
            return std::string("exception: ") + e.what();
        }
    }

    std::string Context() const {
        std::ostringstream text;
        text << "seed " << _seed << (_cleanDeck ? " (clean deck)" : "") << ", hand "
             << _game.Matches() << ", status " << static_cast<int>(_game.Status) << ", score "
             << _game.TeamBlue() << " x " << _game.TeamRed() << ", value " << _game.ValueMatch;
        return text.str();
    }

  private:
    // Seeded before anything else draws: the choice of deal is the match's first draw.
    RandomDeals SeedAndChooseDeal(std::uint64_t seed) {
        Random::Seed(seed);
        _realShuffle = seed % REAL_SHUFFLE_EVERY == 0;
        _cleanDeck = _realShuffle && Random::Percent(50);
        return RandomDeals(_realShuffle, _cleanDeck);
    }

    void OnDealt(const Truco& game) override {
        const int dealer = game.WhoShuffle();
        if (_hands > 0 && dealer != Seats::NextToPlay(_lastDealer))
            _fault = "the deal did not pass to the next seat";
        _lastDealer = dealer;
        ++_hands;
        CheckDeal();
    }

    void CheckDeal() {
        std::set<int> ids;
        for (const auto& player : _game.Players) {
            if (player->Hand().size() != Truco::CARD_PER_PLAYER)
                _fault = "a player was not dealt three cards";
            for (const Card& card : player->Hand())
                ids.insert(card.Id());
        }
        const auto& deck = _game.Deck->Cards;
        const std::size_t full = _cleanDeck ? 24 : 40;
        if (ids.size() != 12 || deck.size() != full - 12)
            _fault = "the deal did not take 12 distinct cards from the deck";
        if (ids.count(_game.TurnCard().Id()) != 0 || deck.back() != _game.TurnCard())
            _fault = "the turned card is not the 13th card, left on the deck";
    }

    std::string CheckStep() {
        if (!_fault.empty())
            return _fault;
        if (_game.TeamBlue() < _blue || _game.TeamRed() < _red)
            return "a score went down";
        _blue = _game.TeamBlue();
        _red = _game.TeamRed();
        if (!OnLadder(_game.ValueMatch))
            return "the value of the hand left the ladder";
        if (_game.Status == Status::Playing || _game.Status == Status::Answering) {
            if (_game.CurrentRound < 1 || _game.CurrentRound > 3)
                return "the round in play is not 1 to 3";
            std::size_t held = 0;
            for (const auto& player : _game.Players) {
                held += player->Hand().size();
                const auto hand = player->Hand();
                if (!std::is_sorted(hand.begin(), hand.end()))
                    return "a hand is not sorted";
            }
            std::size_t played = 0;
            for (const Round& round : _game.Rounds)
                played += round.Cards().size();
            if (held + played != 12)
                return "cards were lost or doubled between hands and tricks";
        }
        if (_game.Status == Status::EndGameByTime)
            return "a match ended by time without a timer";
        return "";
    }

    std::string CheckEnd() const {
        if (!_game.IsMatchOver())
            return "the match ended without a pair at 12";
        if (_game.PlayerTeamWinnerGame() != (_game.TeamBlue() > _game.TeamRed()))
            return "the winner of the match is not the pair ahead";
        return "";
    }

    std::uint64_t _seed;
    bool _realShuffle = false;
    bool _cleanDeck = false;
    Truco _game;
    RandomDeals _moves;
    MatchStepper _stepper;
    std::string _fault;
    int _blue = 0;
    int _red = 0;
    int _hands = 0;
    int _lastDealer = 0;
};

TEST(RandomMatches, EveryMatchKeepsTheRules) {
    std::uint64_t first = FIRST_SEED;
    int count = MATCHES;
    if (const char* replay = std::getenv("TRUCO_REPLAY_SEED")) {
        first = std::strtoull(replay, nullptr, 10);
        count = 1;
    }
    int failures = 0;
    for (int i = 0; i < count && failures < 5; ++i) {
        RandomMatch match(first + static_cast<std::uint64_t>(i));
        const std::string fault = match.Play();
        if (!fault.empty()) {
            ++failures;
            ADD_FAILURE() << fault << " - " << match.Context()
                          << "; replay with TRUCO_REPLAY_SEED=" << first + i;
        }
    }
}

}  // namespace
}  // namespace truco
