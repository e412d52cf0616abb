#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "controller/OnlineServices.h"
#include "engine/Behaviour.h"
#include "model/GameClock.h"
#include "online/FirebaseGame.h"

namespace truco {

class Room;
class UIView;

// The online supervisor: the one long-lived object of online play. It owns the session of the
// device and, on every fixed tick, turns what the session's answers left in its fields into
// changes of the screen in front of the player: it starts the connection and starts it again
// when the server comes back, finishes the sign-in, keeps the rooms list fresh, counts down the
// wait in a room, leaves it on a give-up, and when the room holds four players charges the
// blue coins once and takes the player to the match. It also feeds the leaderboards.
//
// The object that carries it in the first scene becomes the instance and survives every later
// scene load; copies brought by later scenes remove themselves.
class FirebaseController : public engine::Behaviour {
  public:
    // Seconds a device waits in a room, from the room's date, before it gives the room up.
    static constexpr int TIMER_WAIT_OTHER_PLAY = 180;
    // The pauses of the timed routines, in seconds of scaled time.
    static constexpr double TIME_RETRY_CONNECTION = 5;
    static constexpr double TIME_REFRESH_ROOMS = 3;
    static constexpr double TIME_GIVE_UP = 2;
    static constexpr double TIME_CHECK_ROOM = 1;

    static FirebaseController* instance;

    explicit FirebaseController(OnlineServices services = {});
    ~FirebaseController() override;
    FirebaseController(const FirebaseController&) = delete;
    FirebaseController& operator=(const FirebaseController&) = delete;

    void Start() override;
    void FixedUpdate(float fixedStep) override;
    void OnDestroy() override;

    // Starts the online connection afresh, out of any room.
    void ResetFB();

    // The session of the device (the instance's; a copy that removed itself has none).
    std::unique_ptr<FirebaseGame> Db;

    // Seconds left of the wait in a room whose date is currentDate, counted in whole seconds;
    // nothing when the date cannot be read.
    static std::optional<int> SecondsLeft(const std::string& currentDate, GameClock::TimePoint now);

    bool FaultNet() const { return _faultNet; }
    bool Reachable() const;

  private:
    UIView* View() const;
    void TickMainMenu();
    void RecoverConnection();
    void TickLobby(UIView& view);
    void CheckAvailableRooms(UIView& view);
    void StartMatch(UIView& view, const Room& room);
    void CheckRoomInfo();
    void CountDown();
    void TickLogin(UIView& view);
    void UpdateLeaderboardsData(UIView& view);
    void TickSignInPrompt(UIView& view);
    void ForgetLeaderboard();
    void StopRoutines();
    User LoadProfile() const;
    void SaveProfile(const User& user) const;

    OnlineServices _services;
    bool _isInstance = false;

    bool _checkRoomStatus = false;
    bool _enabledGiveUpTime = false;
    bool _enableAvailableRoomsCom = false;
    bool _enableInitiliazeFB_FaultNet = false;
    bool _showleaderboard = false;
    bool _faultNet = false;
    std::uint64_t _sceneListener = 0;
};

}  // namespace truco
