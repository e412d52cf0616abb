#include "controller/GameMultiTable.h"

#include <chrono>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "controller/AdsController.h"
#include "controller/AutoplaySeat.h"
#include "controller/GameMultiController.h"
#include "controller/SfxController.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/Round.h"
#include "model/Speech.h"
#include "model/Truco.h"
#include "online/FirebaseGame.h"
#include "profile/Achievement.h"
#include "profile/DataUser.h"
#include "view/OnlineTableScreen.h"
#include "view/TableScreen.h"
#include "view/UIView.h"

namespace truco {

namespace {

UIView& View() {
    UIView* view = UIView::Instance();
    if (view == nullptr) {
        throw GameException("The table has no view.");
    }
    return *view;
}

GameClock::TimePoint After(double seconds) {
    return GameClock::LocalNow() +
           std::chrono::duration_cast<GameClock::Duration>(std::chrono::duration<double>(seconds));
}

// The states in which no move is awaited: the timer is put away.
bool NothingAwaited(Status status) {
    switch (status) {
        case Status::Starting:
        case Status::Shuffling:
        case Status::Cutting:
        case Status::Finish:
        case Status::Waiting:
        case Status::EndGame:
        case Status::EndGameByTime:
            return true;
        default:
            return false;
    }
}

}  // namespace

GameMultiTable::GameMultiTable(OnlineServices services) : _services(std::move(services)) {}

GameMultiTable::~GameMultiTable() = default;

User GameMultiTable::LoadProfile() const {
    return _services.LoadProfile ? _services.LoadProfile() : DataUser::Load();
}

void GameMultiTable::SaveProfile(const User& user) const {
    if (_services.SaveProfile) {
        _services.SaveProfile(user);
    } else {
        DataUser::Save(user);
    }
}

void GameMultiTable::Start() {
    GetEngine().Operations().Register(
        BACK_OPERATION, [this](engine::GameObject&, engine::GameObject*) { BackFromTable(); });
}

// The match begins on the first frame of the scene, once the presentation instance knows the
// scene it fills.
void GameMultiTable::BeginMatch() {
    _begun = true;
    UIView& view = View();
    FirebaseGame* session = view.OnlineSession();
    if (session == nullptr || !view.RoomMultiplayer) {
        engine::DebugLog::Write("The multiplayer table opened without a room: no match to play.");
        return;
    }
    _user = LoadProfile();
    _medalsBefore = Achievement::TotalMedal(_user.RankPoints());
    const int position = view.MyPositionMultiplayer;
    SeatDecisions* seat = this;
    if (_services.Autoplay) {
        _computer = std::make_unique<AutoplaySeat>(position, _user.Name);
        seat = _computer.get();
    }
    MatchObserver* table = this;
    _match = std::make_unique<GameMultiController>(*session, *view.RoomMultiplayer, position, *seat,
                                                   table, &_user,
                                                   [this](const User& user) { SaveProfile(user); });
    _match->SetTablePace([this](Status status) { return TableReady(status); });
    OnlineTableScreen(view).UpdateGameMultTable(_match->Game(), _user);
    _startTime = GameClock::LocalNow();
}

void GameMultiTable::OnDestroy() {
    GetEngine().Routines().StopAll(this);
    GetEngine().Operations().Unregister(BACK_OPERATION);
    _match.reset();
}

Truco* GameMultiTable::CurrentGame() {
    return _match ? &_match->Game() : nullptr;
}

void GameMultiTable::WaitRequestOrAnswer(float waitTime) {
    if (_match) {
        _match->WaitRequestOrAnswer(waitTime);
    }
}

void GameMultiTable::GetOutInGame() {
    if (_match) {
        _match->GetOutInGame();
    }
}

int GameMultiTable::LocalSeat(const Truco& game, int position) const {
    return game.WhoPlaysLocal(position);
}

// ----- The frame --------------------------------------------------------------------------------

void GameMultiTable::Update(float /*deltaTime*/) {
    UIView* view = UIView::Instance();
    if (view == nullptr) {
        return;
    }
    if (!_begun) {
        try {
            BeginMatch();
        } catch (const std::exception& failure) {
            engine::DebugLog::Write(failure.what());
        }
    }
    if (!_match) {
        return;
    }
    Truco& game = _match->Game();
    try {
        _keys.Handle(GetEngine(), false);
        BeforeTick(*view, game);
        const Status before = game.Status;
        _match->Tick();
        AfterTick(*view, game, before);
    } catch (const GameException& failure) {
        engine::DebugLog::Write(failure.what());
        ShowAlert(*view, failure.what());
    } catch (const std::exception& failure) {
        engine::DebugLog::Write(failure.what());
    }
}

void GameMultiTable::BeforeTick(UIView& view, Truco& game) {
    view.UpdatePanelStatusGame(game, _startTime);
    switch (game.Status) {
        case Status::Starting:
            ClearTableForTheDeal(view);
            break;
        case Status::Shuffling:
        case Status::Cutting:
        case Status::Distributing:
            AdsController::HideBanner();
            break;
        case Status::Playing:
            if (!_match->RequestOrAnswer()) {
                view.HideBallon();
            }
            break;
        default:
            break;
    }
    // The marks of a finished trick go up a second after it ended, in the frame in which the
    // match opens the next trick (or ends the hand) on the same second.
    if (_roundScoreAt && GameClock::LocalNow() >= *_roundScoreAt) {
        _roundScoreAt.reset();
        view.UpdateRoundScore(game);
    }
    UpdateControls(view, game);
}

void GameMultiTable::AfterTick(UIView& view, Truco& game, Status before) {
    if (before == Status::Distributing && game.Status == Status::StartingRound) {
        // The hands are in: the person's cards come up and the turned card is shown.
        view.HideDistribution(game);
        view.ShowHandPlayer(game);
        view.UpdatePanelTrumpCards(game);
        _keys.ForgetCard();
    }
    if (before == Status::Analysing || game.Status == Status::Analysing) {
        ShowHandElevenDecisions(view, game);
    }
    ShowPlayersWhoLeft(view, game);
    if (auto alert = _match->TakeAlert()) {
        ShowAlert(view, *alert);
    }
    if (!_endShown && _match->MatchEnding() != GameMultiController::Ending::None) {
        ShowEnd(view, game);
    }
    ShowTimerAndTransmit(view, game);
}

void GameMultiTable::ClearTableForTheDeal(UIView& view) {
    AdsController::HideBanner();
    view.Table().HideTimer();
    view.HideBallon();
    view.HideHourglass();
    view.HideAnimEarnTropheu();
    view.HideAnimEarnMedal();
    view.ClearWhoWonTheHand();
    view.HideSkullTwelve();
    _handElevenShown.fill(Player::HAND_ELEVEN_UNDECIDED);
}

// The buttons follow the seat that is due, as on the single-player table: the person may call
// or play in turn and answer a call made to him; nothing while a balloon or a card is on show.
void GameMultiTable::UpdateControls(UIView& view, const Truco& game) {
    if (_match->RequestOrAnswer() || !game.HasRoundInPlay()) {
        view.EnableHumanPlayed = false;
        return;
    }
    const Round& round = game.RoundInPlay();
    const int me = _match->MyPosition();
    const auto& person = dynamic_cast<const Human&>(*game.Players.front());
    if (_computer) {
        view.EnableHumanPlayed = false;
        view.DisableAllBtnPlayer();
        return;
    }
    if (game.Status == Status::Playing && round.Status != Status::Finish &&
        round.CurrentPlayer == me) {
        view.EnableHumanPlayed = !_match->LocalMovePending();
        if (!view.EnableHumanPlayed || !game.CanCallTruco()) {
            view.DisableAllBtnPlayer();
        } else if (!person.RequesTruco) {
            view.DisableBtnsAnswer();
            view.EnableBtnTruco(game);
        }
        return;
    }
    view.EnableHumanPlayed = false;
    if (game.Status == Status::Answering && round.WhoAnswer == me &&
        person.AnswerTruco == Human::ANSWER_NONE && !_match->LocalMovePending()) {
        view.EnableBtnsAnswer();
        view.EnableBtnTruco(game);
        return;
    }
    view.DisableAllBtnPlayer();
}

// The decisions of a hand of eleven show in their seats' balloons as they arrive.
void GameMultiTable::ShowHandElevenDecisions(UIView& view, const Truco& game) {
    for (std::size_t seat = _computer ? 0 : 1; seat < game.Players.size() && seat < 4; ++seat) {
        const int decision = game.Players[seat]->AnswerHandEleven;
        if (decision != Player::HAND_ELEVEN_PLAY && decision != Player::HAND_ELEVEN_RUN) {
            continue;
        }
        if (_handElevenShown[seat] == decision) {
            continue;
        }
        _handElevenShown[seat] = decision;
        view.ShowBallonPlayer(game.ValueMatch, static_cast<int>(seat), decision);
    }
}

void GameMultiTable::ShowPlayersWhoLeft(UIView& view, const Truco& game) {
    const unsigned left = _match->SeatsLeft() & ~_seatsCrossed;
    if (left == 0) {
        return;
    }
    std::vector<int> playersOut;
    for (int position = 0; position < Truco::PLAYERS; ++position) {
        if ((left & (1u << position)) != 0) {
            playersOut.push_back(position);
        }
    }
    _seatsCrossed |= left;
    OnlineTableScreen(view).UpdateAvatarGetOutMult(playersOut, game);
    view.Table().DisableBtnShowMatchLog(game);
}

// An alert or a move against the rules stays on the failure panel for a few seconds; a newer
// one keeps the panel up for its own few seconds.
void GameMultiTable::ShowAlert(UIView& view, const std::string& message) {
    view.ShowPanelException(message);
    // A card chosen against the rules is dropped: the person chooses again.
    view.CardSelected.clear();
    const std::uint64_t alert = ++_alertGeneration;
    GetEngine().StartRoutine(
        this, [] {}, TIME_PANEL_EXCEPTION,
        [this, alert] {
            if (alert == _alertGeneration) {
                if (UIView* shown = UIView::Instance()) {
                    shown->HidePanelException();
                }
            }
        });
}

void GameMultiTable::ShowTimerAndTransmit(UIView& view, const Truco& game) {
    OnlineTableScreen online(view);
    const bool over = _match->MatchEnding() != GameMultiController::Ending::None;
    online.ShowTransmit(over ? std::nullopt : _match->Transmitting());
    if (!over && game.TimerActive()) {
        online.ShowTimer(game.TimerToPlay(GameMultiController::TIME_PLAY),
                         GameMultiController::TIME_PLAY);
    } else if (over || NothingAwaited(game.Status)) {
        online.ShowTimer(std::nullopt, GameMultiController::TIME_PLAY);
    }
}

// The end of the match, once the profile holds its result: the end panel, the trophy and
// medal announcements and the balances. A match ended by time or by a player who left gives
// no rank points and no medal.
void GameMultiTable::ShowEnd(UIView& view, Truco& game) {
    _endShown = true;
    const bool byTime = _match->MatchEnding() == GameMultiController::Ending::ByTime;
    view.HideBallon();
    view.DisableAllBtnPlayer();
    view.HideWhoMustPlay();
    view.HideHourglass();
    view.HidePanelPartnerCards();
    view.UpdateScoreTeams(game);
    view.ShowCommonAd(game);
    view.ShowPanelEndGame(game);
    view.RemoveAllCardsOnTable();
    view.ShowHandPlayer(game);
    view.DisablePanelTrumpCards();
    view.EnableHumanPlayed = false;
    SfxController* sfx = SfxController::instance;
    const bool won = game.PlayerTeamWinnerGame();
    if (won) {
        if (!byTime) {
            view.ShowWinEffect();
        }
        if (sfx != nullptr) {
            sfx->WinGame();
        }
        view.ShowAnimEarnTropheu(_user.WinMultiplayer());
    } else if (sfx != nullptr) {
        sfx->LoseGame();
    }
    if (won && !byTime) {
        view.EnableBtnReward();
    } else {
        view.DisableBtnReward();
    }
    if (!byTime) {
        view.ShowAnimEarnMedal(_medalsBefore, Achievement::TotalMedal(_user.RankPoints()));
    }
    view.UpdateCoinsGems(_user);
}

// Escape: over an advert it is the advert's; during the match it asks whether to give up; once
// the match is over (or when there was none) it goes back to the main menu.
void GameMultiTable::BackFromTable() {
    if (AdsController::FullScreenAdvertShown()) {
        return;
    }
    UIView& view = View();
    const bool over = !_match || _match->Game().Status == Status::EndGame;
    if (over && TableScreen::OpenKeyPanel(GetEngine()) == nullptr) {
        view.BtnGoSceneMainMenu();
        return;
    }
    view.Table().BtnShowExitPanel();
}

// ----- The pace of the table -------------------------------------------------------------------

bool GameMultiTable::TableReady(Status status) const {
    const UIView* view = UIView::Instance();
    if (view == nullptr) {
        return true;
    }
    switch (status) {
        case Status::Distributing:
            return view->EndOfDistribution;
        case Status::StartingRound:
        case Status::Waiting:
            return !view->AnimationHappen;
        default:
            return true;
    }
}

// ----- The person's seat -----------------------------------------------------------------------

bool GameMultiTable::MayStep(const Truco& game) {
    const UIView& view = View();
    const Human& me = dynamic_cast<const Human&>(*game.Players.front());
    switch (game.Status) {
        case Status::Playing:
            if (view.AnimationHappen) {
                return false;
            }
            return (me.RequesTruco && game.CanCallTruco()) || !view.CardSelected.empty();
        case Status::Answering:
            return me.AnswerTruco != Human::ANSWER_NONE;
        default:
            // The hand of eleven is decided by the panel's buttons, which write the decision.
            return false;
    }
}

bool GameMultiTable::WantsToCall(Truco& game, int /*seat*/) {
    return game.LocalHuman().RequesTruco;
}

Card GameMultiTable::ChooseCard(Truco& game, int /*seat*/) {
    UIView& view = View();
    const std::string chosen = view.CardSelected;
    view.EnableHumanPlayed = false;
    view.DisableBtnTruco();
    if (chosen.empty()) {
        game.LocalHuman().RequesTruco = false;
        throw GameException("No card was chosen.");
    }
    Card card = game.LocalHuman().PlayCard(chosen.substr(0, 1), chosen.substr(1), game);
    if (view.IsHideCard) {
        card.Hide();
        view.IsHideCard = false;
    }
    return card;
}

int GameMultiTable::Answer(Truco& game, int /*seat*/) {
    return game.LocalHuman().AnswerTruco;
}

void GameMultiTable::DecideHandEleven(Truco& /*game*/) {
    // The play and run buttons of the partner's cards panel write the person's decision.
}

// ----- What the table shows --------------------------------------------------------------------

void GameMultiTable::OnShuffled(const Truco& game) {
    View().ShowShuffing(game);
}

void GameMultiTable::OnCut(const Truco& game) {
    View().ShowCutting(game);
}

void GameMultiTable::OnDistributed(const Truco& game) {
    View().ShowDistrubuting(game);
}

void GameMultiTable::OnDealt(const Truco& game) {
    UIView& view = View();
    view.ShowTurnCard();
    _blueAtEleven = game.TeamBlue() == Truco::HAND_ELEVEN_SCORE;
    if (!game.IsHandEleven()) {
        return;
    }
    if (_blueAtEleven && !_computer) {
        view.ShowPanelPartnerCards(game);
    } else if (!_blueAtEleven) {
        view.ShowHourglass();
    }
}

void GameMultiTable::OnHandEleven(const Truco& game, HandElevenOutcome outcome) {
    if (outcome == HandElevenOutcome::Pending) {
        return;
    }
    UIView& view = View();
    view.HidePanelPartnerCards();
    view.HideHourglass();
    if (outcome == HandElevenOutcome::Run) {
        view.UpdateScoreTeams(game);
        // Seat 1 stands for Red and seat 0 for Blue: the pair that gains the point.
        view.IndicateWhoWonTheHand(_blueAtEleven ? 1 : 0);
    }
}

void GameMultiTable::OnCall(const Truco& game, int seat, int /*answeringSeat*/) {
    UIView& view = View();
    view.ShowBallonPlayer(game.ValueMatch, LocalSeat(game, seat), Speech::CALL);
    if (seat == _match->MyPosition()) {
        view.EnableHumanPlayed = false;
        view.DisableAllBtnPlayer();
    }
}

void GameMultiTable::OnAnswer(const Truco& game, int seat, int answer, int valueAnswered,
                              CallOutcome outcome) {
    UIView& view = View();
    const int local = LocalSeat(game, seat);
    if (view.HasBallon(local)) {
        view.UpdateTxtBallon(valueAnswered, local, answer);
    } else {
        view.ShowBallonPlayer(valueAnswered, local, answer);
    }
    if (outcome == CallOutcome::Accepted) {
        view.ShowSkullTwelve(game);
    } else if (outcome == CallOutcome::Refused) {
        view.HideWhoMustPlay();
        view.UpdateScoreTeams(game);
        // The pair of the seat after the one who ran took the hand.
        view.IndicateWhoWonTheHand((local + 1) % Truco::PLAYERS);
    }
    if (seat == _match->MyPosition()) {
        view.DisableAllBtnPlayer();
    }
}

void GameMultiTable::OnCardPlayed(const Truco& game, const Card& card) {
    UIView& view = View();
    view.PutCardOnTable(card, LocalSeat(game, card.Owner));
    if (card.Owner == _match->MyPosition()) {
        view.CardSelected.clear();
        view.ShowHandPlayer(game);
        _keys.ForgetCard();
    }
}

void GameMultiTable::OnRoundOver(const Truco& game, const Round& /*round*/) {
    UIView& view = View();
    view.UpdatePanelMatchLog(game);
    Truco& shown = _match->Game();
    view.ShowGetCardsWinnerRound(shown);
    _roundScoreAt = After(GameMultiController::TIME_NEXT_ROUND);
}

void GameMultiTable::OnHandOver(const Truco& game, int winningPair, int /*value*/) {
    UIView& view = View();
    view.ShowHandOver(game, winningPair);
    if (game.Status != Status::EndGame) {
        view.ShowHourglass();
    }
}

void GameMultiTable::OnNextHand(const Truco& game) {
    UIView& view = View();
    view.HideWhoMustPlay();
    view.RemoveAllCardsOnTable();
    view.ShowHandPlayer(game);
    view.DisablePanelTrumpCards();
    view.ShowHandEleven(game);
}

}  // namespace truco
