#pragma once

#include "engine/Behaviour.h"
#include "model/GameClock.h"
#include "model/Status.h"
#include "model/Truco.h"
#include "profile/User.h"
#include "view/TableDriver.h"

namespace truco {

class UIView;

// The single-player match driver: the person at seat 0 against three computer players. It
// lives on the table scene and moves the match on once a frame by its status, asking the view
// to show each step and holding the next step back with short timed routines so the person can
// follow the game. At the end of a match it records the result in the profile, saved once.
class GameController : public engine::Behaviour, public TableDriver {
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

  private:
    void Tick(UIView& view);
    void TickStarting(UIView& view);
    void TickShuffling(UIView& view);
    void TickCutting(UIView& view);
    void TickDistributing(UIView& view);
    void TickStartingRound(UIView& view);
    void TickAnalysing(UIView& view);
    void TickPlaying(UIView& view);
    void TickAnswering(UIView& view);
    void TickFinish(UIView& view);
    void TickWaiting(UIView& view);
    void PlayComputer(UIView& view, int seat);
    void PlayPerson(UIView& view);
    void EndMatch(UIView& view);
    void AnalyseFor(UIView& view, int seat, float waitTime);
    void HandleKeys();

    void WaitBetweenStatus(float waitTime);
    void PlayedAI(float waitTime);
    void CheckRound(float waitTime);
    void HidePanelException(float waitTime);

    User _user;
    GameClock::TimePoint _startTime{};
    int _typeOfDeck = 0;
    bool _enabledCouroutine = false;
    bool _enabledPlayed = false;
    bool _requestOrAnswer = false;
    float _timeRequestOrAnswer = 1.5f;
    float _timeHandEleven = 1.75f;
    Status _beforeStatus = Status::Starting;
    bool _started = false;
    int _keyCard = -1;
};

}  // namespace truco
