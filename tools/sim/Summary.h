#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MatchStats.h"
#include "SimOptions.h"

namespace truco::sim {

// The figures of a run of bots-only matches: sums over the matches played, and the matches that
// failed with the seed that replays each of them.
class Summary {
  public:
    struct Failure {
        long long Match = 0;
        std::uint64_t Seed = 0;
        std::string Message;
    };

    struct Interval {
        double Low = 0;
        double High = 0;
    };

    void Add(const MatchStats& match);
    void AddFailure(long long match, std::uint64_t seed, std::string message);
    // Adds another part of the same run (another thread's share).
    void Merge(const Summary& other);

    long long Matches() const { return _matches; }
    long long Hands() const { return _hands; }
    long long BlueWins() const { return _blueWins; }
    long long RedWins() const { return _matches - _blueWins; }
    long long Calls() const { return _calls; }
    long long Raises() const { return _raises; }
    long long Accepted() const { return _accepted; }
    long long Refused() const { return _refused; }
    long long HandsOfElevenPlayed() const { return _handsOfElevenPlayed; }
    long long HandsOfElevenRefused() const { return _handsOfElevenRefused; }
    long long HandsOfIron() const { return _handsOfIron; }
    long long HiddenCards() const { return _hiddenCards; }
    // The players given for Blue, wherever they sat (duplicate pairs change sides): their wins
    // and the points both sides scored.
    long long BluePlayersWins() const { return _bluePlayersWins; }
    long long BluePlayersPoints() const { return _bluePlayersPoints; }
    long long RedPlayersPoints() const { return _redPlayersPoints; }
    double BluePlayersWinShare() const;
    Interval BluePlayersWinInterval() const;
    double PointsPerHand(long long points) const;
    // Sorted by match number, whatever thread played them.
    std::vector<Failure> Failures() const;
    // Time spent in the matches, summed over the threads, and the part of it in shuffles.
    double MatchSeconds() const { return _matchSeconds; }
    double ShuffleSeconds() const { return _shuffleSeconds; }

    double HandsPerMatch() const;
    double CallsPerHand() const;
    // Every call and every raise is answered once: accepted, raised again or refused.
    long long CallsAnswered() const { return _calls + _raises; }
    double Share(long long part) const;
    double BlueWinShare() const;
    // 95 % Wilson score interval of Blue's share of wins (Red's is its mirror).
    Interval BlueWinInterval() const;

    static Interval Wilson(long long successes, long long trials);

    // `seconds` is the wall time of the run, for the throughput.
    void WriteText(std::ostream& out, const SimOptions& options, double seconds) const;
    nlohmann::json ToJson(const SimOptions& options, double seconds) const;

  private:
    long long _matches = 0;
    long long _hands = 0;
    long long _blueWins = 0;
    long long _calls = 0;
    long long _raises = 0;
    long long _accepted = 0;
    long long _refused = 0;
    long long _passedToPartner = 0;
    long long _handsOfElevenPlayed = 0;
    long long _handsOfElevenRefused = 0;
    long long _handsOfIron = 0;
    long long _hiddenCards = 0;
    long long _bluePlayersWins = 0;
    long long _bluePlayersPoints = 0;
    long long _redPlayersPoints = 0;
    double _matchSeconds = 0;
    double _shuffleSeconds = 0;
    std::vector<Failure> _failures;
};

}  // namespace truco::sim
