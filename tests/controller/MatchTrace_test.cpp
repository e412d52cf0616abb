/*
 * Plays whole single-player matches by clicks, turns each change in the game's state into a line
 * of text and compares the lines with a recording. At every step the person's move is made first
 * and the observer then looks at the game, so the effect of a click is noted in the same step. The
 * seed goes to the table fixture and the person's choices depend on the hand number and on what
 * the screen offers, which is what makes a run repeatable. With TRUCO_RECORD_TRACES set, the test
 * writes the recording and compares nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controller/TableFixture.h"
#include "model/Human.h"

namespace truco {
namespace {

// What a whole match at the table looks like from outside, frame by frame: the statuses it
// passes through, the hands dealt, every card played, the calls, their answers and the scores.
// Recorded once per seed into tests/controller/data, it pins the single-player driver down so
// that a change of how the match is driven cannot change what is played.
class MatchTrace {
  public:
    // Compares the game with what was last remembered and adds a line for each difference, so a
    // state that comes and goes between two calls leaves none. The order of the checks is the
    // order of the lines within one step: moving a check would break the recordings though the
    // play stayed the same.
    void Observe(const Truco& game) {
        if (game.Status != _status) {
            _status = game.Status;
            Add("status " + std::to_string(static_cast<int>(_status)));
            if (_status == Status::Distributing) {
                AddHands(game);
            }
        }
        if (game.HasTurnCard() && game.Status != Status::Shuffling &&
            game.Status != Status::Cutting && game.TurnCard().ToString() != _turned) {
            _turned = game.TurnCard().ToString();
            Add("turned " + _turned);
        }
        if (game.Matches() != _hand) {
            _hand = game.Matches();
            // Forgotten with each new hand, so that the same card turned up in two hands running
            // is written both times.
            _turned.clear();
            Add("hand " + std::to_string(_hand) + " dealer " + std::to_string(game.WhoShuffle()));
        }
        ObserveCards(game);
        ObserveElevens(game);
        if (game.Status == Status::Answering && game.HasRoundInPlay() &&
            game.RoundInPlay().WhoAnswer != _answering) {
            _answering = game.RoundInPlay().WhoAnswer;
            Add("answers " + std::to_string(_answering));
        } else if (game.Status != Status::Answering) {
            // Outside Answering no seat is remembered, so a seat asked again later gets a new
            // line.
            _answering = -1;
        }
        if (game.ValueMatch != _value) {
            _value = game.ValueMatch;
            Add("value " + std::to_string(_value));
        }
        if (game.TeamBlue() != _blue || game.TeamRed() != _red) {
            _blue = game.TeamBlue();
            _red = game.TeamRed();
            Add("score " + std::to_string(_blue) + " x " + std::to_string(_red));
        }
    }

    const std::vector<std::string>& Lines() const { return _lines; }

  private:
    void Add(std::string line) { _lines.push_back(std::move(line)); }

    void AddHands(const Truco& game) {
        for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
            std::string line = "seat " + std::to_string(seat) + ":";
            for (const Card& card : game.PlayerAtSeat(seat).Hand()) {
                line += " " + card.ToString();
            }
            Add(line);
        }
    }

    // _seen holds, for each round, how many of its cards are written already. With counts {4, 1}
    // and rounds of 4 and 2 cards, just the second card of round 2 is added. A list of rounds
    // shorter than before means a new hand and clears the counts, so the shorter list must be
    // observed before it grows back.
    void ObserveCards(const Truco& game) {
        if (game.Rounds.size() < _seen.size()) {
            _seen.clear();
        }
        _seen.resize(game.Rounds.size(), 0);
        for (std::size_t r = 0; r < game.Rounds.size(); ++r) {
            const auto cards = game.Rounds[r].Cards();
            for (std::size_t c = _seen[r]; c < cards.size(); ++c) {
                const Card& card = cards[c];
                Add("round " + std::to_string(r + 1) + " seat " + std::to_string(card.Owner) +
                    " plays " + card.ToString() + (card.Hidden ? " face down" : "") + " (" +
                    std::to_string(card.Points()) + ")");
            }
            _seen[r] = cards.size();
        }
    }

    void ObserveElevens(const Truco& game) {
        for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
            const int answer = game.PlayerAtSeat(seat).AnswerHandEleven;
            int& last = _elevens[static_cast<std::size_t>(seat)];
            if (answer != last) {
                // A return to undecided is remembered but not written, so the same answer in a
                // later hand of eleven counts as a change again.
                last = answer;
                if (answer != Player::HAND_ELEVEN_UNDECIDED) {
                    Add("eleven seat " + std::to_string(seat) + " " + std::to_string(answer));
                }
            }
        }
    }

    std::vector<std::string> _lines;
    Status _status = Status::Starting;
    std::string _turned;
    int _hand = 0;
    int _answering = -1;
    int _value = 0;
    int _blue = 0;
    int _red = 0;
    std::vector<std::size_t> _seen;
    std::array<int, Truco::PLAYERS> _elevens{
        Player::HAND_ELEVEN_UNDECIDED, Player::HAND_ELEVEN_UNDECIDED, Player::HAND_ELEVEN_UNDECIDED,
        Player::HAND_ELEVEN_UNDECIDED};
};

std::string TracePath(std::uint64_t seed) {
    return std::string(TRUCO_CONTROLLER_TEST_DATA) + "/single-match-seed-" + std::to_string(seed) +
           ".trace";
}

// A file that cannot be opened gives an empty list, which the test reports as a missing recording.
std::vector<std::string> ReadTrace(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class MatchTraceTest : public TableFixture, public testing::WithParamInterface<std::uint64_t> {
  protected:
    MatchTraceTest() : TableFixture(GetParam()) {}

    // The person's side, by clicks as a touch would, varied by the hand so that every kind of
    // call and answer comes up: call in the first turn of a hand, accept, raise or run by turns,
    // play or run a hand of eleven, and play the first card of the hand.
    void PlayPersonsMove() {
        // The checks go from the most pressing to the least: a hand of eleven to decide, a call to
        // answer, then the person's own turn. Each call makes one decision at most, and none while
        // the game is waiting for something else.
        const int hand = Game().Matches();
        if (Shown("PartnerCards") && Interactable("btnPlayHandEleven")) {
            screen->Click(hand % 2 == 0 ? "btnRunHandEleven" : "btnPlayHandEleven");
            return;
        }
        if (Interactable("btnAgree") && Shown("btnAgree")) {
            // Hand 3 runs, hand 4 raises and hand 5 accepts. A raise that the screen does not
            // offer becomes an acceptance.
            switch (hand % 3) {
                case 0:
                    screen->Click("btnDisagree");
                    return;
                case 1:
                    if (Interactable("btnTruco")) {
                        screen->Click("btnTruco");
                        return;
                    }
                    break;
                default:
                    break;
            }
            screen->Click("btnAgree");
            return;
        }
        if (!(Game().Status == Status::Playing && View().EnableHumanPlayed) ||
            View().AnimationHappen || Object("PanelHand").ChildCount() == 0) {
            return;
        }
        // One call of the person's own in a hand at most. The hand is marked only when the button
        // could be pressed, so a call not possible in the first turn may still come in a later
        // one.
        if (_calledInHand != hand && Interactable("btnTruco")) {
            _calledInHand = hand;
            screen->Click("btnTruco");
            return;
        }
        // The confirm button comes alive once a card is chosen, so the first card is clicked if
        // none is chosen yet, and the play is confirmed in the same step.
        if (!Interactable("btnConfirmPlayed")) {
            screen->Click(HandCard(0).Name());
        }
        screen->Click("btnConfirmPlayed");
    }

    int _calledInHand = -1;
};

TEST_P(MatchTraceTest, AWholeMatchPlaysAsRecorded) {
    MatchTrace trace;
    const bool ended = RunUntil(
        [&] {
            PlayPersonsMove();
            trace.Observe(Game());
            return Game().Status == Status::EndGame;
        },
        3600);
    // Comes before the recording branch, so a match that did not reach its end cannot overwrite a
    // good trace.
    ASSERT_TRUE(ended) << "status " << static_cast<int>(Game().Status);

    const std::string path = TracePath(GetParam());
    // Being set is enough, whatever the value. The run ends as skipped, so that recording is not
    // mistaken for a passed comparison.
    if (std::getenv("TRUCO_RECORD_TRACES") != nullptr) {
        std::ofstream out(path);
        for (const auto& line : trace.Lines()) {
            out << line << "\n";
        }
        GTEST_SKIP() << "recorded " << path;
    }
    const std::vector<std::string> recorded = ReadTrace(path);
    ASSERT_FALSE(recorded.empty()) << "no recorded trace in " << path;
    const std::vector<std::string>& played = trace.Lines();
    // Counts the lines that agree from the start. Both lists must end there too: a match that
    // stops early or goes on longer than its recording fails even if all the shared lines agree.
    std::size_t same = 0;
    while (same < recorded.size() && same < played.size() && recorded[same] == played[same]) {
        ++same;
    }
    EXPECT_TRUE(same == recorded.size() && same == played.size())
        << "the match departs from the recording at line " << same + 1 << ": recorded \""
        << (same < recorded.size() ? recorded[same] : "(end)") << "\", played \""
        << (same < played.size() ? played[same] : "(end)") << "\"";
}

// Each seed needs a recording of its own in the data directory, so a new one has to be recorded
// before it can pass.
INSTANTIATE_TEST_SUITE_P(Seeds, MatchTraceTest, testing::Values<std::uint64_t>(7, 21, 1234));

}  // namespace
}  // namespace truco
