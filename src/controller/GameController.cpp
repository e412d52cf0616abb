/*
 * Runs the single-player table, with the person at seat 0 and computer players at seats 1 to 3.
 * Each frame Update handles the keys and then lets the stepper move the match on when it can.
 * MayStep says whether the table is ready, the decision methods supply each seat's choice, and the
 * On... methods draw what happened and start timed waits. Those waits raise flags that MayStep
 * reads, which holds the rules back to the pace of the screen. The profile is changed in memory
 * during the match and saved at its end.
 */
#include "controller/GameController.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "controller/AdsController.h"
#include "controller/SfxController.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/AI.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/Random.h"
#include "model/SeatView.h"
#include "model/Speech.h"
#include "profile/Achievement.h"
#include "profile/DataUser.h"
#include "view/TableScreen.h"
#include "view/UIView.h"

namespace truco {

namespace {

// Throws for a seat out of range, through at(), and for a seat held by anything but an AI, such as
// the person's. The reference points into the game's own player list.
AI& Computer(Truco& game, int seat) {
    auto* ai = dynamic_cast<AI*>(game.Players.at(static_cast<std::size_t>(seat)).get());
    if (ai == nullptr) {
        throw GameException("Seat " + std::to_string(seat) + " is not a computer player.");
    }
    return *ai;
}

// For callers that cannot go on without a view. Update looks the view up itself and skips the
// frame when there is none.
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
    // The expert decides for all three computer players, the partner too: a partner that
    // wastes the person's tricks would not make a stronger table, only a worse one.
    if (view.StatusOpponents() == UIView::OPPONENTS_EXPERT) {
        _expert.emplace(Random::Next());
    } else {
        // An empty _expert is the sign, tested at each decision, that the seats' own AI players
        // decide.
        _expert.reset();
    }
    view.ShowNamesPlayers(Game);
    view.ClearScoreTeams();
    // MayPlay takes a non-empty selection as the person's chosen card, so one left from before
    // would be played unasked.
    view.CardSelected.clear();
    _startTime = GameClock::LocalNow();
    _typeOfDeck = view.StatusTypeDeck();
    GetEngine().Operations().Register(
        "BtnPause", [this](engine::GameObject&, engine::GameObject*) { BtnPause(); });
    // Set last: CurrentGame returns null until the players exist and the table is ready.
    _started = true;
}

void GameController::OnDestroy() {
    // Both the routines and the registered operation capture this object and must not outlive it.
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
    // Behind a full-screen advert the match stands still and the keys are the advert's.
    if (AdsController::FullScreenAdvertShown()) {
        return;
    }
    try {
        // Keys come before the step, so what they change already counts for the step of this
        // frame.
        _keys.Handle(GetEngine(), Game.Status == Status::Paused);
        view->UpdatePanelStatusGame(Game, _startTime);
        if (_stepper.CanStep()) {
            _stepper.Step();
        }
    } catch (const GameException& failure) {
        // Failures of the rules are shown to the person for a while; other exceptions are only
        // logged. Either way the next frame tries again.
        engine::DebugLog::Write(failure.what());
        view->ShowPanelException(failure.what());
        HidePanelException(TIME_PANEL_EXCEPTION);
        // A chosen card that failed to play is dropped: the person chooses again. So is an
        // answer the rules refuse (raising twelve): the person answers again.
        view->CardSelected.clear();
        if (Game.Status == Status::Answering && Game.HasRoundInPlay() &&
            Game.RoundInPlay().WhoAnswer == 0) {
            Game.LocalHuman().ResetRequestAndAnswer();
        }
    } catch (const std::exception& failure) {
        engine::DebugLog::Write(failure.what());
    }
}

// ----- The pace of the table
// ----------------------------------------------------------------------

bool GameController::MayStep(const Truco& /*game*/) {
    UIView& view = View();
    // The first switch handles the states with their own waiting rule and returns from them.
    // Whatever falls through must first wait until the current balloon has had its time.
    switch (Game.Status) {
        case Status::Starting:
            ClearTableForTheDeal(view);
            return true;
        case Status::Shuffling:
        case Status::Cutting:
            AdsController::HideBanner();
            // OnShuffled and OnCut raise this flag, so each picture stays up for its pause before
            // the next step.
            return !_enabledCouroutine;
        case Status::Distributing:
            AdsController::HideBanner();
            if (!view.EndOfDistribution) {
                return false;
            }
            // This state takes two passes. The first finds no animation, shows the hand and holds
            // the match; a later frame finds the animation running and lets the step through.
            // StartingRound then waits for that animation to end.
            if (!view.AnimationHappen) {
                // The deal has ended: the hand is shown and the trump card turned up, and the
                // first round opens once that animation runs.
                view.ShowHandPlayer(Game);
                view.HideDistribution(Game);
                return false;
            }
            return true;
        case Status::StartingRound:
            return !view.AnimationHappen;
        case Status::Playing:
            return MayPlay(view);
        default:
            break;
    }
    // A call, an answer or a hand-of-eleven decision is on screen: the rest waits for it.
    if (_requestOrAnswer) {
        return false;
    }
    switch (Game.Status) {
        case Status::Answering:
            return MayAnswer(view);
        case Status::Waiting:
            view.ShowHourglass();
            return !view.AnimationHappen;
        default:
            return true;
    }
}

// Answers for three situations: a round that is missing or finished, a computer player's turn, and
// the person's turn. In each it also sets the balloon or the buttons to match.
bool GameController::MayPlay(UIView& view) {
    if (!Game.HasRoundInPlay() || Game.RoundInPlay().Status == Status::Finish) {
        if (!_requestOrAnswer) {
            view.HideBallon();
        }
        // The finished round stays on the table until CheckRound has shown it.
        return Game.HasRoundInPlay() && std::exchange(_roundChecked, false);
    }
    if (_requestOrAnswer) {
        return false;
    }
    view.HideBallon();
    view.ShowWhoMustPlay(Game);
    if (Game.RoundInPlay().CurrentPlayer != 0) {
        view.EnableHumanPlayed = false;
        // The first frame of a computer's turn starts the thinking pause, and _enabledCouroutine
        // keeps later frames from starting another. When it ends, _enabledPlayed lets the step
        // through, and ChooseCard lowers both flags for the next computer's turn.
        if (!_enabledCouroutine && !_enabledPlayed) {
            PlayedAI(TIME_THINKING_AI);
        }
        return _enabledPlayed;
    }
    view.EnableHumanPlayed = true;
    // When no call is allowed the buttons go off and only a card moves the match. A call already
    // asked for lets the step through without a card.
    if (!Game.CanCallTruco()) {
        view.DisableAllBtnPlayer();
    } else if (Game.LocalHuman().RequesTruco) {
        return true;
    } else {
        view.EnableBtnTruco(Game);
        view.DisableBtnsAnswer();
    }
    return !view.CardSelected.empty();
}

bool GameController::MayAnswer(UIView& view) {
    view.ShowWhoMustPlay(Game);
    // A computer player answers without a wait here, since the balloon of the call has already had
    // its time. The person's turn holds the match until an answer other than ANSWER_NONE is set.
    if (Game.RoundInPlay().WhoAnswer != 0) {
        view.DisableAllBtnPlayer();
        return true;
    }
    if (Game.LocalHuman().AnswerTruco == Human::ANSWER_NONE) {
        view.EnableBtnTruco(Game);
        view.EnableBtnsAnswer();
        return false;
    }
    return true;
}

// ----- The seats
// ----------------------------------------------------------------------------------

void GameController::Shuffle(Truco& /*game*/) {
    // The deck type was read in Start, so a change of the setting counts from the next table.
    if (_typeOfDeck != 0) {
        Game.ShufflingCardsCleanDeck();
    } else {
        Game.ShufflingCards();
    }
}

bool GameController::WantsToCall(Truco& /*game*/, int seat) {
    if (seat == 0) {
        // The request stays set until OnCall clears it, which keeps one press from calling twice.
        return Game.LocalHuman().RequesTruco;
    }
    if (_expert) {
        // The expert gets a SeatView made for this seat, while the ordinary computer players get
        // the game itself.
        return _expert->WantsToCall(SeatView(Game, seat));
    }
    return Computer(Game, seat).RequestTruco(Game);
}

Card GameController::ChooseCard(Truco& /*game*/, int seat) {
    if (seat != 0 && _expert) {
        _enabledPlayed = false;
        _enabledCouroutine = false;
        return _expert->ChooseCard(SeatView(Game, seat));
    }
    if (seat != 0) {
        AI& player = Computer(Game, seat);
        const std::optional<Card> card = player.PlayCard(Game);
        // Both flags drop before a missing card is reported, so the next attempt goes through a
        // new thinking pause.
        _enabledPlayed = false;
        _enabledCouroutine = false;
        if (!card) {
            throw GameException(player.Name + " has no card to play.");
        }
        return *card;
    }
    UIView& view = View();
    view.EnableHumanPlayed = false;
    view.DisableBtnTruco();
    const std::string chosen = view.CardSelected;
    // The selection is text: its first character and the remainder go in as separate arguments. If
    // the rules refuse the card, the exception reaches Update, which clears the selection.
    Card card = Game.LocalHuman().PlayCard(chosen.substr(0, 1), chosen.substr(1), Game);
    if (view.IsHideCard) {
        card.Hide();
        // Hiding counts for one card; the next is open unless the person asks again.
        view.IsHideCard = false;
    }
    return card;
}

int GameController::Answer(Truco& /*game*/, int seat) {
    if (seat == 0) {
        return Game.LocalHuman().AnswerTruco;
    }
    if (_expert) {
        return _expert->Answer(SeatView(Game, seat));
    }
    return Computer(Game, seat).AnswerTruco(Game);
}

// The expert returns its decision, which is stored here, while an ordinary computer player writes
// its own into AnswerHandEleven. The wait started at the end holds the match, so the next seat
// decides only after this balloon has been shown.
void GameController::AnalyseFor(UIView& view, int seat, float waitTime) {
    Player& player = Game.PlayerAtSeat(seat);
    if (_expert) {
        player.AnswerHandEleven = _expert->DecideHandEleven(SeatView(Game, seat));
    } else {
        Computer(Game, seat).AnalyseHandEleven(Game);
    }
    view.ShowBallonPlayer(Game.ValueMatch, seat, player.AnswerHandEleven);
    WaitRequestOrAnswer(waitTime);
}

// The computer players of the pair at 11 decide one at a time, each shown for a while; the
// person decides with the play or run button.
void GameController::DecideHandEleven(Truco& /*game*/) {
    UIView& view = View();
    // Remembered because the score may move before OnHandEleven runs. With Red at 11 and Blue at
    // 10, a run by Red brings Blue to 11 as well, and reading the score then would take Blue for
    // the pair that ran.
    _blueAtEleven = Game.TeamBlue() == Truco::HAND_ELEVEN_SCORE;
    if (_blueAtEleven) {
        // Seat 2 is the person's partner; seats 1 and 3 are the other pair. Testing for undecided
        // lets this be called repeatedly, with each call settling at most one seat.
        if (Game.Players[2]->AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
            AnalyseFor(view, 2, TIME_PARTNER_HAND_ELEVEN);
        }
    } else if (Game.Players[1]->AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
        AnalyseFor(view, 1, _timeHandEleven);
    } else if (Game.Players[3]->AnswerHandEleven == Player::HAND_ELEVEN_UNDECIDED) {
        AnalyseFor(view, 3, _timeHandEleven);
    }
}

// ----- What the table shows
// -----------------------------------------------------------------------

void GameController::ClearTableForTheDeal(UIView& view) {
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
}

void GameController::OnShuffled(const Truco& /*game*/) {
    View().ShowShuffing(Game);
    WaitBetweenStatus(TIME_BETWEEN_DEALING_STEPS);
}

void GameController::OnCut(const Truco& /*game*/) {
    View().ShowCutting(Game);
    WaitBetweenStatus(TIME_BETWEEN_DEALING_STEPS);
}

void GameController::OnDistributed(const Truco& /*game*/) {
    // No timed wait is needed here: MayStep holds the match until the view reports
    // EndOfDistribution.
    View().ShowDistrubuting(Game);
}

void GameController::OnDealt(const Truco& /*game*/) {
    UIView& view = View();
    // A mark left from the previous hand must not let a new round pass before it has been shown.
    _roundChecked = false;
    view.ShowTurnCard();
    if (Game.IsHandEleven()) {
        // With Blue at 11 the person helps decide and sees the partner's cards; otherwise the
        // hourglass shows that the other pair is deciding.
        if (Game.TeamBlue() == Truco::HAND_ELEVEN_SCORE) {
            view.ShowPanelPartnerCards(Game);
        } else {
            view.ShowHourglass();
        }
    }
    view.UpdatePanelTrumpCards(Game);
}

void GameController::OnHandEleven(const Truco& /*game*/, HandElevenOutcome outcome) {
    UIView& view = View();
    switch (outcome) {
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
            // Seat 1 stands for Red and seat 2 for Blue: the pair that gains the point.
            view.IndicateWhoWonTheHand(_blueAtEleven ? 1 : 2);
            break;
        case HandElevenOutcome::Pending:
            // The person decides with the play or run button.
            break;
    }
}

void GameController::OnCall(const Truco& /*game*/, int seat, int /*answeringSeat*/) {
    UIView& view = View();
    if (seat == 0) {
        // Clearing the request stops the same call from being made again at the next step.
        Game.LocalHuman().ResetRequestAndAnswer();
        view.EnableHumanPlayed = false;
        view.ShowBallonPlayer(Game.ValueMatch, 0, Speech::CALL);
        WaitRequestOrAnswer(_timeRequestOrAnswer);
        _user.AddAskTrucoSingle();
        return;
    }
    view.ShowBallonPlayer(Game.ValueMatch, seat, Speech::CALL);
    WaitRequestOrAnswer(_timeRequestOrAnswer);
    // The caller's thinking pause is used up, so it thinks anew before playing its card once the
    // call is settled.
    _enabledPlayed = false;
    _enabledCouroutine = false;
}

void GameController::OnAnswer(const Truco& /*game*/, int seat, int answer, int valueAnswered,
                              CallOutcome outcome) {
    UIView& view = View();
    // A seat whose balloon is still up has its text changed in place instead of getting a second
    // balloon.
    if (view.HasBallon(seat)) {
        view.UpdateTxtBallon(valueAnswered, seat, answer);
    } else {
        view.ShowBallonPlayer(valueAnswered, seat, answer);
    }
    WaitRequestOrAnswer(_timeRequestOrAnswer);
    if (outcome == CallOutcome::Accepted) {
        view.ShowSkullTwelve(Game);
    } else if (outcome == CallOutcome::Refused) {
        view.UpdateScoreTeams(Game);
        // Neighbouring seats belong to opposite pairs, so the next seat stands for the winners:
        // when seat 3 refuses, (3 + 1) % 4 gives seat 0.
        view.IndicateWhoWonTheHand((seat + 1) % Truco::PLAYERS);
    }
    if (seat == 0) {
        // The answer goes back to none, so the next call to the person waits for a new one.
        Game.LocalHuman().ResetRequestAndAnswer();
        view.DisableAllBtnPlayer();
    }
}

void GameController::OnCardPlayed(const Truco& /*game*/, const Card& card) {
    UIView& view = View();
    view.PutCardOnTable(card, card.Owner);
    if (card.Owner == 0) {
        // Without this the card just played would count as the choice for the person's next turn.
        view.CardSelected.clear();
        view.ShowHandPlayer(Game);
        _keys.ForgetCard();
    }
}

void GameController::OnRoundOver(const Truco& /*game*/, const Round& /*round*/) {
    UIView& view = View();
    view.UpdatePanelMatchLog(Game);
    view.ShowGetCardsWinnerRound(Game);
    // The match stays in the finished round until this routine marks it as shown.
    CheckRound(TIME_CHECK_ROUND);
}

void GameController::OnHandOver(const Truco& /*game*/, int winningPair, int /*value*/) {
    UIView& view = View();
    view.ShowHandOver(Game, winningPair);
    if (Game.Status == Status::EndGame) {
        EndMatch(view);
    }
}

// Closes the table, then brings the profile up to date and saves it. The medal total is taken
// before the rank points change and again afterwards, so the animation can compare the two.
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
        // The win has already been added, so the count shown includes this match.
        view.ShowAnimEarnTropheu(_user.WinSingle());
    } else {
        _user.UpdateRankPoints(static_cast<int>(Game.Mode), 3);
        if (sfx != nullptr) {
            sfx->LoseGame();
        }
        view.DisableBtnReward();
    }
    // OnNextHand makes this same call for the earlier hands, while AddGamesSingle is reached once
    // per match.
    _user.AddMatchSingle();
    _user.AddGamesSingle();
    _user.AddPointsSingle(Game.TeamBlue());
    DataUser::Save(_user);
    const int after = Achievement::TotalMedal(_user.RankPoints());
    view.ShowAnimEarnMedal(before, after);
    view.UpdateCoinsGems(_user);
}

