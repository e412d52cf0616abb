/*
 * Runs the device's online session from the fixed tick. Each tick picks its work by the view's
 * current scene: it reads the status fields the session's requests leave behind, updates the view
 * and starts the next request. Timed routines raise a flag for the length of a pause, and these
 * flags space out reconnecting, room refreshes and give-ups. Only the object that claims the
 * single instance in Start owns a session; in the others the tick and OnDestroy return at once.
 */
#include "controller/FirebaseController.h"

#include <chrono>
#include <utility>

#include "controller/SfxController.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "online/UtcDateText.h"
#include "profile/DataUser.h"
#include "profile/User.h"
#include "text/Translate.h"
#include "view/UIView.h"

namespace truco {

FirebaseController* FirebaseController::instance = nullptr;

FirebaseController::FirebaseController(OnlineServices services) : _services(std::move(services)) {}

FirebaseController::~FirebaseController() {
    // A copy being destroyed must not clear the pointer to the object that really is the instance.
    if (instance == this) {
        instance = nullptr;
    }
}

void FirebaseController::Start() {
    // A refused claim leaves _isInstance false and Db empty, which is what the later methods test.
    if (!GetEngine().ClaimSingleInstance("FirebaseController", Object())) {
        return;
    }
    _isInstance = true;
    instance = this;
    Db = std::make_unique<FirebaseGame>(_services.Connector, _services.Settings);
    Db->InitializeFB();
    // A visit of the leaderboards starts when their scene loads, even if no fixed tick ran
    // on the scene in between (one frame on the main menu can hold none).
    _sceneListener = GetEngine().AddSceneLoadedListener(
        [this](int scene) {
            if (scene == UIView::SCENE_LEADERBOARDS && Db) {
                ForgetLeaderboard();
            }
        },
        this);
    if (UIView* view = View()) {
        // The view gets a plain pointer to a session owned here, so OnDestroy has to take it back
        // before the session is destroyed.
        view->SetOnlineSession(Db.get());
        view->SetDeviceProfile(_services.LoadProfile);
    }
}

void FirebaseController::OnDestroy() {
    if (!_isInstance) {
        return;
    }
    // The routines and the scene listener capture this object and use Db, so both go before Db is
    // reset.
    StopRoutines();
    GetEngine().RemoveSceneLoadedListener(_sceneListener);
    // A view that already shows another session keeps it.
    if (UIView* view = View(); view != nullptr && view->OnlineSession() == Db.get()) {
        view->SetOnlineSession(nullptr);
        view->SetDeviceProfile({});
    }
    Db.reset();
    if (instance == this) {
        instance = nullptr;
    }
}

void FirebaseController::ResetFB() {
    if (Db) {
        Db->ReInitializeFirebase();
    }
}

bool FirebaseController::Reachable() const {
    // When no reachability function was supplied, the network counts as reachable.
    return !_services.NetworkReachable || _services.NetworkReachable();
}

// The view of this engine: a test may run several games side by side, each with its own.
UIView* FirebaseController::View() const {
    return GetEngine().FindBehaviour<UIView>();
}

User FirebaseController::LoadProfile() const {
    return _services.LoadProfile ? _services.LoadProfile() : DataUser::Load();
}

void FirebaseController::SaveProfile(const User& user) const {
    if (_services.SaveProfile) {
        _services.SaveProfile(user);
    } else {
        DataUser::Save(user);
    }
}

void FirebaseController::StopRoutines() {
    GetEngine().Routines().StopAll(this);
}

// ----- The fixed tick --------------------------------------------------------------------------

void FirebaseController::FixedUpdate(float /*fixedStep*/) {
    if (!_isInstance || !Db) {
        return;
    }
    UIView* view = View();
    if (view == nullptr) {
        return;
    }
    // A scene load can bring a new view that knows nothing of the session. It is handed over on
    // the first tick that finds the difference, and the comparison keeps this from being repeated
    // on every tick.
    if (view->OnlineSession() != Db.get()) {
        view->SetOnlineSession(Db.get());
        view->SetDeviceProfile(_services.LoadProfile);
    }
    switch (view->CurrentScene) {
        case UIView::SCENE_MAIN_MENU:
            TickMainMenu();
            TickSignInPrompt(*view);
            break;
        case UIView::SCENE_LOBBY:
            TickLobby(*view);
            break;
        case UIView::SCENE_LOGIN:
            TickLogin(*view);
            break;
        case UIView::SCENE_LEADERBOARDS:
            UpdateLeaderboardsData(*view);
            break;
        case UIView::SCENE_STATISTICS:
        case UIView::SCENE_ACHIEVEMENTS:
            TickSignInPrompt(*view);
            break;
        default:
            break;
    }
    // Running on each tick outside the leaderboards, this leaves nothing of the last visit, so the
    // next one starts with StandBy and an unfilled panel.
    if (view->CurrentScene != UIView::SCENE_LEADERBOARDS) {
        ForgetLeaderboard();
    }
}

// ----- Main menu: the connection comes back ----------------------------------------------------

void FirebaseController::TickMainMenu() {
    // The flag records that an outage was seen, and RecoverConnection does nothing without it. It
    // is not lowered when the network returns; Db->Started is what ends the retries.
    if (!Reachable()) {
        _faultNet = true;
    }
    RecoverConnection();
}

// While the session has not started and the server answers again, the connection is tried
// again, at most once every TIME_RETRY_CONNECTION seconds.
void FirebaseController::RecoverConnection() {
    if (Db->Started || !_faultNet || !Reachable() || _enableInitiliazeFB_FaultNet) {
        return;
    }
    Db->InitializeFB();
    GetEngine().StartRoutine(
        this, [this] { _enableInitiliazeFB_FaultNet = true; }, TIME_RETRY_CONNECTION,
        [this] { _enableInitiliazeFB_FaultNet = false; });
}

// ----- Lobby -----------------------------------------------------------------------------------

void FirebaseController::TickLobby(UIView& view) {
    if (!Reachable()) {
        _faultNet = true;
    }
    RecoverConnection();
    if (Db->TakeLobbyReset()) {
        view.UpdatePrepareMultiplayerScene();
    }
    view.UpdateMessageFirebase(Reachable() ? Db->Message() : Translate::MsgFBNoServer());
    // The room is read once per tick, so the panel, the test for a vanished room and the player
    // count all judge the same snapshot.
    const std::optional<Room> held = Db->Room();
    view.UpdatePainelInfoRoom(held);

    // Outside a room, or while leaving one, the tick either refreshes the list or gives up. With
    // StatusGiveUp set, the first tick calls GiveUp and starts a 2-second pause during which the
    // list is refreshed. If StatusGiveUp is still set when the pause ends, GiveUp is called again.
    if (!Db->CreatedRoom || Db->StatusGiveUp) {
        if (!Db->StatusGiveUp || _enabledGiveUpTime) {
            CheckAvailableRooms(view);
            Db->DeleteOldRooms();
        } else {
            Db->GiveUp();
            GetEngine().StartRoutine(
                this, [this] { _enabledGiveUpTime = true; }, TIME_GIVE_UP,
                [this] { _enabledGiveUpTime = false; });
            // Both are reset so that the next tick can ask for the list at once, without waiting
            // out an older refresh pause.
            _enableAvailableRoomsCom = false;
            Db->AvailableRoomsCom = StatusCom::StandBy;
        }
        return;
    }

    view.HideMsgRoomsAvailable();
    _enableAvailableRoomsCom = false;
    // While CountDown is pending, the checks below wait too, so a vanished or full room is noticed
    // about once a second and not on each tick.
    if (_checkRoomStatus) {
        return;
    }
    if (!held) {
        // The room vanished under the device: it is dropped at once.
        Db->CreatedRoom = false;
        Db->JoinPublic = false;
        Db->JoinPrivate = false;
        return;
    }
    if (held->PlayerCount() > 3) {
        StartMatch(view, *held);
        return;
    }
    CheckRoomInfo();
}

// Works in two turns. With StandBy it sends the request and starts a 3-second pause; the first
// call after the pause reads the outcome, puts the status back to StandBy and fills the panel only
// on Success. The call after that sends the next request, so a failed one is simply followed by
// another.
void FirebaseController::CheckAvailableRooms(UIView& view) {
    if (_enableAvailableRoomsCom) {
        return;
    }
    const StatusCom status = Db->AvailableRoomsCom.load();
    if (status == StatusCom::StandBy) {
        Db->UpdateAvailableRooms();
        GetEngine().StartRoutine(
            this, [this] { _enableAvailableRoomsCom = true; }, TIME_REFRESH_ROOMS,
            [this] { _enableAvailableRoomsCom = false; });
        return;
    }
    Db->AvailableRoomsCom = StatusCom::StandBy;
    if (status == StatusCom::Success) {
        view.FillRoomsPanel(Db->AllRooms());
    }
}

// The device has seen four players: the blue coins are charged here, once, and the match scene
// takes over with the room and the seat.
void FirebaseController::StartMatch(UIView& view, const Room& room) {
    // A CountDown still pending could otherwise declare a time-out for the room that has just
    // filled up.
    StopRoutines();
    // A pause cut short would otherwise hold its flag for good and block what it paces.
    _enabledGiveUpTime = false;
    _enableAvailableRoomsCom = false;
    _enableInitiliazeFB_FaultNet = false;
    // The profile is loaded afresh, charged and saved before the scene changes, so the match scene
    // finds the coins already spent.
    User user = LoadProfile();
    user.SpendCoinBlue(Db->SpentByUser);
    SaveProfile(user);
    if (SfxController::instance != nullptr) {
        SfxController::instance->Ok();
    }
    Db->SetMessage(Translate::MsgFBStartMatch());
    Db->Attempt = 0;
    _checkRoomStatus = false;
    view.UpdatePainelInfoRoom(room);
    view.RoomMultiplayerReady(room, Db->MyPosition);
    view.GoSceneGameMultiplayer();
}

void FirebaseController::CheckRoomInfo() {
    // Raised here and lowered first thing in CountDown, the flag allows one pending count at a
    // time.
    _checkRoomStatus = true;
    GetEngine().StartRoutine(
        this, [] {}, TIME_CHECK_ROOM, [this] { CountDown(); });
}

std::optional<int> FirebaseController::SecondsLeft(const std::string& currentDate,
                                                   GameClock::TimePoint now) {
    const auto date = UtcDateText::Parse(currentDate);
    if (!date) {
        return std::nullopt;
    }
    // The cast drops fractions of a second. A room dated 12:00:00 and looked at 50.9 seconds later
    // has waited 50, which leaves 180 - 50 = 130. From 180 seconds on the result is zero, then
    // negative.
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - *date).count();
    return TIMER_WAIT_OTHER_PLAY - static_cast<int>(waited);
}

