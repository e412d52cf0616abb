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
#include "model/Random.h"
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

class RandomMatch {
  public:
    explicit RandomMatch(std::uint64_t seed) : _seed(seed) {
        Random::Seed(seed);
        _realShuffle = seed % REAL_SHUFFLE_EVERY == 0;
        _cleanDeck = _realShuffle && Random::Percent(50);
        testing::SeatFourPeople(_game);
    }

    // Plays the match; returns a description of the first broken rule, or an empty text.
    std::string Play() {
        try {
            for (int step = 0; step < MAX_STEPS; ++step) {
                if (_game.Status == Status::EndGame)
                    return CheckEnd();
                Step();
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
    void Step() {
        switch (_game.Status) {
            case Status::Starting:
                Deal();
                break;
            case Status::Analysing:
                DecideHandEleven();
                break;
            case Status::Playing:
                PlayOrCall();
                break;
            case Status::Answering:
                _game.AnswerCall(Random::Range(0, _game.ValueMatch >= 9 ? 2 : 3));
                break;
            case Status::Finish:
                _game.FinishHand();
                break;
            case Status::Waiting:
                _game.NextHand();
                break;
            default:
                throw GameException("unexpected status");
        }
    }

    void Deal() {
        const int dealer = _game.WhoShuffle();
        if (_hands > 0 && dealer != Seats::NextToPlay(_lastDealer))
            _fault = "the deal did not pass to the next seat";
        _lastDealer = dealer;
        ++_hands;

        if (_cleanDeck) {
            _game.ShufflingCardsCleanDeck();
        } else if (_realShuffle) {
            _game.ShufflingCards();
        } else {
            _game.ShufflingCardsRemote();
            _game.Deck.emplace();
            _game.Deck->Shuffle(2);
        }
        _game.CuttingCards();
        _game.DistributeCards();
        CheckDeal();
        _game.Status = Status::StartingRound;
        _game.CreateRound();
        if (_game.IsHandEleven())
            _game.Status = Status::Analysing;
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

    void DecideHandEleven() {
        const int first = _game.TeamBlue() == Truco::HAND_ELEVEN_SCORE ? 0 : 1;
        const int seat = Random::Percent(50) ? first : first + 2;
        Player& player = _game.PlayerAtSeat(seat);
        if (player.AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
            player.AnswerHandEleven =
                Random::Percent(60) ? Player::HAND_ELEVEN_PLAY : Player::HAND_ELEVEN_RUN;
        }
        _game.DecideHandEleven();
    }

    void PlayOrCall() {
        Round& round = _game.RoundInPlay();
        if (round.Status == Status::Finish) {
            _game.UpdateMatchLog();
            _game.CreateRound();
            return;
        }
        if (_game.CanCallTruco() && Random::Percent(12)) {
            _game.CallTruco();
            return;
        }
        auto& player = dynamic_cast<Human&>(_game.PlayerAtSeat(round.CurrentPlayer));
        const auto hand = player.Hand();
        const Card chosen =
            hand[static_cast<std::size_t>(Random::Range(0, static_cast<int>(hand.size())))];
        const std::string text = chosen.ToString();
        Card card = player.PlayCard(text.substr(0, 1), text.substr(1), _game);
        if (_game.CurrentRound > 1 && Random::Percent(10))
            card.Hide();
        round.ReceiveCards(card, _game);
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