void GameController::OnNextHand(const Truco& /*game*/) {
    UIView& view = View();
    view.ShowCommonAd(Game);
    view.HideWhoMustPlay();
    view.RemoveAllCardsOnTable();
    view.ShowHandPlayer(Game);
    view.DisablePanelTrumpCards();
    view.ShowHandEleven(Game);
    // Changed in memory only; it reaches the store with the save in EndMatch.
    _user.AddMatchSingle();
}

// ----- Pause and timed routines
// -------------------------------------------------------------------

void GameController::BtnPause() {
    UIView& view = View();
    SfxController* sfx = SfxController::instance;
    // One operation serves both ways: a paused game resumes, and a running one pauses.
    if (Game.Status == Status::Paused) {
        Game.Resume();
        GetEngine().SetTimeScale(1);
        view.HidePanelPause();
        if (sfx != nullptr) {
            sfx->SetMuteSfx(false);
        }
        return;
    }
    Game.Pause();
    // With the time scale at 0, routines counted in scaled time stand still, so a balloon or
    // thinking pause goes on from where it was after resuming.
    GetEngine().SetTimeScale(0);
    view.ShowPanelPause();
    if (sfx != nullptr) {
        sfx->SetMuteSfx(true);
    }
}

// Shares _enabledCouroutine with PlayedAI, but ends without setting _enabledPlayed, so a dealing
// pause never counts as a computer player's finished thinking.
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

// After a second the round's score is shown and the next round opens, or the hand ends.
void GameController::CheckRound(float waitTime) {
    GetEngine().StartRoutine(
        this, [] {}, waitTime,
        [this] {
            if (UIView* view = UIView::Instance()) {
                // This step runs from a routine, outside Update's try block, so it goes through
                // Guarded instead.
                GetEngine().Guarded("CheckRound", &Object(), [this, view] {
                    view->UpdateRoundScore(Game);
                    // Set before CanStep is asked, because MayPlay needs the mark to let the
                    // finished round go on.
                    _roundChecked = true;
                    if (_stepper.CanStep()) {
                        _stepper.Step();
                    }
                });
            }
        });
}

void GameController::HidePanelException(float waitTime) {
    GetEngine().StartRoutine(
        this, [] {}, waitTime,
        [] {
            // The view is looked up when the time is over and not captured at the start, as it may
            // have gone in the meantime.
            if (UIView* view = UIView::Instance()) {
                view->HidePanelException();
            }
        });
}

}  // namespace truco
