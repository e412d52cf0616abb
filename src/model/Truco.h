#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CallOutcome.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/GameClock.h"
#include "model/GameMode.h"
#include "model/HandElevenOutcome.h"
#include "model/Player.h"
#include "model/Round.h"
#include "model/Status.h"

namespace truco {

class Human;

// The state of one match: the four players, the deck, the rounds of the hand being played, the
// score of both pairs, the value of the hand, the turned card and the status the drivers
// advance. The rule steps that every driver applies (calls and their answers, the hand of
// eleven, the end of a hand) are operations here, so the drivers only decide when to run them.
//
// Players: in single play entry k sits at seat k (0 the person, 1 to 3 computer players).
// Online the list starts with the local person and goes on round the table: entry k sits at
// seat (MyPositionMulti + k) % 4, its local index. Blue is always the local person's pair.
class Truco {
  public:
    static constexpr int CARD_PER_PLAYER = 3;
    static constexpr int PLAYERS = 4;
    static constexpr int CARDS_DEALT = CARD_PER_PLAYER * PLAYERS;
    static constexpr int WINNING_SCORE = 12;
    static constexpr int HAND_ELEVEN_SCORE = 11;
    static constexpr int HAND_ELEVEN_VALUE = 3;
    static constexpr int MAX_ROUNDS = 3;

    Truco();

    truco::Status Status = truco::Status::Starting;
    // The rounds of the current hand, in order; emptied when a hand is scored.
    std::vector<Round> Rounds;
    std::vector<std::unique_ptr<Player>> Players;
    // Number (1 to 3) of the round being played: Rounds[CurrentRound - 1].
    int CurrentRound = 0;
    // The deck of the last hand this device shuffled itself.
    std::optional<truco::Deck> Deck;
    GameMode Mode = GameMode::NotDefined;
    // Points the current hand is worth: 1, 3, 6, 9 or 12.
    int ValueMatch = 0;
    // A call has been accepted in this hand: no further call may start.
    bool IsTruco = false;

    // Hands dealt so far in this match: the current hand's number.
    int Matches() const { return _matches; }
    // Seat of the dealer of the current hand.
    int WhoShuffle() const { return _whoShuffle; }
    int MyPositionMulti() const { return _myPositionMulti; }
    int PartnerPositionMulti() const { return _partnerPositionMulti; }
    // The rounds of the hand as they stood after its last finished round.
    const std::vector<Round>& MatchLog() const { return _matchLog; }
    bool TimerActive() const { return _timerActive; }
    GameClock::TimePoint StartTime() const { return _startTime; }
    bool HasTurnCard() const { return _turnCard.has_value(); }
    // The turned card of the hand; GameException before any card was turned.
    const Card& TurnCard() const;
    int TeamBlue() const { return _teamBlue; }
    int TeamRed() const { return _teamRed; }
    bool TypeDeckClean() const { return _typeDeckClean; }

    // Sets both scores, for replays and tests that start from a position.
    void SetScores(int teamBlue, int teamRed);
    // Sets the dealer of the coming hand, for replays and tests (single play draws it).
    void SetDealer(int seat);

    // ---- Players -------------------------------------------------------------------------

    // The name of computer player number `number`, which is also its avatar's: "Bot-X07".
    static std::string BotName(int number);
    // Single play: the person at seat 0, computer players named by BotName at seats 1 to 3 from
    // the first three bot numbers.
    void CreatePlayers(const std::string& nameP0, const std::vector<int>& bots);
    // Online play: roomPlayers lists the four names by seat; the local person is at myPosition.
    void CreatePlayers(const std::vector<std::string>& roomPlayers, int myPosition);

    // The person at entry 0 (GameException if it is not a person).
    Human& LocalHuman();
    // The player at the given seat, whatever the list order.
    Player& PlayerAtSeat(int seat);
    const Player& PlayerAtSeat(int seat) const;

    // ---- Dealer, cutter, first player (seats) and local indices ----------------------------

    int WhoDistributes() const { return _whoShuffle; }
    int WhoCuts() const;
    int WhoPlaysFirst() const;
    int WhoShufflesMulti() const;
    int WhoDistributesMulti() const;
    int WhoCutsMulti() const;
    int WhoPlaysLocal(int whoPlays) const;

