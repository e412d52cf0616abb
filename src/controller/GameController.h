#pragma once

#include <optional>

#include "controller/TableKeys.h"
#include "engine/Behaviour.h"
#include "model/ExpertAI.h"
#include "model/GameClock.h"
#include "model/MatchObserver.h"
#include "model/MatchStepper.h"
#include "model/SeatDecisions.h"
#include "model/Status.h"
#include "model/Truco.h"
#include "profile/User.h"
#include "view/TableDriver.h"

namespace truco {

class UIView;

// The single-player match driver: the person at seat 0 against three computer players. It
// lives on the table scene and steps the match once a frame on the same MatchStepper as the
// simulator. Its seat decisions are the person's buttons and the computer players, and they
// answer "not yet" while the person has not chosen, an animation runs or one of the short
// timed routines holds the next step back so the person can follow the game; as the match's
// observer it asks the view to show each step. At the end of a match it records the result in
// the profile, saved once.
class GameController : public engine::Behaviour,
                       public TableDriver,
                       private SeatDecisions,
                       private MatchObserver {
  public:
    static constexpr float TIME_THINKING_AI = 0.8f;
    static constexpr float TIME_BETWEEN_DEALING_STEPS = 2.0f;
    static constexpr float TIME_PARTNER_HAND_ELEVEN = 5.0f;
    static constexpr float TIME_CHECK_ROUND = 1.0f;
    static constexpr float TIME_PANEL_EXCEPTION = 5.0f;

    Truco Game;

    void Start() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

    Truco* CurrentGame() override;
    void WaitRequestOrAnswer(float waitTime) override;

    void BtnPause();

    const User& CurrentUser() const { return _user; }
    bool EnabledCouroutine() const { return _enabledCouroutine; }
    bool RequestOrAnswer() const { return _requestOrAnswer; }
    // Whether the expert plays the three computer players (the opponents setting).
    bool ExpertOpponents() const { return _expert.has_value(); }

  private:
    // The pace of the table, and the screen kept up to date while it waits.
    bool MayStep(const Truco& game) override;
    bool MayPlay(UIView& view);
    bool MayAnswer(UIView& view);

    // The seats: the person at 0, the computer players at 1 to 3.
    void Shuffle(Truco& game) override;
    bool WantsToCall(Truco& game, int seat) override;
    Card ChooseCard(Truco& game, int seat) override;
    int Answer(Truco& game, int seat) override;
    void DecideHandEleven(Truco& game) override;

    // What the table shows of each step.
    void OnShuffled(const Truco& game) override;
    void OnCut(const Truco& game) override;
    void OnDistributed(const Truco& game) override;
    void OnDealt(const Truco& game) override;
    void OnHandEleven(const Truco& game, HandElevenOutcome outcome) override;
    void OnCall(const Truco& game, int seat, int answeringSeat) override;
    void OnAnswer(const Truco& game, int seat, int answer, int valueAnswered,
                  CallOutcome outcome) override;
    void OnCardPlayed(const Truco& game, const Card& card) override;
    void OnRoundOver(const Truco& game, const Round& round) override;
    void OnHandOver(const Truco& game, int winningPair, int value) override;
    void OnNextHand(const Truco& game) override;

    void ClearTableForTheDeal(UIView& view);
    void AnalyseFor(UIView& view, int seat, float waitTime);
    void EndMatch(UIView& view);

    void WaitBetweenStatus(float waitTime);
    void PlayedAI(float waitTime);
    void CheckRound(float waitTime);
    void HidePanelException(float waitTime);

    User _user;
    std::optional<ExpertAI> _expert;
    MatchStepper _stepper{Game, *this, this};
    GameClock::TimePoint _startTime{};
    int _typeOfDeck = 0;
    bool _enabledCouroutine = false;
    bool _enabledPlayed = false;
    bool _requestOrAnswer = false;
    // Set by CheckRound when its second is over: the finished round may give way to the next.
    bool _roundChecked = false;
    // The pair at 11 of the hand of eleven being decided is Blue.
    bool _blueAtEleven = false;
    float _timeRequestOrAnswer = 1.5f;
    float _timeHandEleven = 1.75f;
    bool _started = false;
    TableKeys _keys;
};

}  // namespace truco
