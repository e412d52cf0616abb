#include "BotMatch.h"

#include <chrono>
#include <memory>
#include <string>

#include "model/GameException.h"
#include "model/Human.h"
#include "model/MatchStepper.h"
#include "model/Random.h"
#include "model/Round.h"
#include "model/Seats.h"

namespace truco::sim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int CLEAN_DECK_LOWEST = 8;  // the Q

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* PairName(int seat) {
    return Seats::Pair(seat) == 0 ? "Blue" : "Red";
}

std::string SeatName(int seat) {
    return "seat " + std::to_string(seat) + " (" + PairName(seat) + ")";
}

// The name of the call a value being answered stands for.
const char* CallName(int valueBeingAnswered) {
    switch (valueBeingAnswered) {
        case 1:
            return "truco";
        case 3:
            return "six";
        case 6:
            return "nine";
        default:
            return "twelve";
    }
}

// The value the turned card makes trump: the next one up, the 3 wrapping to the lowest value.
int TrumpValue(const Card& turnCard, bool cleanDeck) {
    const int next = turnCard.ValueOfOrder() + 1;
    if (next <= Card::MAX_VALUE)
        return next;
    return cleanDeck ? CLEAN_DECK_LOWEST : Card::MIN_VALUE;
}

std::string CardText(const Card& card) {
    std::string text = card.ToString();
    if (card.Hidden)
        text += " face down";
    else if (card.Points() >= 10)
        text += " trump";
    return text;
}

}  // namespace

BotMatch::BotMatch(const MatchSetup& setup, std::ostream* log) : _setup(setup), _log(log) {}

MatchStats BotMatch::Play() {
    const auto start = Clock::now();
    // Seeded before the match is made: the first dealer is the match's first draw.
    Random::Seed(_setup.Seed);
    _game.emplace();
    _stats = MatchStats{};
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        const int behave = Seats::Pair(seat) == 0 ? _setup.Blue : _setup.Red;
        std::string name = std::string("Bot-") + PairName(seat) + std::to_string(seat);
        if (behave == MatchSetup::RANDOM_BEHAVE)
            _game->Players.push_back(std::make_unique<AI>(std::move(name), seat));
        else
            _game->Players.push_back(std::make_unique<AI>(std::move(name), seat, behave));
    }
    _game->Mode = GameMode::Single;

    MatchStepper(*_game, *this, this).PlayToEnd();

    _stats.TeamBlue = _game->TeamBlue();
    _stats.TeamRed = _game->TeamRed();
    _stats.BlueWon = _game->PlayerTeamWinnerGame();
    _stats.Seconds = SecondsSince(start);
    if (_log) {
        *_log << "Match over after " << _stats.Hands << " hands: Blue " << _stats.TeamBlue
              << " x Red " << _stats.TeamRed << ", " << (_stats.BlueWon ? "Blue" : "Red")
              << " wins\n";
    }
    return _stats;
}

AI& BotMatch::AtSeat(int seat) {
    return static_cast<AI&>(_game->PlayerAtSeat(seat));
}

void BotMatch::Shuffle(Truco& game) {
    if (_stats.Hands >= MAX_HANDS)
        throw GameException("The match has not ended after " + std::to_string(MAX_HANDS) +
                            " hands");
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
    const int seat =
        AtSeat(first).AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED ? first : second;
    AI& deciding = AtSeat(seat);
    deciding.AnalyseHandEleven(game);
    if (_log) {
        *_log << "  " << SeatName(seat)
              << (deciding.AnswerHandEleven == Player::HAND_ELEVEN_PLAY ? " plays" : " runs")
              << " the hand of eleven\n";
    }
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
        case HandElevenOutcome::Pending:
            if (_lastToDecideEleven)
                throw GameException("The hand of eleven is still undecided after both answers");
            break;
    }
}

bool BotMatch::WantsToCall(Truco& game, int seat) {
    return AtSeat(seat).RequestTruco(game);
}

void BotMatch::OnCall(const Truco&, int seat, int) {
    if (_log)
        *_log << "  " << SeatName(seat) << " calls truco\n";
    ++_stats.Calls;
}

Card BotMatch::ChooseCard(Truco& game, int seat) {
    AI& player = AtSeat(seat);
    const auto card = player.PlayCard(game);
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
    return AtSeat(seat).AnswerTruco(game);
}

void BotMatch::OnAnswer(const Truco& game, int seat, int, int value, CallOutcome outcome) {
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
    if (_log && winningPair != 0) {
        *_log << "  " << (winningPair == 1 ? "Blue" : "Red") << " wins the hand: Blue "
              << game.TeamBlue() << " x Red " << game.TeamRed() << "\n";
    }
}

void BotMatch::LogDeal() {
    const Truco& game = *_game;
    *_log << "Hand " << game.Matches() << ": dealer " << SeatName(game.WhoShuffle())
          << ", turned card " << game.TurnCard().ToString() << " (trumps: the "
          << Card::ValueCardToString(TrumpValue(game.TurnCard(), game.TypeDeckClean()))
          << "s), Blue " << game.TeamBlue() << " x Red " << game.TeamRed();
    if (game.IsHandEleven())
        *_log << ", hand of eleven";
    if (game.IsHandIron())
        *_log << ", hand of iron";
    *_log << "\n";
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        const AI& player = static_cast<const AI&>(game.PlayerAtSeat(seat));
        *_log << "  " << SeatName(seat) << ", temperament " << player.Behave() << ":";
        for (const Card& card : player.Hand())
            *_log << " " << card.ToString();
        *_log << "\n";
    }
}

void BotMatch::LogRound(const Round& round) {
    *_log << "  Round " << round.Number() << ":";
    for (const Card& card : round.Cards())
        *_log << " " << CardText(card) << " (seat " << card.Owner << ")";
    Round copy = round;
    const int winner = copy.Winner();
    if (winner == Round::NO_WINNER)
        *_log << " - drawn\n";
    else
        *_log << " - won by " << SeatName(winner) << "\n";
}

}  // namespace truco::sim