void FirebaseController::CountDown() {
    // Lowered before any return, so that no path leaves the lobby's checks blocked.
    _checkRoomStatus = false;
    if (!Db) {
        return;
    }
    const std::optional<Room> room = Db->Room();
    UIView* view = View();
    if (!room) {
        Db->SetMessage("");
        if (view != nullptr && view->CurrentScene == UIView::SCENE_LOBBY) {
            view->UpdatePrepareMultiplayerScene();
        }
        return;
    }
    // A date nobody can read counts as a wait that is over, so the device never stays for good.
    const int left = SecondsLeft(room->CurrentDate, GameClock::UtcNow()).value_or(0);
    Db->SetMessage(Translate::MsgFBWaitingPlayer() + "(" + std::to_string(left) + "s).");
    Db->UpdateStatusRoom();
    if (left <= 0) {
        Db->SetMessage(Translate::MsgFBTimeOut());
        // The time-out only sets the flag; the next lobby tick sees it and does the leaving
        // through GiveUp.
        Db->StatusGiveUp = true;
    }
}

// ----- Sign-in ---------------------------------------------------------------------------------

void FirebaseController::TickLogin(UIView& view) {
    if (const std::optional<LoginCheck> check = Db->CheckLoginAnonymous()) {
        if (SfxController::instance != nullptr) {
            if (check->Ok) {
                SfxController::instance->Ok();
            } else {
                SfxController::instance->NotOk();
            }
        }
        view.UpdateStatusUser(check->Message, check->Ok);
    }
}

