#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Card.h"
#include "model/Player.h"

namespace truco {

class Round;
class Truco;

// A computer player. Its temperament (Behave 0, 1 or 2), drawn when it is made, fixes which
// cards it counts as strong, how readily it bluffs, how far behind it still bluffs, how soon it
// stops believing the calls of the person at seat 0 and how often it throws a low card face
// down. It reads only the shared match state: its hand, the round on the table, the rounds
// already played, the scores and the turned card.
class AI : public Player {
  public:
    static constexpr int BEHAVES = 3;

    // Draws the temperament: 0 with 30 %, 1 with 40 %, 2 with 30 %.
    AI(std::string name, int positionTable);
    // A chosen temperament, for the simulator and for replays; GameException outside 0 to 2.
    AI(std::string name, int positionTable, int behave);

    int Behave() const { return _behave; }
    // A card is strong for this player when its Points is greater than this.
    int MyLimitPts() const { return _myLimitPts; }
    // Upper bound of the bluff draw: the larger, the more often it bluffs.
    int MyRisk() const { return _myRisk; }
    // Behind in the match, it still bluffs only while the gap is smaller than this.
    int MyLimitLoseScore() const { return _myLimitLoseScore; }
    // How many close calls by the person it believes before it takes the next for a bluff.
    int MyLimitTrucoRequestByHuman() const { return _myLimitTrucoRequestByHuman; }
    // Numbers of the hands in which the person called truco on this player.
    const std::vector<int>& HumanRequestTruco() const { return _humanRequestTruco; }

    // The card to play now. It stays in the hand: the round takes it when it receives it.
    std::optional<Card> PlayCard(const Truco& game) override;

    // Whether to call truco on this player's turn.
    bool RequestTruco(const Truco& game);
    // The answer to the call waiting for this player: 0 run, 1 accept, 2 raise.
    int AnswerTruco(const Truco& game);
    // Play (600) or run (500) a hand of eleven, judged on this player's and the partner's cards.
    void AnalyseHandEleven(Truco& game);

    // The first round was not drawn and this player's pair won it.
    bool DidMyTeamWinTheFirstRound(const Truco& game) const;
    bool IsMyTeamLosing(const Truco& game) const;
    // The gap between the two scores, whoever leads.
    int IsMyTeamLosingBy(const Truco& game) const;
    // This player's own strong card if it tops the round on the table.
    std::optional<Card> RecoveryMyCardPlayed(const Truco& game) const;

  private:
    void SetBehave();
    void SetBehave(int behave);
    void SetLimitAndRisk();

    void SetTrumps(const Truco& game);

    bool AmITheFirst(const Truco& game) const;
    bool AmITheLast(const Truco& game) const;
    bool DidMyPartnerPlayed(const Truco& game) const;
    bool IsMyPartnerWinning(const Truco& game) const;
    bool CanIWin(const Truco& game) const;
    bool CanIDraw(const Truco& game) const;
    Card PlayTheHighestCard(const Truco& game) const;
    Card PlayTheLowestCard(const Truco& game) const;
    Card MustHideCard(Card c) const;

    bool MustLie(const Truco& game) const;
    int MustLieAnswer(const Truco& game);
    bool MustAcceptAnyway(const Truco& game) const;
    void IncrementTrucoRequestByHuman(const Truco& game);
    bool IsTrucoResquestByHumanSuspicious(const Truco& game);
    bool CheckMyTeamWinsFirstRound(const Truco& game) const;

    int AnswerFirstRound(const Truco& game, int strong);
    int AnswerSecondRound(const Truco& game, int strong);
    int AnswerThirdRound(const Truco& game);
    bool RequestFirstRound(const Truco& game, int strong);
    bool RequestSecondRound(const Truco& game, int strong) const;
    bool RequestThirdRound(const Truco& game) const;

    int StrongCount() const;
    bool IsStrong(const Card& card) const { return card.Points() > _myLimitPts; }
    int Partner() const;
    bool IsOnBlue() const;
    int MyTeamScore(const Truco& game) const;
    int OtherTeamScore(const Truco& game) const;
    int MyRoundScore(const Round& round) const;
    int OtherRoundScore(const Round& round) const;
    bool IsPersonsFirstCallOnMe(const Truco& game) const;
    void CheckBehave(const char* text) const;

    int _behave = 0;
    int _myLimitPts = 0;
    int _myRisk = 0;
    int _myLimitLoseScore = 0;
    int _myLimitTrucoRequestByHuman = 0;
    std::vector<int> _humanRequestTruco;
    // Set by the first-round call when the partner tops the round and this player holds a
    // marked trump; the answer to a raise then stands firm.
    bool _specialCase01 = false;
};

}  // namespace truco
