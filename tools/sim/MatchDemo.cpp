#include "MatchDemo.h"

#include <memory>
#include <string>

#include "model/Card.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/Random.h"
#include "model/Seats.h"
#include "model/Truco.h"

namespace truco::sim {
namespace {

constexpr int CALL_CHANCE = 15;
constexpr int HIDE_CHANCE = 10;

std::string Seat(int seat) {
    return "seat " + std::to_string(seat) + (Seats::Pair(seat) == 0 ? " (Blue)" : " (Red)");
}

const char* AnswerName(int answer) {
    switch (answer) {
        case Human::ANSWER_ACCEPT:
            return "accepts";
        case Human::ANSWER_RAISE:
            return "raises";
        default:
            return "runs";
    }
}

class RandomMatch {
  public:
    RandomMatch(std::ostream& out, bool cleanDeck) : _out(out), _cleanDeck(cleanDeck) {
        for (int seat = 0; seat < Truco::PLAYERS; ++seat)
            _game.Players.push_back(std::make_unique<Human>("P" + std::to_string(seat), seat));
        _game.Mode = GameMode::Single;
    }

    void Play() {
        while (_game.Status != Status::EndGame)
            Step();
        _out << "Match over after " << _game.Matches() << " hands: Blue " << _game.TeamBlue()
             << " x Red " << _game.TeamRed() << " - "
             << (_game.PlayerTeamWinnerGame() ? "Blue" : "Red") << " wins\n";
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
                Answer();
                break;
            case Status::Finish:
                EndHand();
                break;
            case Status::Waiting:
                _game.NextHand();
                break;
            default:
                throw GameException("The demo does not drive this status.");
        }
    }

    void Deal() {
        if (_cleanDeck)
            _game.ShufflingCardsCleanDeck();
        else
            _game.ShufflingCards();
        _game.CuttingCards();
        _game.DistributeCards();
        _out << "\nHand " << _game.Matches() << ": dealer " << Seat(_game.WhoShuffle())
             << ", turned card " << _game.TurnCard().ToString() << "\n";
        for (const auto& player : _game.Players) {
            _out << "  " << Seat(player->PositionTable) << ":";
            for (const std::string& text : player->HandToString())
                _out << ' ' << text;
            _out << "\n";
        }
        _game.Status = Status::StartingRound;
        _game.CreateRound();
        if (_game.IsHandEleven()) {
            _out << "  Hand of eleven\n";
            _game.Status = Status::Analysing;
        } else if (_game.IsHandIron()) {
            _out << "  Hand of iron\n";
        }
    }

    void DecideHandEleven() {
        const int first = _game.TeamBlue() == Truco::HAND_ELEVEN_SCORE ? 0 : 1;
        for (const int seat : {first, first + 2}) {
            Player& player = _game.PlayerAtSeat(seat);
            if (player.AnswerHandEleven != Player::HAND_ELEVEN_UNDECIDED)
                continue;
            player.AnswerHandEleven =
                Random::Percent(50) ? Player::HAND_ELEVEN_PLAY : Player::HAND_ELEVEN_RUN;
            _out << "  " << Seat(seat)
                 << (player.AnswerHandEleven == Player::HAND_ELEVEN_PLAY ? " plays" : " runs")
                 << "\n";
            break;
        }
        if (_game.DecideHandEleven() == HandElevenOutcome::Run)
            ShowScore("the hand of eleven was refused");
    }

    void PlayOrCall() {
        Round& round = _game.RoundInPlay();
        if (round.Status == Status::Finish) {
            _game.UpdateMatchLog();
            const int winner = round.Winner();
            _out << "  " << round.ToString() << "-> "
                 << (winner == Round::NO_WINNER ? "drawn" : "won by " + Seat(winner)) << "\n";
            _game.CreateRound();
            return;
        }
        const int seat = round.CurrentPlayer;
        if (_game.CanCallTruco() && Random::Percent(CALL_CHANCE)) {
            const int answerer = _game.CallTruco();
            _out << "  " << Seat(seat) << " calls truco; " << Seat(answerer) << " answers\n";
            return;
        }
        auto& player = static_cast<Human&>(_game.PlayerAtSeat(seat));
        const auto hand = player.Hand();
        const Card chosen =
            hand[static_cast<std::size_t>(Random::Range(0, static_cast<int>(hand.size())))];
        const std::string text = chosen.ToString();
        Card card = player.PlayCard(text.substr(0, 1), text.substr(1), _game);
        if (_game.CurrentRound > 1 && Random::Percent(HIDE_CHANCE))
            card.Hide();
        round.ReceiveCards(card, _game);
    }

    void Answer() {
        const int seat = _game.RoundInPlay().WhoAnswer;
        const int answer = Random::Range(0, _game.ValueMatch >= 9 ? 2 : 3);
        _out << "  " << Seat(seat) << ' ' << AnswerName(answer) << " at " << _game.ValueMatch
             << "\n";
        if (_game.AnswerCall(answer) == CallOutcome::Refused)
            ShowScore("the call was refused");
    }

    void EndHand() {
        if (!_game.IsMatchOver()) {
            const int team = _game.WhoTeamWinsCurrentHand();
            _out << "  " << (team == 1 ? "Blue" : "Red") << " wins the hand worth "
                 << _game.ValueMatch << "\n";
        }
        _game.FinishHand();
        ShowScore("hand over");
    }

    void ShowScore(const char* why) {
        _out << "  Score (" << why << "): Blue " << _game.TeamBlue() << " x Red " << _game.TeamRed()
             << "\n";
    }

    std::ostream& _out;
    bool _cleanDeck;
    Truco _game;
};

}  // namespace

int MatchDemo(std::ostream& out, std::optional<std::uint64_t> seed, bool cleanDeck) {
    if (seed)
        Random::Seed(*seed);
    RandomMatch match(out, cleanDeck);
    match.Play();
    return 0;
}

}  // namespace truco::sim