    // ---- A hand ------------------------------------------------------------------------------

    void ShufflingCards();
    void ShufflingCardsCleanDeck();
    // The start of a hand on a device that receives its hand from the dealer's device.
    void ShufflingCardsRemote();
    void CuttingCards();
    void CuttingCardsRemote();
    // Three cards to every player, the dealer first and on in increasing seat order, then the
    // next card of the deck is turned.
    void DistributeCards();
    void DistributeCardsRemote();
    // The hand is dealt and shown: its first round opens next (StartingRound).
    void FinishDealing();
    // Opens the first round of a dealt hand; a hand of eleven waits for the pair at 11 to
    // decide first (Analysing).
    void OpenHand();
    void SetTurnCard(std::string_view cardString);
    // Opens the next round of the hand, or sets Finish when the rounds played decide it.
    void CreateRound();
    // Takes a played card out of its owner's hand (single play), or out of the local person's
    // hand when the local person played it (online).
    void RemoveCardPlayer(int idPlayer, const Card& card);

    // The round being played: Rounds[CurrentRound - 1]; GameException when there is none.
    Round& RoundInPlay();
    const Round& RoundInPlay() const;
    bool HasRoundInPlay() const;

    // ---- Stakes ------------------------------------------------------------------------------

    bool IsHandEleven() const;
    bool IsHandIron() const;
    // 1 -> 3 -> 6 -> 9 -> 12; any other value stays.
    void UpdateValueMatch();

    // Whether the seat due in the round being played may call truco now.
    bool CanCallTruco() const;
    // The player due in the round being played calls truco: the next seat must answer.
    // Returns that seat.
    int CallTruco();
    // Applies the answer (0 run, 1 accept, 2 raise) of the seat that must answer the open call.
    CallOutcome AnswerCall(int answer);

    // The pair at 11 decides on a hand of eleven through the players' AnswerHandEleven: one
    // "play" starts the hand at 3, two "run"s give the other pair 1 point.
    HandElevenOutcome DecideHandEleven();

    void UpdatePointsNotAgreeTruco();
    void UpdatePointsDeclineHandEleven();

    // ---- Scoring and the end -----------------------------------------------------------------

    // 1 if Blue won the hand just played, 2 if Red did.
    int WhoTeamWinsCurrentHand();
    void UpdatePoints();
    // A pair has reached 12.
    bool IsMatchOver() const;
    // The end of a hand: EndGame when a refused call already gave a pair 12, else the hand is
    // scored (UpdatePoints).
    void FinishHand();
    // Between hands: clears the table for the next deal.
    void NextHand();
    // Holds the match (Paused) and takes it back to where it stood.
    void Pause();
    void Resume();
    bool PlayerTeamWinnerGame() const;

    void UpdateMatchLog();
    void CleanHandOfPlayers();
    void RestartSingle();

    // ---- Turn timer and the forced ends of online play ---------------------------------------

    void StartTimerToPlay();
    void StopTimerToPlay();
    int TimerToPlay(int limitMax) const;
    void EndGameByTimer();
    void EndGameByGetOut(const std::vector<int>& playersOut);

  private:
    std::array<int, PLAYERS> OrderMulti() const;
    int LocalIndexOf(int seat) const;
    void StartHand();
    void ShuffleNewDeck(bool cleanDeck, int minPasses, int maxPassesExclusive);
    void ResetAnswerHandEleven();
    void ClearMatchLog();
    void PassTheDeal();
    void EndHandAndPassTheDeal();
    bool IsLocalPair(int seat) const;
    int TeamOfSeat(int seat) const;
    void LosesByTime(int seat);

    int _matches = 0;
    int _whoShuffle = 0;
    int _myPositionMulti = 0;
    int _partnerPositionMulti = 2;
    std::vector<Round> _matchLog;
    bool _timerActive = false;
    GameClock::TimePoint _startTime{};
    std::optional<Card> _turnCard;
    int _teamBlue = 0;
    int _teamRed = 0;
    bool _typeDeckClean = false;
    truco::Status _statusBeforePause = truco::Status::Starting;
};

}  // namespace truco
