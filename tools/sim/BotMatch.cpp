/*
 * Plays one match with no screen. Play seeds the random source, builds the game and its four
 * players, then passes itself to MatchStepper twice, as the maker of decisions and as the
 * observer. The decision overrides look up the kind of the seat and ask the one shared expert, the
 * one shared random mover or the AI sitting there. The observer overrides keep the counters in
 * _stats and write the log if there is one. The overrides count on Play having filled _game and
 * _expert, which they use unchecked.
 */
#include "BotMatch.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "model/GameException.h"
#include "model/Human.h"
#include "model/MatchStepper.h"
#include "model/Random.h"
#include "model/Round.h"
#include "model/SeatView.h"
#include "model/Seats.h"
#include "model/Stake.h"

namespace truco::sim {
namespace {

using Clock = std::chrono::steady_clock;

// SplitMix64's finaliser: seeds made from neighbouring numbers are unrelated.
std::uint64_t Mix(std::uint64_t z) {
    // The shifts bring high bits down to the low ones, which multiplication alone never does, as
    // its carries only move upwards. Both multipliers are odd and each step can be undone, so two
    // different inputs never give the same result.
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The expert thinks with draws of its own, so that it takes none from the match's source.
constexpr std::uint64_t EXPERT_SEED_SALT = 0x6578706572742121ULL;
// Odd, so its multiples by different hand numbers stay distinct modulo 2^64, and so do the hand
// seeds of one match.
constexpr std::uint64_t HAND_SEED_STEP = 0x9e3779b97f4a7c15ULL;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* PairName(int seat) {
    return Seats::Pair(seat) == 0 ? "Blue" : "Red";
}

std::string SeatName(int seat) {
    return "seat " + std::to_string(seat) + " (" + PairName(seat) + ")";
}

// The name of the call made from the value of the hand being answered.
const char* CallName(int valueBeingAnswered) {
    switch (Stake::CallFrom(valueBeingAnswered)) {
        case Stake::Call::Truco:
            return "truco";
        case Stake::Call::Six:
            return "six";
        case Stake::Call::Nine:
            return "nine";
        default:
            return "twelve";
    }
}

// Hidden is tested first, so a trump played face down is logged only as face down.
std::string CardText(const Card& card) {
    std::string text = card.ToString();
    if (card.Hidden)
        text += " face down";
    else if (card.IsMarkedTrump())
        text += " trump";
    return text;
}

}  // namespace

// The setup is copied but the log is only pointed to, so the stream has to outlive this object.
BotMatch::BotMatch(const MatchSetup& setup, std::ostream* log) : _setup(setup), _log(log) {}

MatchStats BotMatch::Play() {
    const auto start = Clock::now();
    // Seeded before the match is made: the first dealer is the match's first draw.
    Random::Seed(_setup.Seed);
    // Replaces the game of any earlier Play, so a second call starts from an empty table and, with
    // the same seed, from the same first dealer.
    _game.emplace();
    _stats = MatchStats{};
    _stats.Swapped = _setup.Swapped;
    // Comes after the seeding because drawn temperaments use the match's source, and after the
    // game is made because the players are moved into it.
    SeatPlayers();
    _game->Mode = GameMode::Single;
    _expert.emplace(Mix(_setup.Seed ^ EXPERT_SEED_SALT));

    // Returns when the match has ended. An exception thrown on the way skips the final scores
    // below, so no statistics reach the caller.
    MatchStepper(*_game, *this, this).PlayToEnd();

    _stats.TeamBlue = _game->TeamBlue();
    _stats.TeamRed = _game->TeamRed();
    _stats.BlueWon = _game->PlayerTeamWinnerGame();
    // The clock started before seating, so ShuffleSeconds is a part of this time, not an addition
    // to it.
    _stats.Seconds = SecondsSince(start);
    if (_log) {
        *_log << "Match over after " << _stats.Hands << " hands: Blue " << _stats.TeamBlue
              << " x Red " << _stats.TeamRed << ", " << (_stats.BlueWon ? "Blue" : "Red")
              << " wins\n";
    }
    return _stats;
}

int BotMatch::PlayerKindAt(int seat) const {
    return Seats::Pair(seat) == 0 ? _setup.Blue : _setup.Red;
}

// The expert sits in an AI player whose temperament goes unused, so that the temperaments of
// the table's bots are drawn as in a match of bots alone. A duplicate pair draws them for the
// pairs in the same order in both of its matches.
void BotMatch::SeatPlayers() {
    std::array<std::unique_ptr<Player>, Truco::PLAYERS> players;
    auto drawOrder = std::array{0, 1, 2, 3};
    // In the first match of a pair seats 0 and 2 draw first; in the swapped one seats 1 and 3 do.
    // If Blue is "random" and Red "1", the swapped setup has Red "random", and its seats 1 and 3
    // take the same draws that seats 0 and 2 took before.
    if (_setup.SeedEveryHand)
        drawOrder = _setup.Swapped ? std::array{1, 3, 0, 2} : std::array{0, 2, 1, 3};
    for (const int seat : drawOrder) {
        const int kind = PlayerKindAt(seat);
        std::string name = std::string("Bot-") + PairName(seat) + std::to_string(seat);
        // Players are made in draw order but stored by seat, so the game still receives them in
        // the order 0, 1, 2, 3.
        auto& player = players[static_cast<std::size_t>(seat)];
        // A Human only holds the cards here: the decisions for such a seat come from _randomMoves.
        // Code that casts a player to AI must therefore leave this kind out.
        if (kind == MatchSetup::RANDOM_MOVES)
            player = std::make_unique<Human>(std::move(name), seat);
        else if (kind == MatchSetup::RANDOM_BEHAVE || kind == MatchSetup::EXPERT)
            player = std::make_unique<AI>(std::move(name), seat);
        else
            player = std::make_unique<AI>(std::move(name), seat, kind);
    }
    for (auto& player : players)
        _game->Players.push_back(std::move(player));
}

// The cast is unchecked and holds only where SeatPlayers put an AI, which is every kind but
// RANDOM_MOVES. Callers reach it after their switch has dealt with that kind; a Human here would
// be undefined behaviour.
AI& BotMatch::AtSeat(int seat) {
    return static_cast<AI&>(_game->PlayerAtSeat(seat));
}

void BotMatch::Shuffle(Truco& game) {
    // Hands counts the deals already made, so hand 400 is still dealt and the shuffle for hand 401
    // throws.
    if (_stats.Hands >= MAX_HANDS)
        throw GameException("The match has not ended after " + std::to_string(MAX_HANDS) +
                            " hands");
    // The count goes up only in OnDealt, so the first hand uses the match's seed plus one step and
    // the second plus two. Reseeding here makes the deal independent of how many draws the players
    // took in earlier hands. The sum is unsigned, so overflow simply wraps.
    if (_setup.SeedEveryHand)
        Random::Seed(
            Mix(_setup.Seed + HAND_SEED_STEP * static_cast<std::uint64_t>(_stats.Hands + 1)));
    const auto shuffleStart = Clock::now();
    if (_setup.CleanDeck)
        game.ShufflingCardsCleanDeck();
    else
        game.ShufflingCards();
    _stats.ShuffleSeconds += SecondsSince(shuffleStart);
}

void BotMatch::OnDealt(const Truco& game) {
    ++_stats.Hands;
    if (game.IsHandIron())
        ++_stats.HandsOfIron;
    if (_log)
        LogDeal();
}

void BotMatch::DecideHandEleven(Truco& game) {
    // The partner of the person decides first at the table; on the Red side seat 1 does.
    const bool blue = game.TeamBlue() == Truco::HAND_ELEVEN_SCORE;
    const int first = blue ? 2 : 1;
    const int second = Seats::Partner(first);
    // Each call asks one player. With Blue at eleven, seat 2 is asked while its answer is
    // undecided; a later call finds that answer set and asks seat 0.
    const int seat =
        game.PlayerAtSeat(first).AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED ? first : second;
    Player& deciding = game.PlayerAtSeat(seat);
    switch (PlayerKindAt(seat)) {
        case MatchSetup::EXPERT:
            deciding.AnswerHandEleven = _expert->DecideHandEleven(SeatView(game, seat));
            break;
        case MatchSetup::RANDOM_MOVES:
            deciding.AnswerHandEleven = Random::Percent(RandomMoves::Chances{}.PlayEleven)
                                            ? Player::HAND_ELEVEN_PLAY
                                            : Player::HAND_ELEVEN_RUN;
            break;
        default:
            // Nothing is returned here: the bot's answer is read from its AnswerHandEleven, the
            // same field the other two kinds have assigned for them.
            AtSeat(seat).AnalyseHandEleven(game);
            break;
    }
    if (_log) {
        *_log << "  " << SeatName(seat)
              << (deciding.AnswerHandEleven == Player::HAND_ELEVEN_PLAY ? " plays" : " runs")
              << " the hand of eleven\n";
    }
    // Kept for OnHandEleven, which has no other way to tell whether the partner is still to be
    // asked.
    _lastToDecideEleven = seat == second;
}

void BotMatch::OnHandEleven(const Truco& game, HandElevenOutcome outcome) {
    switch (outcome) {
        case HandElevenOutcome::Play:
            ++_stats.HandsOfElevenPlayed;
            break;
        case HandElevenOutcome::Run:
            ++_stats.HandsOfElevenRefused;
            if (_log)
                *_log << "  Blue " << game.TeamBlue() << " x Red " << game.TeamRed() << "\n";
            break;
        // Pending is normal after the first answer. After the second nobody is left to ask, so the
        // match is stopped instead of waiting for a decision that cannot come.
        case HandElevenOutcome::Pending:
            if (_lastToDecideEleven)
                throw GameException("The hand of eleven is still undecided after both answers");
            break;
    }
}

bool BotMatch::WantsToCall(Truco& game, int seat) {
    switch (PlayerKindAt(seat)) {
        case MatchSetup::EXPERT:
            // The expert gets a view made for this seat, while the random mover and the table's
            // bots are handed the game itself. The same holds for its other decisions.
            return _expert->WantsToCall(SeatView(game, seat));
        case MatchSetup::RANDOM_MOVES:
            return _randomMoves.WantsToCall(game, seat);
        default:
            return AtSeat(seat).RequestTruco(game);
    }
}

void BotMatch::OnCall(const Truco&, int seat, int) {
    if (_log)
        *_log << "  " << SeatName(seat) << " calls truco\n";
    ++_stats.Calls;
}

Card BotMatch::ChooseCard(Truco& game, int seat) {
    switch (PlayerKindAt(seat)) {
        case MatchSetup::EXPERT:
            return _expert->ChooseCard(SeatView(game, seat));
        case MatchSetup::RANDOM_MOVES:
            return _randomMoves.ChooseCard(game, seat);
        default:
            break;
    }
    AI& player = AtSeat(seat);
    const auto card = player.PlayCard(game);
    // An empty result would leave the turn without a card, so it ends the match with the player's
    // name in the message.
    if (!card)
        throw GameException(player.Name + " gave no card to play");
    return *card;
}

void BotMatch::OnCardPlayed(const Truco&, const Card& card) {
    if (card.Hidden)
        ++_stats.HiddenCards;
}

void BotMatch::OnRoundOver(const Truco&, const Round& round) {
    if (_log)
        LogRound(round);
}

int BotMatch::Answer(Truco& game, int seat) {
    switch (PlayerKindAt(seat)) {
        case MatchSetup::EXPERT:
            return _expert->Answer(SeatView(game, seat));
        case MatchSetup::RANDOM_MOVES:
            return _randomMoves.Answer(game, seat);
        default:
            return AtSeat(seat).AnswerTruco(game);
    }
}

void BotMatch::OnAnswer(const Truco& game, int seat, int, int value, CallOutcome outcome) {
    // Counted before the log is checked, so the statistics are the same with and without a log.
    switch (outcome) {
        case CallOutcome::Accepted:
            ++_stats.Accepted;
            break;
        case CallOutcome::Raised:
            ++_stats.Raises;
            break;
        case CallOutcome::PassedToPartner:
            ++_stats.PassedToPartner;
            break;
        case CallOutcome::Refused:
            ++_stats.Refused;
            break;
    }
    if (!_log)
        return;
    *_log << "  " << SeatName(seat);
    switch (outcome) {
        case CallOutcome::Accepted:
            *_log << " accepts " << CallName(value) << ": the hand is worth " << game.ValueMatch
                  << "\n";
            break;
        // The raise is named from the hand's present value; the other outcomes name the call that
        // was answered, from `value`.
        case CallOutcome::Raised:
            *_log << " raises to " << CallName(game.ValueMatch) << "\n";
            break;
        case CallOutcome::PassedToPartner:
            *_log << " runs from " << CallName(value) << "; the partner answers\n";
            break;
        case CallOutcome::Refused:
            *_log << " runs from " << CallName(value) << " too: the other pair gets " << value
                  << ", Blue " << game.TeamBlue() << " x Red " << game.TeamRed() << "\n";
            break;
    }
}

void BotMatch::OnHandOver(const Truco& game, int winningPair, int) {
    // Here 1 is Blue, another nonzero number is Red and 0 means that no pair won, unlike
    // Seats::Pair, where 0 is Blue. A hand without a winner adds no line.
    if (_log && winningPair != 0) {
        *_log << "  " << (winningPair == 1 ? "Blue" : "Red") << " wins the hand: Blue "
              << game.TeamBlue() << " x Red " << game.TeamRed() << "\n";
    }
}

// Writes to _log without checking it, as does LogRound, so callers must test the pointer first.
void BotMatch::LogDeal() {
    const Truco& game = *_game;
    *_log << "Hand " << game.Matches() << ": dealer " << SeatName(game.WhoShuffle())
          << ", turned card " << game.TurnCard().ToString() << " (trumps: the "
          << Card::ValueCardToString(Card::TrumpValue(game.TurnCard(), game.TypeDeckClean()))
          << "s), Blue " << game.TeamBlue() << " x Red " << game.TeamRed();
    if (game.IsHandEleven())
        *_log << ", hand of eleven";
    if (game.IsHandIron())
        *_log << ", hand of iron";
    *_log << "\n";
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        const Player& player = game.PlayerAtSeat(seat);
        *_log << "  " << SeatName(seat);
        switch (PlayerKindAt(seat)) {
            case MatchSetup::EXPERT:
                *_log << ", expert:";
                break;
            case MatchSetup::RANDOM_MOVES:
                *_log << ", random moves:";
                break;
            // The kinds left here all sit as AI, so the cast holds. Behave() is printed rather
            // than the kind because RANDOM_BEHAVE does not tell which temperament was drawn.
            default:
                *_log << ", temperament " << static_cast<const AI&>(player).Behave() << ":";
                break;
        }
        for (const Card& card : player.Hand())
            *_log << " " << card.ToString();
        *_log << "\n";
    }
}

void BotMatch::LogRound(const Round& round) {
    *_log << "  Round " << round.Number() << ":";
    for (const Card& card : round.Cards())
        *_log << " " << CardText(card) << " (seat " << card.Owner << ")";
    // Winner is asked of a copy, so the round being observed is left as it was.
    Round copy = round;
    const int winner = copy.Winner();
    // NO_WINNER is not a seat and must not reach SeatName.
    if (winner == Round::NO_WINNER)
        *_log << " - drawn\n";
    else
        *_log << " - won by " << SeatName(winner) << "\n";
}

}  // namespace truco::sim
