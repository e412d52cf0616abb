#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/RoomFarewell.h"
#include "model/Card.h"
#include "model/MatchStepper.h"
#include "model/SeatDecisions.h"
#include "model/Status.h"
#include "model/StatusCom.h"
#include "model/Truco.h"
#include "online/PlayedFirebase.h"
#include "online/Room.h"

namespace truco {

class FirebaseGame;
class User;

// One online match on one device of a room: the device keeps the whole match, deals for real
// when its seat deals and mirrors the dealer otherwise, plays its own seat and learns the other
// seats' moves from the session. It is the third set of seat decisions of the match stepper:
// the local seat from the person (or, unattended, the computer), the remote seats from the
// moves that arrived, "not yet" until each has. Every wait polls the session, asks again after
// TIME_COM, repeats the device's own writes from TIME_RESEND down and ends the match when its
// 99-second timer runs out.
//
// Nothing here draws: Tick runs once a frame on the game's clock, the table (or nothing, in a
// headless device) watches as the stepper's observer, and what the person should be told is in
// TakeAlert.
class GameMultiController final : public SeatDecisions {
  public:
    static constexpr int TIME_DISTRIBUTE = 99;
    static constexpr int TIME_PLAY = 99;
    static constexpr int TIME_ANSWER = 99;
    static constexpr int TIME_ANALYSE = 99;
    static constexpr double TIME_BALLON = 3;
    static constexpr double TIME_COM = 1.25;
    static constexpr int TIME_RESEND = 80;
    static constexpr int TIME_EXCEPTION = 35;
    static constexpr double TIME_CHECK_ROOM = 5;
    static constexpr double TIME_DELETE_ROOM = RoomFarewell::DELETE_AFTER;
    static constexpr double TIME_NEXT_ROUND = 1;
    static constexpr double TIME_BETWEEN_HANDS = 5;
    static constexpr double TIME_CARD_SEEN = 0.8;
    static constexpr double TIME_DEALER_PAUSE = 2;
    static constexpr double TIME_MIRROR_PAUSE = 3;
    static constexpr int RESEND_EVERY = 5;

    static constexpr const char* ALERT_MUST_PLAY = "You must play or you will be desqualified.";
    static constexpr const char* ALERT_OTHER_PLAY = "Sending alert... Player didn't play yet.";
    static constexpr const char* ALERT_MUST_ANSWER = "You must answer or you will be desqualified.";
    static constexpr const char* ALERT_OTHER_ANSWER = "Sending alert... Player didn't answer yet.";
    static constexpr const char* ALERT_GAME_FINISHED = "Alert - The game will be finished.";

    // How the match ended on this device, for the profile and the end panel.
    enum class Ending { None, Score, ByTime };

    // localSeat decides for the device's own seat (the person's buttons, or the computer when
    // unattended); it answers "not yet" through MayStep while nothing is chosen. The profile,
    // if given, is updated once at the end of the match and handed to save.
    GameMultiController(FirebaseGame& db, Room room, int myPosition, SeatDecisions& localSeat,
                        MatchObserver* table = nullptr, User* profile = nullptr,
                        std::function<void(const User&)> save = {});

    // One frame: the room check, then one step of the match if every seat it needs is ready.
    void Tick();

    // The local player leaves the running match: off the room record, the match ended by get-out.
    void GetOutInGame();

    // Sets RequestOrAnswer for the given seconds: the table's speech balloons and the hand-of-
    // eleven buttons hold the next move meanwhile.
    void WaitRequestOrAnswer(double seconds);

    // The alert or rule message to show, once.
    std::optional<std::string> TakeAlert();

    // The table's pace: a device with a table waits for the deal's animation to end before it
    // stores or reads the hands, and for the table's shows to end before the first round and
    // before the next hand. Without one the match never waits for a screen.
    void SetTablePace(std::function<bool(Status)> tableReady) {
        _tableReady = std::move(tableReady);
    }

    const Truco& Game() const { return _game; }
    Truco& Game() { return _game; }
    int MyPosition() const { return _myPosition; }
    int PartnerPosition() const { return _partnerPosition; }
    const Room& MyRoom() const { return _room; }
    int CountAnswers() const { return _countAnswers; }
    Ending MatchEnding() const { return _ending; }
    bool RoomDeleted() const { return _farewell.RoomRemoved(); }
    // Seconds left on the timer of the waiting state, 99 while nothing waits.
    int TimerLeft() const { return _timerLeft; }
    // Whether the device is sending its own move (true) or waiting to receive one (false),
    // while a transfer is under way.
    std::optional<bool> Transmitting() const { return _transmitting; }
    bool RequestOrAnswer() const { return Now() < _requestOrAnswerUntil; }
    // The local seat's card or call is chosen and on its way to the database.
    bool LocalMovePending() const { return _requestPending || _cardPlayedLocal.has_value(); }
    // The seats seen gone from the room during the match, as bits.
    unsigned SeatsLeft() const { return _seatsLeft; }

