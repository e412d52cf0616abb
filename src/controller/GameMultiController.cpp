#include "controller/GameMultiController.h"

#include <algorithm>
#include <stdexcept>

#include "model/GameClock.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/Stake.h"
#include "online/FirebaseGame.h"
#include "online/FirebasePaths.h"
#include "platform/database/RealtimeDatabase.h"
#include "profile/Achievement.h"
#include "profile/User.h"

namespace truco {

namespace {

constexpr int ALERT_FROM = GameMultiController::TIME_EXCEPTION - 1;

bool IsWaitingRequest(StatusCom status) {
    return status == StatusCom::StandBy;
}

}  // namespace

GameMultiController::GameMultiController(FirebaseGame& db, Room room, int myPosition,
                                         SeatDecisions& localSeat, MatchObserver* table,
                                         User* profile, std::function<void(const User&)> save)
    : _db(db),
      _room(std::move(room)),
      _myPosition(myPosition),
      _partnerPosition((myPosition + 2) % Truco::PLAYERS),
      _localSeat(localSeat),
      _profile(profile),
      _save(std::move(save)),
      _stepper(_game, *this, table),
      _allIdPlayers(_room.IdPlayers),
      _farewell(db, _room, myPosition) {
    _game.Mode = GameMode::Multiplayer;
    _game.CreatePlayers(_room.Players, _myPosition);
    _db.ResetAllStatusCom();
}

GameMultiController::TimePoint GameMultiController::Now() {
    return GameClock::LocalNow();
}

GameMultiController::TimePoint GameMultiController::After(double seconds) {
    return Now() +
           std::chrono::duration_cast<GameClock::Duration>(std::chrono::duration<double>(seconds));
}

void GameMultiController::WaitRequestOrAnswer(double seconds) {
    _requestOrAnswerUntil = std::max(_requestOrAnswerUntil, After(seconds));
}

std::optional<std::string> GameMultiController::TakeAlert() {
    auto alert = std::move(_alert);
    _alert.reset();
    return alert;
}

// ---- The frame -----------------------------------------------------------------------------

void GameMultiController::Tick() {
    CheckPlayersInRoom();
    _farewell.Tick();
    if (_game.Status == Status::EndGame)
        return;
    if (_game.Status == Status::EndGameByTime) {
        if (!RequestOrAnswer())
            EndOfMatchByTime();
        return;
    }
    if (!_stepper.CanStep())
        return;
    const Status before = _game.Status;
    int due = -1;
    if (_game.HasRoundInPlay()) {
        const Round& round = _game.RoundInPlay();
        due = before == Status::Answering ? round.WhoAnswer : round.CurrentPlayer;
    }
    try {
        if (_stepper.Step()) {
            _game.StopTimerToPlay();
            _transmitting.reset();
            AfterStep(before, due);
        }
    } catch (const GameException& error) {
        // A move against the rules is dropped and the person told; the match stays as it was,
        // so the next frame asks again.
        _alert = error.what();
        _cardPlayedLocal.reset();
        _requestPending = false;
        _answerPending.reset();
    }
}

void GameMultiController::AfterStep(Status before, int seatDue) {
    switch (before) {
        case Status::Playing:
            if (_game.Status == Status::Answering) {
                if (seatDue == _myPosition) {
                    _lastMyRequestTruco = PlayedFirebase(true, _myPosition);
                    _requestPending = false;
                    ForgetOwnWrite();
                    _game.LocalHuman().ResetRequestAndAnswer();
                    if (_profile)
                        _profile->AddAskTrucoMultiplayer();
                } else {
                    _playedOthers.reset();
                }
                ++_countAnswers;
                WaitRequestOrAnswer(TIME_BALLON);
            } else if (_game.HasRoundInPlay() && _game.RoundInPlay().Status == Status::Finish) {
                _nextRoundAt = After(TIME_NEXT_ROUND);
            }
            break;
        case Status::Answering:
        case Status::Analysing:
            if (_game.Status != before || before == Status::Answering)
                WaitRequestOrAnswer(TIME_BALLON);
            break;
        case Status::Finish:
            if (_profile)
                _profile->AddMatchMultiplayer();
            if (_game.Status == Status::EndGame)
                EndOfMatch();
            else
                WaitRequestOrAnswer(TIME_BETWEEN_HANDS);
            break;
        case Status::Waiting:
            if (_profile)
                _profile->AddMatchMultiplayer();
            break;
        default:
            break;
    }
}

// ---- Seat decisions ------------------------------------------------------------------------

bool GameMultiController::MayStep(const Truco& /*game*/) {
    switch (_game.Status) {
        case Status::Starting:
            return ReadyToStartHand();
        case Status::Shuffling:
        case Status::Cutting:
            return !Paused(_betweenStatusUntil);
        case Status::Distributing:
            return TableReady(Status::Distributing) && DealtEverywhere();
        case Status::StartingRound:
            return TableReady(Status::StartingRound) && ReadyToOpenHand();
        case Status::Analysing:
            return HandElevenDecided();
        case Status::Playing:
            return MoveArrived();
        case Status::Answering:
            return AnswerArrived();
        case Status::Finish:
            return ReadyToEndHand();
        case Status::Waiting:
            if (RequestOrAnswer() || !TableReady(Status::Waiting))
                return false;
            _db.ClearAnalyseAnswer();
            return true;
        default:
            return false;
    }
}

void GameMultiController::Shuffle(Truco& game) {
    if (IsDealer())
        game.ShufflingCards();
    else
        game.ShufflingCardsRemote();
    _betweenStatusUntil = After(IsDealer() ? TIME_DEALER_PAUSE : TIME_MIRROR_PAUSE);
}

void GameMultiController::Cut(Truco& game) {
    if (IsDealer())
        game.CuttingCards();
    else
        game.CuttingCardsRemote();
    _betweenStatusUntil = After(IsDealer() ? TIME_DEALER_PAUSE : TIME_MIRROR_PAUSE);
}

void GameMultiController::Distribute(Truco& game) {
    if (IsDealer()) {
        game.DistributeCards();
        _db.ReSendTurnCard(_room, game);
    } else {
        game.DistributeCardsRemote();
        _db.ReceiveHandCom = StatusCom::StandBy;
    }
}

bool GameMultiController::WantsToCall(Truco& /*game*/, int seat) {
    if (seat == _myPosition)
        return _requestPending;
    return _playedOthers && _playedOthers->wantTruco;
}

Card GameMultiController::ChooseCard(Truco& game, int seat) {
    if (seat == _myPosition) {
        const Card card = *_cardPlayedLocal;
        _cardPlayedLocal.reset();
        _lastCardIPlayed = card;
        _lastCurrentRound = game.CurrentRound - 1;
        ForgetOwnWrite();
        return card;
    }
    const PlayedFirebase played = *_playedOthers;
    _playedOthers.reset();
    Card card(played.myCard, played.myPosition);
    card.IsTrump(game.TurnCard(), false);
    if (played.isHidden)
        card.Hide();
    WaitRequestOrAnswer(TIME_CARD_SEEN);
    return card;
}

int GameMultiController::Answer(Truco& /*game*/, int seat) {
    int answer = Human::ANSWER_NONE;
    if (seat == _myPosition) {
        answer = *_answerPending;
        _answerPending.reset();
        _lastMyAnswerTruco = PlayedFirebase(answer, _myPosition, _countAnswers);
        _lastMyRequestTruco.reset();
        ForgetOwnWrite();
        _game.LocalHuman().ResetRequestAndAnswer();
    } else {
        answer = _answerOthers->myAnswerTruco;
        _answerOthers.reset();
        _db.ReceiveRequestOrAnswerAboutTrucoCom = StatusCom::StandBy;
    }
    ++_countAnswers;
    return answer;
}

void GameMultiController::DecideHandEleven(Truco& /*game*/) {
    // The decisions that count are already in the players: the local one as stored, the others
    // as they arrived.
}

// ---- What each status waits for --------------------------------------------------------------

int GameMultiController::Timer() {
    _game.StartTimerToPlay();
    _timerLeft = _game.TimerToPlay(TIME_PLAY);
    return _timerLeft;
}

bool GameMultiController::ReadyToStartHand() {
    if (RequestOrAnswer())
        return false;
    _lastCardIPlayed.reset();
    _lastCurrentRound = 0;
    _lastMyRequestTruco.reset();
    _lastMyAnswerTruco.reset();
    _countAnswers = 0;
    _cardPlayedLocal.reset();
    _requestPending = false;
    _answerPending.reset();
    _playedOthers.reset();
    _answerOthers.reset();
    _cardHeld.reset();
    _turnCardIn = false;
    _partnerHandShown = false;
    _oldMatchDeleted = false;
    _lastPlayedResent = false;
    _game.LocalHuman().ResetRequestAndAnswer();
    // Nothing asked in the last hand may answer into this one.
    _db.ResetAllStatusCom();
    return true;
}

bool GameMultiController::DealtEverywhere() {
    const int r = Timer();
    if (IsDealer()) {
        if (SendHands()) {
            _db.ReSendTurnCard(_room, _game);
            ForgetOwnWrite();
            return true;
        }
        _transmitting = true;
    } else {
        if (!_turnCardIn && ReceiveTurnCard())
            _turnCardIn = true;
        if (_turnCardIn && ReceiveHand()) {
            _db.ReceiveHandCom = StatusCom::StandBy;
            _db.ReceiveTurnCardCom = StatusCom::StandBy;
            return true;
        }
        _transmitting = false;
    }
    if (r >= TIME_RESEND)
        return false;
    if (r == 0) {
        _game.Status = Status::EndGameByTime;
        return false;
    }
    if (IsDealer() && EveryFewSeconds(r))
        _db.ReSendTurnCard(_room, _game);
    return false;
}

bool GameMultiController::ReadyToOpenHand() {
    const int r = Timer();
    _analyseMy = _analyseMyPartner = _analyseOpponentA = _analyseOpponentB = false;
    _analyseAlternateCheck = false;
    _lastAlternateSecond = -1;
    if (!_oldMatchDeleted) {
        _db.DeleteMatch(_room, _game);
        _oldMatchDeleted = true;
    }
    const bool needsPartnerHand =
        _game.IsHandEleven() && _game.TeamBlue() == Truco::HAND_ELEVEN_SCORE && !IsDealer();
    if (!needsPartnerHand || _partnerHandShown || ReceiveMyPartnerHand()) {
        if (needsPartnerHand && !_partnerHandShown) {
            _partnerHandShown = true;
            _db.ReceiveHandCom = StatusCom::StandBy;
        }
        return true;
    }
    _transmitting = false;
    if (r == 0)
        _game.Status = Status::EndGameByTime;
    else if (r <= ALERT_FROM)
        Alert(ALERT_GAME_FINISHED);
    return false;
}

bool GameMultiController::HandElevenDecided() {
    const int r = Timer();
    const bool localPair = _game.TeamBlue() == Truco::HAND_ELEVEN_SCORE;
    const bool decided = localPair ? LocalPairDecided() : OtherPairDecided();
    if (decided)
        return true;
    if (localPair)
        ReSendMyAnalyse(r);
    if (_game.Status == Status::Analysing)
        ReSendPlaying(r, -1);
    return false;
}

bool GameMultiController::LocalPairDecided() {
    Player& me = _game.LocalHuman();
    Player& partner = _game.PlayerAtSeat(_partnerPosition);
    if (me.AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED && _localSeat.MayStep(_game))
        _localSeat.DecideHandEleven(_game);
    if (!_analyseMy && SendMyAnalyseHandEleven()) {
        _analyseMy = true;
        ForgetOwnWrite();
    }
    if (!_analyseMyPartner && ReceiveAnalyseHandEleven(_partnerPosition)) {
        _db.ReceiveAnalyseHandElevenCom = StatusCom::StandBy;
        const int decision =
            _db.ReceiveAnswersHandEleven()[static_cast<std::size_t>(_partnerPosition)];
        if (decision >= FirebaseGame::HAND_ELEVEN_MIN_DECISION) {
            partner.AnswerHandEleven = decision;
            _analyseMyPartner = true;
        }
    }
    const bool iPlay = _analyseMy && me.AnswerHandEleven == Player::HAND_ELEVEN_PLAY;
    const bool partnerPlays =
        _analyseMyPartner && partner.AnswerHandEleven == Player::HAND_ELEVEN_PLAY;
    return iPlay || partnerPlays || (_analyseMy && _analyseMyPartner);
}

bool GameMultiController::OtherPairDecided() {
    const int a = _myPosition % 2 == 0 ? 1 : 0;
    const int b = a + 2;
    const int r = _timerLeft;
    if (r % 3 == 0 && r != _lastAlternateSecond) {
        _lastAlternateSecond = r;
        if (!_analyseOpponentA)
            _analyseAlternateCheck = _analyseOpponentB ? true : !_analyseAlternateCheck;
        else if (!_analyseOpponentB)
            _analyseAlternateCheck = false;
    }
    const int seat = _analyseAlternateCheck ? a : b;
    bool& known = _analyseAlternateCheck ? _analyseOpponentA : _analyseOpponentB;
    if (!known && ReceiveAnalyseHandEleven(seat)) {
        _db.ReceiveAnalyseHandElevenCom = StatusCom::StandBy;
        const int decision = _db.ReceiveAnswersHandEleven()[static_cast<std::size_t>(seat)];
        if (decision >= FirebaseGame::HAND_ELEVEN_MIN_DECISION) {
            _game.PlayerAtSeat(seat).AnswerHandEleven = decision;
            known = true;
        }
    }
    const auto plays = [&](int s, bool k) {
        return k && _game.PlayerAtSeat(s).AnswerHandEleven == Player::HAND_ELEVEN_PLAY;
    };
    return plays(a, _analyseOpponentA) || plays(b, _analyseOpponentB) ||
           (_analyseOpponentA && _analyseOpponentB);
}

bool GameMultiController::MoveArrived() {
    if (!_game.HasRoundInPlay())
        return false;
    const Round& round = _game.RoundInPlay();
    if (round.Status == Status::Finish)
        return !Paused(_nextRoundAt);
    if (RequestOrAnswer())
        return false;
    const int whoPlays = round.CurrentPlayer;
    const int r = Timer();
    if (whoPlays == _myPosition ? LocalMoveStored() : RemoteMoveArrived(whoPlays))
        return true;
    ReSendPlaying(r, whoPlays);
    return false;
}

bool GameMultiController::LocalMoveStored() {
    if (!_requestPending && !_cardPlayedLocal) {
        if (!_localSeat.MayStep(_game))
            return false;
        if (_game.CanCallTruco() && _localSeat.WantsToCall(_game, _myPosition))
            _requestPending = true;
        else
            _cardPlayedLocal = _localSeat.ChooseCard(_game, _myPosition);
    }
    _transmitting = true;
    return _requestPending ? SendMyRequestTruco() : SendMyPlayed();
}

bool GameMultiController::RemoteMoveArrived(int seat) {
    if (_playedOthers)
        return true;
    _transmitting = false;
    if (_cardHeld)
        return CardAfterCheckingTheCall(seat);
    if (!ReceivePlayed())
        return false;
    _db.ReceivePlayedOthersCom = StatusCom::StandBy;
    const PlayedFirebase& played = *_playedOthers;
    bool usable = played.myPosition == seat;
    if (usable && played.wantTruco) {
        usable = _game.CanCallTruco();
    } else if (usable) {
        usable = played.currentRound == _game.CurrentRound - 1;
        try {
            usable = usable && Card(played.myCard).Suit() != Suit::NotDefine;
        } catch (const std::exception&) {
            usable = false;
        }
    }
    if (!usable) {
        _playedOthers.reset();
        return false;
    }
    // The seat may have called before it played: a device that is behind can find the card
    // first, and must not miss the call.
    if (!played.wantTruco && _game.CanCallTruco()) {
        _cardHeld = std::move(_playedOthers);
        _playedOthers.reset();
        AskForTheCall();
        return false;
    }
    return true;
}

void GameMultiController::AskForTheCall() {
    const auto database = _db.DbRef();
    const auto generation = _callCheck->generation.fetch_add(1) + 1;
    _callCheck->result = CallCheck::PENDING;
    _callCheckUntil = After(TIME_COM);
    if (!database || !FirebasePaths::IsSafeKey(_room.Name) || !FirebasePaths::IsSafeKey(_room.Type))
        return;
    const std::string path =
        FirebasePaths::AboutTruco(FirebasePaths::Match(_room.Type, _room.Name, _game.Matches()), 0);
    database->GetValue(path, [check = _callCheck, generation](const DbOutcome& outcome) {
        if (check->generation.load() != generation)
            return;
        if (!outcome.IsCompleted()) {
            check->result = CallCheck::FAILED;
            return;
        }
        if (!outcome.Snapshot.Exists()) {
            check->result = CallCheck::NONE;
            return;
        }
        const auto call = PlayedFirebase::FromJson(outcome.Snapshot.GetRawJsonValue());
        check->result = call && call->wantTruco ? call->myPosition : CallCheck::NONE;
    });
}

bool GameMultiController::CardAfterCheckingTheCall(int seat) {
    const int result = _callCheck->result.load();
    if (result == CallCheck::PENDING || result == CallCheck::FAILED) {
        if (result == CallCheck::FAILED || !Paused(_callCheckUntil))
            AskForTheCall();
        return false;
    }
    _callCheck->generation.fetch_add(1);
    if (result == seat) {
        _cardHeld.reset();
        _playedOthers = PlayedFirebase(true, seat);
    } else {
        _playedOthers = std::move(_cardHeld);
        _cardHeld.reset();
    }
    return true;
}

bool GameMultiController::AnswerArrived() {
    if (RequestOrAnswer() || !_game.HasRoundInPlay())
        return false;
    const int who = _game.RoundInPlay().WhoAnswer;
    const int r = Timer();
    if (who == _myPosition) {
        if (!_answerPending) {
            if (_localSeat.MayStep(_game))
                _answerPending = _localSeat.Answer(_game, _myPosition);
        }
        if (_answerPending) {
            _transmitting = true;
            if (SendMyAnswer(*_answerPending, _countAnswers))
                return true;
        }
    } else {
        _transmitting = false;
        if (ReceiveOthersRequestOrAnswer(who))
            return true;
    }
    ReSendMyAnswerOrRequestTruco(r, who);
    return false;
}

bool GameMultiController::ReadyToEndHand() {
    if (RequestOrAnswer())
        return false;
    if (!_lastPlayedResent) {
        ReSendMyLastPlayed();
        _lastPlayedResent = true;
    }
    return true;
}

// ---- The end -----------------------------------------------------------------------------

void GameMultiController::EndOfMatch() {
    _ending = Ending::Score;
    _game.CleanHandOfPlayers();
    if (_profile) {
        const bool won = _game.PlayerTeamWinnerGame();
        if (won)
            _profile->AddWinMultiplayer();
        _profile->UpdateRankPoints(static_cast<int>(_game.Mode), won ? 1 : 3);
        _profile->AddMatchMultiplayer();
        _profile->AddGamesMultiplayer();
        _profile->AddPointsMultiplayer(_game.TeamBlue());
        if (_save)
            _save(*_profile);
    }
    _farewell.Start(_game.Matches(), _seatsLeft);
}

void GameMultiController::EndOfMatchByTime() {
    _ending = Ending::ByTime;
    _game.CleanHandOfPlayers();
    if (_profile) {
        if (_game.PlayerTeamWinnerGame())
            _profile->AddWinMultiplayer();
        _profile->AddMatchMultiplayer();
        _profile->AddGamesMultiplayer();
        _profile->AddPointsMultiplayer(_game.TeamBlue());
        if (_save)
            _save(*_profile);
    }
    // A player who left removes nothing: the others must still find him gone from the room.
    if (!_leftByMyself)
        _farewell.Start(_game.Matches(), _seatsLeft);
    _game.Status = Status::EndGame;
}

void GameMultiController::GetOutInGame() {
    if (_game.Status == Status::EndGame || _game.Status == Status::EndGameByTime)
        return;
    _db.GetOutRoomInGame();
    _roomChecksStopped = true;
    _leftByMyself = true;
    _game.EndGameByGetOut({_myPosition});
}

void GameMultiController::CheckPlayersInRoom() {
    if (_roomChecksStopped)
        return;
    if (!_checkingRoom) {
        _db.CheckRoomInGame();
        _checkingRoom = true;
        _checkRoomAt = After(TIME_CHECK_ROOM);
        return;
    }
    if (Paused(_checkRoomAt))
        return;
    const auto room = _db.Room();
    if (!room) {
        _roomChecksStopped = true;
        return;
    }
    if (room->IdPlayers.size() >= _allIdPlayers.size()) {
        _checkingRoom = false;
        return;
    }
    _roomChecksStopped = true;
    std::vector<int> playersOut;
    for (std::size_t seat = 0; seat < _allIdPlayers.size(); ++seat) {
        if (std::find(room->IdPlayers.begin(), room->IdPlayers.end(), _allIdPlayers[seat]) ==
            room->IdPlayers.end()) {
            playersOut.push_back(static_cast<int>(seat));
            _seatsLeft |= 1u << seat;
        }
    }
    // A match already decided keeps its score.
    if (!playersOut.empty() && _game.Status != Status::EndGame &&
        _game.Status != Status::EndGameByTime)
        _game.EndGameByGetOut(playersOut);
}

// ---- Exchange ------------------------------------------------------------------------------

// Once the device's own write is taken as stored, the answers of its earlier tries (a try that
// seemed lost may still answer) must not count for the next write of the same kind.
void GameMultiController::ForgetOwnWrite() {
    _db.ResetAllStatusCom();
}

bool GameMultiController::CommunicationPaused() {
    return Paused(_communicationUntil);
}

void GameMultiController::EnableCommunication() {
    _communicationUntil = After(TIME_COM);
}

bool GameMultiController::SendHands() {
    if (CommunicationPaused())
        return false;
    const int stored = _db.SendHandCom();
    if (stored == Truco::PLAYERS)
        return true;
    _db.SendAllHands(_room, _game);
    EnableCommunication();
    return false;
}

// One step of an exchange with the database: when no request is under way one is made and the
// exchange pauses; once it has succeeded `take` takes the answer (false: not usable yet); a
// failed or unusable answer is put back, so that the next step asks again.
bool GameMultiController::Exchange(std::atomic<StatusCom>& status, const std::function<void()>& ask,
                                   const std::function<bool()>& take) {
    if (CommunicationPaused())
        return false;
    const StatusCom now = status;
    if (IsWaitingRequest(now)) {
        ask();
        EnableCommunication();
        return false;
    }
    if (now == StatusCom::Success && take())
        return true;
    status = StatusCom::StandBy;
    return false;
}

bool GameMultiController::ReceiveTurnCard() {
    return Exchange(
        _db.ReceiveTurnCardCom, [&] { _db.ReceiveTurnCard(_room, _game); },
        [&] {
            const auto card = _db.ReceiveTurnCardString();
            if (!card)
                return false;
            _game.SetTurnCard(*card);
            _db.SetReceiveTurnCardString(std::nullopt);
            return true;
        });
}

bool GameMultiController::ReceiveHand() {
    return Exchange(
        _db.ReceiveHandCom, [&] { _db.ReceiveHand(_room, _myPosition, _game); },
        [&] {
            const auto json = _db.ReceiveHandJson();
            if (!json)
                return false;
            Player& me = _game.LocalHuman();
            me.ClearHand();
            me.ReceiveCardMult(*json);
            _db.SetReceiveHandJson(std::nullopt);
            return me.Hand().size() == Truco::CARD_PER_PLAYER;
        });
}

bool GameMultiController::ReceiveMyPartnerHand() {
    return Exchange(
        _db.ReceiveHandCom, [&] { _db.ReceiveHand(_room, _partnerPosition, _game); },
        [&] {
            const auto json = _db.ReceiveHandJson();
            if (!json)
                return false;
            Player& partner = _game.PlayerAtSeat(_partnerPosition);
            partner.ClearHand();
            partner.ReceiveCardMult(*json);
            // A card shared with the local hand means the text was not the partner's hand.
            for (const Card& mine : _game.LocalHuman().Hand()) {
                for (const Card& theirs : partner.Hand()) {
                    if (mine.Suit() == theirs.Suit() &&
                        mine.ValueOfOrder() == theirs.ValueOfOrder())
                        return false;
                }
            }
            _db.SetReceiveHandJson(std::nullopt);
            return true;
        });
}

bool GameMultiController::SendMyAnalyseHandEleven() {
    if (_game.LocalHuman().AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED)
        return false;
    return Exchange(_db.SendAnalyseHandElevenCom,
                    [&] { _db.SendAnalyseHandEleven(_room, _game, _myPosition); });
}

bool GameMultiController::ReceiveAnalyseHandEleven(int seat) {
    if (_db.ReceiveAnswersHandEleven()[static_cast<std::size_t>(seat)] >=
        FirebaseGame::HAND_ELEVEN_MIN_DECISION)
        return true;
    return Exchange(_db.ReceiveAnalyseHandElevenCom,
                    [&] { _db.ReceiveAnalyseHandEleven(_room, seat, _game); });
}

bool GameMultiController::SendMyRequestTruco() {
    return Exchange(_db.SendMyPlayedCom,
                    [&] { _db.SendMyPlayed(_room, _game, PlayedFirebase(true, _myPosition)); });
}

bool GameMultiController::SendMyPlayed() {
    return Exchange(_db.SendMyPlayedCom, [&] {
        _db.SendMyPlayed(_room, _game,
                         PlayedFirebase(_game.CurrentRound - 1, *_cardPlayedLocal, _myPosition));
    });
}

bool GameMultiController::ReceivePlayed() {
    return Exchange(
        _db.ReceivePlayedOthersCom,
        [&] {
            _db.SetPlayedOthers(std::nullopt);
            _auxReceivePlayed = _game.IsTruco ? false : !_auxReceivePlayed;
            _db.ReceivePlayedOthers(_room, _game, _game.RoundInPlay().CurrentPlayer,
                                    _auxReceivePlayed);
        },
        [&] {
            _playedOthers = _db.TakePlayedOthers();
            return _playedOthers.has_value();
        });
}

bool GameMultiController::SendMyAnswer(int answer, int counter) {
    return Exchange(_db.SendMyAnswerAboutTrucoCom, [&] {
        _db.SendMyAnswerAboutTruco(_room, _game, PlayedFirebase(answer, _myPosition, counter));
    });
}

bool GameMultiController::ReceiveOthersRequestOrAnswer(int seat) {
    return Exchange(
        _db.ReceiveRequestOrAnswerAboutTrucoCom,
        [&] {
            _db.SetAnswerOthers(std::nullopt);
            _db.ReceiveRequestOrAnswerAboutTruco(_room, _game, _countAnswers);
        },
        [&] {
            auto answer = _db.TakeAnswerOthers();
            // Only the answer of the seat that must answer, and a raise only where one is
            // allowed.
            const bool usable =
                answer && answer->myCard == PlayedFirebase::NO_CARD && answer->myPosition == seat &&
                answer->myCounter == _countAnswers && answer->myAnswerTruco >= 0 &&
                (answer->myAnswerTruco != Human::ANSWER_RAISE || Stake::CanRaise(_game.ValueMatch));
            if (usable)
                _answerOthers = answer;
            return usable;
        });
}

// ---- Repeats and alerts --------------------------------------------------------------------

void GameMultiController::RunOutOfTime() {
    if (_game.Status == Status::EndGameByTime)
        return;
    _game.EndGameByTimer();
    _game.StopTimerToPlay();
}

void GameMultiController::ReSendLastCard() {
    if (_lastCardIPlayed)
        _db.ReSendMyPlayed(_room, _game,
                           PlayedFirebase(_lastCurrentRound, *_lastCardIPlayed, _myPosition));
}

void GameMultiController::ReSendPlaying(int r, int whoPlays) {
    if (r == 0) {
        RunOutOfTime();
        return;
    }
    if (r >= TIME_RESEND)
        return;
    if (whoPlays == _myPosition) {
        if (r <= ALERT_FROM && EveryFewSeconds(r))
            Alert(ALERT_MUST_PLAY);
        return;
    }
    if (!EveryFewSeconds(r))
        return;
    const bool firstTrick = _game.CurrentRound == 1;
    const bool handEleven =
        (firstTrick && _game.IsHandEleven()) || _game.Status == Status::Analysing;
    if ((firstTrick || handEleven) && IsDealer()) {
        _db.ReSendAllHands(_room, _game);
        _db.ReSendTurnCard(_room, _game);
    }
    ReSendLastCard();
    if (handEleven && _game.LocalHuman().AnswerHandEleven != Player::HAND_ELEVEN_UNDECIDED)
        _db.ReSendAnalyseHandEleven(_room, _game, _myPosition);
    if (r <= ALERT_FROM)
        Alert(ALERT_OTHER_PLAY);
}

void GameMultiController::ReSendMyAnalyse(int r) {
    if (r == 0) {
        RunOutOfTime();
        return;
    }
    if (r >= TIME_RESEND || !EveryFewSeconds(r))
        return;
    if (_analyseMy) {
        _db.ReSendAnalyseHandEleven(_room, _game, _myPosition);
        if (r <= ALERT_FROM)
            Alert(ALERT_OTHER_PLAY);
    } else if (r <= ALERT_FROM) {
        Alert(ALERT_MUST_ANSWER);
    }
}

void GameMultiController::ReSendMyAnswerOrRequestTruco(int r, int whoMustAnswer) {
    if (r == 0) {
        RunOutOfTime();
        return;
    }
    if (r >= TIME_RESEND || !EveryFewSeconds(r))
        return;
    if (whoMustAnswer == _myPosition) {
        if (r <= ALERT_FROM)
            Alert(ALERT_MUST_ANSWER);
        return;
    }
    if (_lastMyRequestTruco)
        _db.ReSendMyPlayed(_room, _game, *_lastMyRequestTruco);
    if (_lastMyAnswerTruco)
        _db.ReSendMyPlayed(_room, _game, *_lastMyAnswerTruco);
    if (r <= ALERT_FROM)
        Alert(ALERT_OTHER_ANSWER);
}

void GameMultiController::ReSendMyLastPlayed() {
    if (_lastMyRequestTruco)
        _db.ReSendMyPlayed(_room, _game, *_lastMyRequestTruco);
    if (_lastMyAnswerTruco)
        _db.ReSendMyPlayed(_room, _game, *_lastMyAnswerTruco);
    ReSendLastCard();
}

}  // namespace truco
