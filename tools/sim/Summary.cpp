#include "Summary.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <algorithm>
#include <cmath>

#include "MatchSetup.h"

namespace truco::sim {
namespace {

constexpr double Z_95 = 1.959963984540054;
// Failures listed one by one in the readable summary; the rest are counted.
constexpr std::size_t FAILURES_SHOWN = 20;

std::string Temperament(int behave) {
    return MatchSetup::PlayerName(behave);
}

double Ratio(double part, double whole) {
    return whole > 0 ? part / whole : 0.0;
}

}  // namespace

void Summary::Add(const MatchStats& match) {
    ++_matches;
    _hands += match.Hands;
    _blueWins += match.BlueWon ? 1 : 0;
    _calls += match.Calls;
    _raises += match.Raises;
    _accepted += match.Accepted;
    _refused += match.Refused;
    _passedToPartner += match.PassedToPartner;
    _handsOfElevenPlayed += match.HandsOfElevenPlayed;
    _handsOfElevenRefused += match.HandsOfElevenRefused;
    _handsOfIron += match.HandsOfIron;
    _hiddenCards += match.HiddenCards;
    _bluePlayersWins += match.BlueWon != match.Swapped ? 1 : 0;
    _bluePlayersPoints += match.Swapped ? match.TeamRed : match.TeamBlue;
    _redPlayersPoints += match.Swapped ? match.TeamBlue : match.TeamRed;
    _matchSeconds += match.Seconds;
    _shuffleSeconds += match.ShuffleSeconds;
}

void Summary::AddFailure(long long match, std::uint64_t seed, std::string message) {
    _failures.push_back({match, seed, std::move(message)});
}

void Summary::Merge(const Summary& other) {
    _matches += other._matches;
    _hands += other._hands;
    _blueWins += other._blueWins;
    _calls += other._calls;
    _raises += other._raises;
    _accepted += other._accepted;
    _refused += other._refused;
    _passedToPartner += other._passedToPartner;
    _handsOfElevenPlayed += other._handsOfElevenPlayed;
    _handsOfElevenRefused += other._handsOfElevenRefused;
    _handsOfIron += other._handsOfIron;
    _hiddenCards += other._hiddenCards;
    _bluePlayersWins += other._bluePlayersWins;
    _bluePlayersPoints += other._bluePlayersPoints;
    _redPlayersPoints += other._redPlayersPoints;
    _matchSeconds += other._matchSeconds;
    _shuffleSeconds += other._shuffleSeconds;
    _failures.insert(_failures.end(), other._failures.begin(), other._failures.end());
}

std::vector<Summary::Failure> Summary::Failures() const {
    std::vector<Failure> sorted = _failures;
    std::sort(sorted.begin(), sorted.end(),
              [](const Failure& a, const Failure& b) { return a.Match < b.Match; });
    return sorted;
}

double Summary::HandsPerMatch() const {
    return Ratio(static_cast<double>(_hands), static_cast<double>(_matches));
}

double Summary::CallsPerHand() const {
    return Ratio(static_cast<double>(_calls), static_cast<double>(_hands));
}

double Summary::Share(long long part) const {
    return Ratio(static_cast<double>(part), static_cast<double>(CallsAnswered()));
}

double Summary::BlueWinShare() const {
    return Ratio(static_cast<double>(_blueWins), static_cast<double>(_matches));
}

Summary::Interval Summary::BlueWinInterval() const {
    return Wilson(_blueWins, _matches);
}

double Summary::BluePlayersWinShare() const {
    return Ratio(static_cast<double>(_bluePlayersWins), static_cast<double>(_matches));
}

Summary::Interval Summary::BluePlayersWinInterval() const {
    return Wilson(_bluePlayersWins, _matches);
}

double Summary::PointsPerHand(long long points) const {
    return Ratio(static_cast<double>(points), static_cast<double>(_hands));
}

Summary::Interval Summary::Wilson(long long successes, long long trials) {
    if (trials <= 0)
        return {0.0, 1.0};
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2 = Z_95 * Z_95;
    const double denominator = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = Z_95 * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

void Summary::WriteText(std::ostream& out, const SimOptions& options, double seconds) const {
    const Interval blue = BlueWinInterval();
    fmt::print(out,
               "Bots-only matches: seed {}, Blue temperament {}, Red temperament {}, {} deck\n",
               options.Seed, Temperament(options.Blue), Temperament(options.Red),
               options.CleanDeck ? "clean" : "dirty");
    fmt::print(out, "Matches played     {}\n", _matches);
    fmt::print(out, "Hands played       {} ({:.2f} per match)\n", _hands, HandsPerMatch());
    fmt::print(out, "Blue wins          {} ({:.2f} %, 95 % interval {:.2f} to {:.2f} %)\n",
               _blueWins, 100 * BlueWinShare(), 100 * blue.Low, 100 * blue.High);
    fmt::print(out, "Red wins           {} ({:.2f} %, 95 % interval {:.2f} to {:.2f} %)\n",
               RedWins(), 100 * (1 - BlueWinShare()), 100 * (1 - blue.High), 100 * (1 - blue.Low));
    if (options.Duplicate) {
        const Interval players = BluePlayersWinInterval();
        fmt::print(out, "Duplicate pairs    {}, every deal played twice with the sides swapped\n",
                   options.Matches);
        fmt::print(out, "{} wins {:>5} ({:.2f} %, 95 % interval {:.2f} to {:.2f} %) against {}\n",
                   Temperament(options.Blue), _bluePlayersWins, 100 * BluePlayersWinShare(),
                   100 * players.Low, 100 * players.High, Temperament(options.Red));
        fmt::print(out, "Points per hand    {:.3f} for {}, {:.3f} for {}\n",
                   PointsPerHand(_bluePlayersPoints), Temperament(options.Blue),
                   PointsPerHand(_redPlayersPoints), Temperament(options.Red));
    }
    fmt::print(out, "Calls of truco     {} ({:.3f} per hand)\n", _calls, CallsPerHand());
    fmt::print(out,
               "Calls and raises   {} answered: {:.1f} % accepted, {:.1f} % raised, {:.1f} % "
               "refused by both\n",
               CallsAnswered(), 100 * Share(_accepted), 100 * Share(_raises),
               100 * Share(_refused));
    fmt::print(out, "Hands of eleven    {} played, {} refused; hands of iron {}\n",
               _handsOfElevenPlayed, _handsOfElevenRefused, _handsOfIron);
    fmt::print(out, "Hidden cards       {} played ({:.3f} per hand)\n", _hiddenCards,
               Ratio(static_cast<double>(_hiddenCards), static_cast<double>(_hands)));
    fmt::print(out, "Failures           {}\n", _failures.size());
    const auto failures = Failures();
    for (std::size_t i = 0; i < failures.size() && i < FAILURES_SHOWN; ++i) {
        fmt::print(out, "  match {} (its seed {}; replay with --seed {} --log {}): {}\n",
                   failures[i].Match, failures[i].Seed, options.Seed, failures[i].Match,
                   failures[i].Message);
    }
    fmt::print(out, "Throughput         {:.0f} matches/s ({:.2f} s on {} thread{})\n",
               Ratio(static_cast<double>(_matches), seconds), seconds, options.Threads,
               options.Threads == 1 ? "" : "s");
    fmt::print(out, "Shuffles           {:.1f} % of the time in matches\n",
               100 * Ratio(_shuffleSeconds, _matchSeconds));
}

nlohmann::json Summary::ToJson(const SimOptions& options, double seconds) const {
    const Interval blue = BlueWinInterval();
    const Interval players = BluePlayersWinInterval();
    nlohmann::json failures = nlohmann::json::array();
    for (const Failure& failure : Failures())
        failures.push_back(
            {{"match", failure.Match}, {"seed", failure.Seed}, {"message", failure.Message}});
    return {
        {"options",
         {{"matches", options.Matches},
          {"seed", options.Seed},
          {"blue", Temperament(options.Blue)},
          {"red", Temperament(options.Red)},
          {"deck", options.CleanDeck ? "clean" : "dirty"},
          {"threads", options.Threads},
          {"duplicate", options.Duplicate}}},
        {"matches", _matches},
        {"hands", _hands},
        {"handsPerMatch", HandsPerMatch()},
        {"blue",
         {{"wins", _blueWins}, {"share", BlueWinShare()}, {"interval95", {blue.Low, blue.High}}}},
        {"red",
         {{"wins", RedWins()},
          {"share", 1 - BlueWinShare()},
          {"interval95", {1 - blue.High, 1 - blue.Low}}}},
        {"calls",
         {{"truco", _calls},
          {"perHand", CallsPerHand()},
          {"raises", _raises},
          {"answered", CallsAnswered()},
          {"accepted", _accepted},
          {"refused", _refused},
          {"passedToPartner", _passedToPartner},
          {"acceptedShare", Share(_accepted)},
          {"raisedShare", Share(_raises)},
          {"refusedShare", Share(_refused)}}},
        {"handsOfEleven", {{"played", _handsOfElevenPlayed}, {"refused", _handsOfElevenRefused}}},
        {"bluePlayers",
         {{"wins", _bluePlayersWins},
          {"share", BluePlayersWinShare()},
          {"interval95", {players.Low, players.High}},
          {"pointsPerHand", PointsPerHand(_bluePlayersPoints)}}},
        {"redPlayers", {{"pointsPerHand", PointsPerHand(_redPlayersPoints)}}},
        {"handsOfIron", _handsOfIron},
        {"hiddenCards", _hiddenCards},
        {"failures", failures},
        {"seconds", seconds},
        {"matchesPerSecond", Ratio(static_cast<double>(_matches), seconds)},
        {"shuffleShare", Ratio(_shuffleSeconds, _matchSeconds)},
    };
}

}  // namespace truco::sim