    // ---- Seat decisions -------------------------------------------------------------------
    bool MayStep(const Truco& game) override;
    void Shuffle(Truco& game) override;
    void Cut(Truco& game) override;
    void Distribute(Truco& game) override;
    bool WantsToCall(Truco& game, int seat) override;
    Card ChooseCard(Truco& game, int seat) override;
    int Answer(Truco& game, int seat) override;
    void DecideHandEleven(Truco& game) override;

  private:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now();
    static TimePoint After(double seconds);

    bool IsDealer() const { return _game.WhoDistributes() == _myPosition; }
    bool TableReady(Status status) const { return !_tableReady || _tableReady(status); }
    bool Paused(TimePoint until) const { return Now() < until; }
    void Alert(const char* text) { _alert = text; }

    // The 99-second timer of a waiting state: whole seconds left.
    int Timer();
    void AfterStep(truco::Status before, int seatDue);
    void EndOfMatch();
    void EndOfMatchByTime();
    void CheckPlayersInRoom();

    // What each waiting status needs before the stepper may take it on.
    bool ReadyToStartHand();
    bool DealtEverywhere();
    bool ReadyToOpenHand();
    bool HandElevenDecided();
    bool LocalPairDecided();
    bool OtherPairDecided();
    bool MoveArrived();
    bool LocalMoveStored();
    bool RemoteMoveArrived(int seat);
    bool CardAfterCheckingTheCall(int seat);
    void AskForTheCall();
    bool AnswerArrived();
    bool ReadyToEndHand();

    // ---- Exchange: each returns true once its message is sent or received ----------------
    void ForgetOwnWrite();
    bool CommunicationPaused();
    void EnableCommunication();
    bool Exchange(
        std::atomic<StatusCom>& status, const std::function<void()>& ask,
        const std::function<bool()>& take = [] { return true; });
    bool SendHands();
    bool ReceiveTurnCard();
    bool ReceiveHand();
    bool ReceiveMyPartnerHand();
    bool SendMyAnalyseHandEleven();
    bool ReceiveAnalyseHandEleven(int seat);
    bool SendMyRequestTruco();
    bool SendMyPlayed();
    bool ReceivePlayed();
    bool SendMyAnswer(int answer, int counter);
    bool ReceiveOthersRequestOrAnswer(int seat);

    // ---- Repeats and alerts ---------------------------------------------------------------
    bool EveryFewSeconds(int r) const { return r % RESEND_EVERY == 0; }
    void ReSendPlaying(int r, int whoPlays);
    void ReSendMyAnalyse(int r);
    void ReSendMyAnswerOrRequestTruco(int r, int whoMustAnswer);
    void ReSendMyLastPlayed();
    void ReSendLastCard();
    void RunOutOfTime();

    FirebaseGame& _db;
    Room _room;
    int _myPosition;
    int _partnerPosition;
    SeatDecisions& _localSeat;
    User* _profile;
    std::function<void(const User&)> _save;
    std::function<bool(Status)> _tableReady;
    Truco _game;
    MatchStepper _stepper;
    std::vector<int> _allIdPlayers;

    TimePoint _communicationUntil{};
    TimePoint _betweenStatusUntil{};
    TimePoint _requestOrAnswerUntil{};
    TimePoint _nextRoundAt{};
    TimePoint _checkRoomAt{};
    bool _checkingRoom = false;
    bool _roomChecksStopped = false;
    bool _leftByMyself = false;
    unsigned _seatsLeft = 0;
    RoomFarewell _farewell;
    bool _auxReceivePlayed = false;
    bool _analyseMy = false;
    bool _analyseMyPartner = false;
    bool _analyseOpponentA = false;
    bool _analyseOpponentB = false;
    bool _analyseAlternateCheck = false;
    bool _partnerHandShown = false;
    bool _turnCardIn = false;
    bool _oldMatchDeleted = false;
    bool _lastPlayedResent = false;
    bool _analysePrepared = false;
    int _lastAlternateSecond = -1;
    int _timerLeft = TIME_PLAY;
    std::optional<bool> _transmitting;
    Ending _ending = Ending::None;

    // The local seat's move while it is being stored, and what the stepper will take.
    std::optional<Card> _cardPlayedLocal;
    bool _requestPending = false;
    std::optional<int> _answerPending;
    // A remote seat's move that arrived, until the stepper takes it.
    std::optional<PlayedFirebase> _playedOthers;
    std::optional<PlayedFirebase> _answerOthers;
    // A card that arrived while a call could have come before it: taken once a read of the
    // hand's call has shown none by that seat.
    struct CallCheck {
        static constexpr int PENDING = -2;
        static constexpr int FAILED = -3;
        static constexpr int NONE = -1;
        std::atomic<int> result{PENDING};
        std::atomic<unsigned> generation{0};
    };
    std::optional<PlayedFirebase> _cardHeld;
    std::shared_ptr<CallCheck> _callCheck = std::make_shared<CallCheck>();
    TimePoint _callCheckUntil{};

    std::optional<Card> _lastCardIPlayed;
    int _lastCurrentRound = 0;
    std::optional<PlayedFirebase> _lastMyRequestTruco;
    std::optional<PlayedFirebase> _lastMyAnswerTruco;
    int _countAnswers = 0;
    std::optional<std::string> _alert;
};

}  // namespace truco
