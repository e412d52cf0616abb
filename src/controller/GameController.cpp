#include "controller/GameController.h"

#include <exception>
#include <string>

#include "controller/AdsController.h"
#include "controller/SfxController.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Key.h"
#include "model/AI.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "profile/Achievement.h"
#include "profile/DataUser.h"
#include "view/UIView.h"

namespace truco {

namespace {

constexpr int CALL_BALLOON = 100;

AI& Computer(Truco& game, int seat) {
    auto* ai = dynamic_cast<AI*>(game.Players.at(static_cast<std::size_t>(seat)).get());
    if (ai == nullptr) {
        throw GameException("Seat " + std::to_string(seat) + " is not a computer player.");
    }
    return *ai;
}

UIView& View() {
    UIView* view = UIView::Instance();
    if (view == nullptr) {
        throw GameException("The table has no view.");
    }
    return *view;
}

}  // namespace

void GameController::Start() {
    UIView& view = View();
    _user = DataUser::Load();
    view.UpdateAvatarBots();
    Game = Truco();
    Game.CreatePlayers(_user.Name, view.Bots());
    view.ShowNamesPlayers(Game);
    view.ClearScoreTeams();
    view.CardSelected.clear();
    _startTime = GameClock::LocalNow();
    _typeOfDeck = view.StatusTypeDeck();
    GetEngine().Operations().Register(
        "BtnPause", [this](engine::GameObject&, engine::GameObject*) { BtnPause(); });
    _started = true;
}

void GameController::OnDestroy() {
    GetEngine().Routines().StopAll(this);
    GetEngine().Operations().Unregister("BtnPause");
}

Truco* GameController::CurrentGame() {
    return _started ? &Game : nullptr;
}

void GameController::Update(float /*deltaTime*/) {
    if (Game.Mode != GameMode::Single) {
        return;
    }
    UIView* view = UIView::Instance();
    if (view == nullptr) {
        return;
    }
    try {
        HandleKeys();
        Tick(*view);
    } catch (const GameException& failure) {
        engine::DebugLog::Write(failure.what());
        view->ShowPanelException(failure.what());
        HidePanelException(TIME_PANEL_EXCEPTION);
        // A chosen card that failed to play is dropped: the person chooses again.
        view->CardSelected.clear();
    } catch (const std::exception& failure) {
        engine::DebugLog::Write(failure.what());
    }
}

void GameController::Tick(UIView& view) {
    view.UpdatePanelStatusGame(Game, _startTime);
    switch (Game.Status) {
        case Status::EndGame:
            return;
        case Status::Starting:
            return TickStarting(view);
        case Status::Shuffling:
            return TickShuffling(view);
        case Status::Cutting:
            return TickCutting(view);
        case Status::Distributing:
            return TickDistributing(view);
        case Status::StartingRound:
            return TickStartingRound(view);
        default:
            break;
    }
    // A call, an answer or a hand-of-eleven decision is on screen: the rest waits for it.
    if (_requestOrAnswer) {
        return;
    }
    switch (Game.Status) {
        case Status::Analysing:
            return TickAnalysing(view);
        case Status::Playing:
            return TickPlaying(view);
        case Status::Answering:
            return TickAnswering(view);
        case Status::Finish:
            return TickFinish(view);
        case Status::Waiting:
            return TickWaiting(view);
        default:
            return;
    }
}

void GameController::TickStarting(UIView& view) {
    if (Game.Matches() == 0) {
        // What other screens stored since the last match (coins of a rewarded video) must not
        // be overwritten when this match's result is saved.
        _user = DataUser::Load();
        AdsController::HideBanner();
    }
    view.HideHourglass();
    view.HideAnimEarnTropheu();
    view.HideAnimEarnMedal();
    view.ClearWhoWonTheHand();
    view.HideBallon();
    view.HideSkullTwelve();
    if (_typeOfDeck != 0) {
        Game.ShufflingCardsCleanDeck();
    } else {
        Game.ShufflingCards();
    }
    view.ShowShuffing(Game);
    WaitBetweenStatus(TIME_BETWEEN_DEALING_STEPS);
}

void GameController::TickShuffling(UIView& view) {
    AdsController::HideBanner();
    if (_enabledCouroutine) {
        return;
    }
    Game.CuttingCards();
    view.ShowCutting(Game);
    WaitBetweenStatus(TIME_BETWEEN_DEALING_STEPS);
}

void GameController::TickCutting(UIView& view) {
    AdsController::HideBanner();
    if (_enabledCouroutine) {
        return;
    }
    view.ShowDistrubuting(Game);
    Game.DistributeCards();
}

void GameController::TickDistributing(UIView& view) {
    AdsController::HideBanner();
    if (!view.EndOfDistribution) {
        return;
    }
    if (!view.AnimationHappen) {
        view.ShowHandPlayer(Game);
        view.HideDistribution(Game);
        return;
    }
    Game.Status = Status::StartingRound;
}

void GameController::TickStartingRound(UIView& view) {
    if (view.AnimationHappen) {
        return;
    }
    view.ShowTurnCard();
    Game.CreateRound();
    if (Game.IsHandEleven()) {
        Game.Status = Status::Analysing;
        if (Game.TeamBlue() == Truco::HAND_ELEVEN_SCORE) {
            view.ShowPanelPartnerCards(Game);
        } else {
            view.ShowHourglass();
        }
    }
    view.UpdatePanelTrumpCards(Game);
}

void GameController::AnalyseFor(UIView& view, int seat, float waitTime) {
    AI& player = Computer(Game, seat);
    player.AnalyseHandEleven(Game);
    view.ShowBallonPlayer(Game.ValueMatch, seat, player.AnswerHandEleven);
    WaitRequestOrAnswer(waitTime);
}

void GameController::TickAnalysing(UIView& view) {
    const bool blueAtEleven = Game.TeamBlue() == Truco::HAND_ELEVEN_SCORE;
    if (blueAtEleven) {
        if (Game.Players[2]->AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
            return AnalyseFor(view, 2, TIME_PARTNER_HAND_ELEVEN);
        }
    } else if (Game.Players[1]->AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
        return AnalyseFor(view, 1, _timeHandEleven);
    } else if (Game.Players[3]->AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
        return AnalyseFor(view, 3, _timeHandEleven);
    }
    switch (Game.DecideHandEleven()) {
        case HandElevenOutcome::Play:
            view.HidePanelPartnerCards();
            view.HideBallon();
            view.HideHourglass();
            break;
        case HandElevenOutcome::Run:
            view.UpdateScoreTeams(Game);
            view.HidePanelPartnerCards();
            view.HideBallon();
            view.HideHourglass();
            view.IndicateWhoWonTheHand(blueAtEleven ? 1 : 2);
            break;
        case HandElevenOutcome::Pending:
            // The person decides with the play or run button.
            break;
    }
}

void GameController::TickPlaying(UIView& view) {
    view.HideBallon();
    if (!Game.HasRoundInPlay() || Game.RoundInPlay().Status == Status::Finish) {
        return;  // CheckRound is pending
    }
    const int cp = Game.RoundInPlay().CurrentPlayer;
    view.ShowWhoMustPlay(Game);
    if (cp != 0) {
        PlayComputer(view, cp);
    } else {
        PlayPerson(view);
    }
    if (Game.Status == Status::Playing && Game.HasRoundInPlay() &&
        Game.RoundInPlay().Status == Status::Finish) {
        Game.UpdateMatchLog();
        view.UpdatePanelMatchLog(Game);
        view.ShowGetCardsWinnerRound(Game);
        CheckRound(TIME_CHECK_ROUND);
    }
}

void GameController::PlayComputer(UIView& view, int seat) {
    view.EnableHumanPlayed = false;
    if (!_enabledCouroutine && !_enabledPlayed) {
        PlayedAI(TIME_THINKING_AI);
    }
    if (!_enabledPlayed) {
        return;
    }
    AI& player = Computer(Game, seat);
    if (!Game.IsTruco && !Game.IsHandEleven() && !Game.IsHandIron() && player.RequestTruco(Game)) {
        Game.CallTruco();
        view.ShowBallonPlayer(Game.ValueMatch, seat, CALL_BALLOON);
        WaitRequestOrAnswer(_timeRequestOrAnswer);
        _enabledPlayed = false;
        _enabledCouroutine = false;
        return;
    }
    const std::optional<Card> card = player.PlayCard(Game);
    _enabledPlayed = false;
    _enabledCouroutine = false;
    if (!card) {
        throw GameException(player.Name + " has no card to play.");
    }
    Game.RoundInPlay().ReceiveCards(*card, Game);
    view.PutCardOnTable(*card, seat);
}

void GameController::PlayPerson(UIView& view) {
    view.EnableHumanPlayed = true;
    Human& person = Game.LocalHuman();
    if (Game.IsTruco || Game.IsHandEleven() || Game.IsHandIron()) {
        view.DisableAllBtnPlayer();
    } else if (person.RequesTruco) {
        Game.CallTruco();
        person.ResetRequestAndAnswer();
        view.EnableHumanPlayed = false;
        view.ShowBallonPlayer(Game.ValueMatch, 0, CALL_BALLOON);
        WaitRequestOrAnswer(_timeRequestOrAnswer);
        _user.AddAskTrucoSingle();
        return;
    } else {
        view.EnableBtnTruco(Game);
        view.DisableBtnsAnswer();
    }
    if (view.CardSelected.empty()) {
        return;
    }
    view.EnableHumanPlayed = false;
    view.DisableBtnTruco();
    const std::string chosen = view.CardSelected;
    Card card = person.PlayCard(chosen.substr(0, 1), chosen.substr(1), Game);
    if (view.IsHideCard) {
        card.Hide();
        view.IsHideCard = false;
    }
    view.PutCardOnTable(card, 0);
    Game.RoundInPlay().ReceiveCards(card, Game);
    view.CardSelected.clear();
    view.ShowHandPlayer(Game);
    _keyCard = -1;
}

void GameController::TickAnswering(UIView& view) {
    const int w = Game.RoundInPlay().WhoAnswer;
    view.ShowWhoMustPlay(Game);
    int answer = Human::ANSWER_NONE;
    if (w != 0) {
        view.DisableAllBtnPlayer();
        answer = Computer(Game, w).AnswerTruco(Game);
    } else {
        answer = Game.LocalHuman().AnswerTruco;
        if (answer == Human::ANSWER_NONE) {
            view.EnableBtnTruco(Game);
            view.EnableBtnsAnswer();
            return;
        }
    }
    const int valueAsked = Game.ValueMatch;
    CallOutcome outcome = CallOutcome::PassedToPartner;
    try {
        outcome = Game.AnswerCall(answer);
    } catch (const GameException&) {
        // An answer the rules refuse (raising twelve) is dropped, so the person answers again.
        if (w == 0) {
            Game.LocalHuman().ResetRequestAndAnswer();
        }
        throw;
    }
    if (view.HasBallon(w)) {
        view.UpdateTxtBallon(valueAsked, w, answer);
    } else {
        view.ShowBallonPlayer(valueAsked, w, answer);
    }
    WaitRequestOrAnswer(_timeRequestOrAnswer);
    if (outcome == CallOutcome::Accepted) {
        view.ShowSkullTwelve(Game);
    } else if (outcome == CallOutcome::Refused) {
        view.UpdateScoreTeams(Game);
        view.IndicateWhoWonTheHand((w + 1) % Truco::PLAYERS);
    }
    if (w == 0) {
        Game.LocalHuman().ResetRequestAndAnswer();
        view.DisableAllBtnPlayer();
    }
}

void GameController::TickFinish(UIView& view) {
    view.HideBallon();
    view.DisableAllBtnPlayer();
    view.HideWhoMustPlay();
    view.HideHourglass();
    if (Game.TeamBlue() > Truco::HAND_ELEVEN_SCORE || Game.TeamRed() > Truco::HAND_ELEVEN_SCORE) {
        Game.Status = Status::EndGame;
    } else {
        view.IndicateWhoWonTheHand(Game);
        Game.UpdatePoints();
        view.UpdateScoreTeams(Game);
    }
    if (Game.Status == Status::EndGame) {
        EndMatch(view);
    }
}

void GameController::EndMatch(UIView& view) {
    view.ShowCommonAd(Game);
    view.ShowPanelEndGame(Game);
    view.RemoveAllCardsOnTable();
    Game.CleanHandOfPlayers();
    view.ShowHandPlayer(Game);  // the cards left in the hand go with the match
    view.DisablePanelTrumpCards();
    const int before = Achievement::TotalMedal(_user.RankPoints());
    SfxController* sfx = SfxController::instance;
    if (Game.PlayerTeamWinnerGame()) {
        view.ShowWinEffect();
        if (sfx != nullptr) {
            sfx->WinGame();
        }
        _user.AddWinSingle();
        _user.UpdateRankPoints(static_cast<int>(Game.Mode), 1);
        view.EnableBtnReward();
        view.ShowAnimEarnTropheu(_user.WinSingle());
    } else {
        _user.UpdateRankPoints(static_cast<int>(Game.Mode), 3);
        if (sfx != nullptr) {
            sfx->LoseGame();
        }
        view.DisableBtnReward();
    }
    _user.AddMatchSingle();
    _user.AddGamesSingle();
    _user.AddPointsSingle(Game.TeamBlue());
    DataUser::Save(_user);
    const int after = Achievement::TotalMedal(_user.RankPoints());
    view.ShowAnimEarnMedal(before, after);
    view.UpdateCoinsGems(_user);
}

void GameController::TickWaiting(UIView& view) {
    view.ShowHourglass();
    if (view.AnimationHappen) {
        return;
    }
    view.ShowCommonAd(Game);
    view.HideWhoMustPlay();
    view.RemoveAllCardsOnTable();
    Game.Status = Status::Starting;
    Game.CleanHandOfPlayers();
    view.ShowHandPlayer(Game);
    view.DisablePanelTrumpCards();
    view.ShowHandEleven(Game);
    _user.AddMatchSingle();
}

// ----- Pause and timed routines
// -------------------------------------------------------------------

void GameController::BtnPause() {
    UIView& view = View();
    SfxController* sfx = SfxController::instance;
    if (Game.Status == Status::Paused) {
        Game.Status = _beforeStatus;
        GetEngine().SetTimeScale(1);
        view.HidePanelPause();
        if (sfx != nullptr) {
            sfx->SetMuteSfx(false);
        }
        return;
    }
    _beforeStatus = Game.Status;
    Game.Status = Status::Paused;
    GetEngine().SetTimeScale(0);
    view.ShowPanelPause();
    if (sfx != nullptr) {
        sfx->SetMuteSfx(true);
    }
}

void GameController::WaitBetweenStatus(float waitTime) {
    GetEngine().StartRoutine(
        this, [this] { _enabledCouroutine = true; }, waitTime,
        [this] { _enabledCouroutine = false; });
}

void GameController::PlayedAI(float waitTime) {
    GetEngine().StartRoutine(
        this, [this] { _enabledCouroutine = true; }, waitTime,
        [this] {
            _enabledPlayed = true;
            _enabledCouroutine = false;
        });
}

void GameController::WaitRequestOrAnswer(float waitTime) {
    GetEngine().StartRoutine(
        this, [this] { _requestOrAnswer = true; }, waitTime, [this] { _requestOrAnswer = false; });
}

void GameController::CheckRound(float waitTime) {
    GetEngine().StartRoutine(
        this, [] {}, waitTime,
        [this] {
            if (UIView* view = UIView::Instance()) {
                GetEngine().Guarded("CheckRound", &Object(), [this, view] {
                    view->UpdateRoundScore(Game);
                    Game.CreateRound();
                });
            }
        });
}

void GameController::HidePanelException(float waitTime) {
    GetEngine().StartRoutine(
        this, [] {}, waitTime,
        [] {
            if (UIView* view = UIView::Instance()) {
                view->HidePanelException();
            }
        });
}

// ----- Keyboard play
// ------------------------------------------------------------------------------

// The keys reach the same buttons as a touch, so a button that is disabled or hidden ignores
// its key too.
void GameController::HandleKeys() {
    engine::Engine& engine = GetEngine();
    using engine::Key;
    // An advert on screen takes the keys as it takes the touches.
    if (engine::GameObject* advert = engine.Find("PanelTestAdvert");
        advert != nullptr && advert->IsShown()) {
        return;
    }
    if (engine.WasPressed(Key::Space)) {
        engine.Click("btnPause");
    }
    if (Game.Status == Status::Paused) {
        return;
    }
    if (engine.WasPressed(Key::Left) || engine.WasPressed(Key::Right)) {
        engine::GameObject* hand = engine.Find("PanelHand");
        const int count = hand != nullptr ? static_cast<int>(hand->ChildCount()) : 0;
        if (count > 0) {
            const int step = engine.WasPressed(Key::Left) ? count - 1 : 1;
            _keyCard = _keyCard < 0 ? (step == 1 ? 0 : count - 1) : (_keyCard + step) % count;
            engine.Click(*hand->Child(static_cast<std::size_t>(_keyCard)));
        }
    }
    if (engine.WasPressed(Key::Enter)) {
        (void)(engine.Click("btnConfirmPlayed") || engine.Click("btnAgree") ||
               engine.Click("btnPlayHandEleven") || engine.Click("btnRestart"));
    }
    if (engine.WasPressed(Key::Up)) {
        engine.Click("btnTruco");
    }
    if (engine.WasPressed(Key::Down)) {
        (void)(engine.Click("btnDisagree") || engine.Click("btnRunHandEleven"));
    }
    if (engine.WasPressed(Key::Tab)) {
        engine.Click("btnHideOrShowCard");
    }
}

}  // namespace truco