// A sign-in asked for by the leaderboards' prompt has ended well: the leaderboards open now.
void FirebaseController::TickSignInPrompt(UIView& view) {
    if (Db->LoginAnonymousCom == StatusCom::Success) {
        // Put back to StandBy before the leaderboards open, so one sign-in opens them once.
        Db->LoginAnonymousCom = StatusCom::StandBy;
        view.BtnShowLeaderboard();
    }
}

// ----- Leaderboards ----------------------------------------------------------------------------

void FirebaseController::UpdateLeaderboardsData(UIView& view) {
    const StatusCom status = Db->ReceiveUsersDataCom.load();
    // A failed read lands here as well as a fresh visit, so it is asked for again on the next
    // tick. Only a read under way or finished is left alone.
    if (status != StatusCom::Processing && status != StatusCom::Success) {
        Db->ReceiveUsersData();
        return;
    }
    if (status == StatusCom::Success && !_showleaderboard) {
        const auto users = Db->UsersData();
        // A success without users is treated as no answer: the status goes back to StandBy and the
        // next tick reads again.
        if (!users || users->empty()) {
            Db->ReceiveUsersDataCom = StatusCom::StandBy;
            return;
        }
        view.FirstFillLeaderboard(*users);
        // The status stays at Success, so this flag is what keeps the panel from being filled
        // again on each tick of the visit.
        _showleaderboard = true;
    }
}

// Every visit of the leaderboards reads all the copies afresh.
void FirebaseController::ForgetLeaderboard() {
    Db->ReceiveUsersDataCom = StatusCom::StandBy;
    _showleaderboard = false;
    Db->SetUsersData(std::nullopt);
}

}  // namespace truco
