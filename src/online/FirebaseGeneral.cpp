/*
 * Runs one device's online session: the sign-in, the room it holds, the lobby list and the
 * leaderboard copies. Public methods start a request and return; the answer comes later through a
 * continuation wrapped by Guard or GuardDb, which fills session fields and flags for the caller to
 * poll. Those fields are shared under one lock, and helpers whose names end in Locked expect it to
 * be held. Slow work and room writes go through Defer, to run once the lock is released.
 * InitializeFB has to succeed first, since requests without a database end at once. Players enter
 * and leave a record through RoomTransaction, which judges the stored record rather than this
 * device's copy.
 */
#include "online/FirebaseGeneral.h"

#include <map>
#include <utility>

#include "model/GameClock.h"
#include "model/Random.h"
#include "online/RoomPassword.h"
#include "online/UtcDateText.h"
#include "profile/User.h"
#include "text/Translate.h"

namespace truco {
namespace {

// CreateRoom, GiveUp and DeleteRoomLocked ask this before the type becomes part of a database
// path, so a room with another type text is turned away there.
bool IsRoomType(const std::string& type) {
    return type == Room::TYPE_PUBLIC || type == Room::TYPE_PRIVATE;
}

// A record read at a room's key that names another room is no record of that room.
std::optional<Room> RecordNamed(const RoomTransaction::State& state, const std::string& name) {
    // A missing record and a misnamed one give the same empty result: JoinReadLocked answers both
    // with "room not found", and KeepReadRoomLocked empties _room for both.
    if (!state.Record || state.Record->Name != name)
        return std::nullopt;
    return state.Record;
}

// This text goes into CurrentDate and is read back by UtcDateText::AgeInMinutes when the lobby
// filters and removes rooms, so writer and reader must keep the same format and both use UTC.
std::string NowText() {
    return UtcDateText::Format(GameClock::UtcNow());
}

}  // namespace

// The two halves of a refresh of the rooms list: public rooms first, then private ones, each in
// the database's key order.
struct FirebaseGeneral::RoomsRead {
    // Reads still to be answered. Each answer lowers it by one, failed or not, and the one that
    // brings it to 0 runs RoomsReadLocked. A plain int is enough because the continuations run
    // under the session's lock.
    int Pending = 2;
    // One failed half fails the whole refresh, so the lobby is not shown half a list.
    bool Failed = false;
    // Index 0 holds public rooms and 1 private ones, after the order of types in
    // UpdateAvailableRooms. The list order therefore does not depend on which answer comes first.
    std::vector<SeenRoom> Groups[2];
};

FirebaseGeneral::FirebaseGeneral(OnlineConnector connector, OnlineSettings settings)
    : _connector(std::move(connector)), _settings(std::move(settings)) {}

// The continuations capture this, so they have to end before the members they touch are destroyed.
// When this base destructor runs, the members of a derived class are already gone: a derived class
// whose continuations use its own fields has to end them in its own destructor.
FirebaseGeneral::~FirebaseGeneral() {
    EndContinuations();
}

// Alive changes under _life's lock, so a continuation that checks it while holding that lock
// either finishes before this returns or finds false. A second call changes nothing.
void FirebaseGeneral::EndContinuations() {
    std::lock_guard lock(_life->Lock);
    _life->Alive = false;
}

// ---- Whole values ------------------------------------------------------------------------------

std::optional<Room> FirebaseGeneral::Room() const {
    // The caller gets a copy made under the lock and can read it while a continuation replaces the
    // room. Changes to the copy reach the session only through SetRoom.
    std::lock_guard lock(Lock());
    return _room;
}

// Replaces the working copy alone. _roomStored, _roomVersion and _heldKey keep what the last write
// or read gave them, and a leave starts from those.
void FirebaseGeneral::SetRoom(std::optional<truco::Room> room) {
    std::lock_guard lock(Lock());
    _room = std::move(room);
}

// Nothing and an empty list differ: after a successful refresh, nothing means that no room was
// read, while an empty list means that rooms were read but none passed the lobby's filter.
std::optional<std::vector<Room>> FirebaseGeneral::AllRooms() const {
    std::lock_guard lock(Lock());
    return _allRooms;
}

void FirebaseGeneral::SetAllRooms(std::optional<std::vector<truco::Room>> rooms) {
    std::lock_guard lock(Lock());
    _allRooms = std::move(rooms);
}

std::string FirebaseGeneral::Message() const {
    std::lock_guard lock(Lock());
    return _message;
}

void FirebaseGeneral::SetMessage(std::string message) {
    std::lock_guard lock(Lock());
    _message = std::move(message);
}

// Empty while ReceiveUsersData is waiting for its answer, after a failed read, and after a
// successful one that found no copies; ReceiveUsersDataCom tells these cases apart.
std::optional<std::vector<UserFirebase>> FirebaseGeneral::UsersData() const {
    std::lock_guard lock(Lock());
    return _usersData;
}

void FirebaseGeneral::SetUsersData(std::optional<std::vector<UserFirebase>> users) {
    std::lock_guard lock(Lock());
    _usersData = std::move(users);
}

std::optional<SignInUser> FirebaseGeneral::UserFB() const {
    std::shared_ptr<SignInService> auth;
    std::optional<SignInUser> user;
    {
        // Both values are copied in one locked step, and the service is asked after the lock is
        // released, so the session is not blocked during that call.
        std::lock_guard lock(Lock());
        auth = _auth;
        user = _userFB;
    }
    // The service may have signed the player out since (a server that no longer knows the saved
    // sign-in refuses its renewal): the session follows it, so the menus ask for a new sign-in
    // instead of sending a player nobody knows into the lobby.
    if (user && auth) {
        // A different user id counts as signed out too. _userFB itself is not cleared: the answer
        // is empty, and the next call compares again.
        const std::optional<SignInUser> current = auth->CurrentUser();
        if (!current || current->UserId != user->UserId)
            return std::nullopt;
    }
    return user;
}

// The returned shared_ptr keeps the database object alive for the request that uses it, even when
// InitializeFB stores another one meanwhile.
std::shared_ptr<RealtimeDatabase> FirebaseGeneral::DbRef() const {
    std::lock_guard lock(Lock());
    return _db;
}

std::shared_ptr<SignInService> FirebaseGeneral::Auth() const {
    std::lock_guard lock(Lock());
    return _auth;
}

// ---- Start-up and sign-in ----------------------------------------------------------------------

void FirebaseGeneral::InitializeFB() {
    // The connector and the sign-in service are called before the lock is taken; the results are
    // then stored together, so a reader sees the old set or the new one, not a mix.
    std::optional<OnlinePlatform> platform;
    if (_connector)
        platform = _connector(_settings.DatabaseAddress);
    // A platform with only one of its two services counts as no platform: Started becomes false,
    // and _db, _auth and _userFB stay as they were.
    const bool ready = platform && platform->Database && platform->SignIn;
    std::optional<SignInUser> current;
    if (ready)
        current = platform->SignIn->CurrentUser();
    std::lock_guard lock(Lock());
    if (ready) {
        _db = platform->Database;
        _auth = platform->SignIn;
        _userFB = std::move(current);
    }
    Started = ready;
}

// Drops the requests under way and connects again. The new generation, the cleared room state and
// the statuses change in one locked step, so no continuation can run between them. The inner block
// releases the lock before InitializeFB, which calls the connector and then locks for itself.
void FirebaseGeneral::ReInitializeFirebase() {
    {
        std::lock_guard lock(Lock());
        NewGenerationLocked();
        ClearRoomStateLocked();
        SpentByUser = 0;
        _me.reset();
        // Their answers are dropped now, so nobody would ever take them off Processing.
        LoginAnonymousCom = StatusCom::StandBy;
        ReceiveUsersDataCom = StatusCom::StandBy;
        AvailableRoomsCom = StatusCom::StandBy;
        // A virtual call: FirebaseGame overrides it, so the exchanges of a running match are reset
        // within this same locked step.
        ResetRequestsLocked();
    }
    InitializeFB();
}

void FirebaseGeneral::LoginAnonymous() {
    const auto auth = Auth();
    if (!auth) {
        LoginAnonymousCom = StatusCom::Fail;
        return;
    }
    // Set before the service is called: an answer given at once would otherwise be overwritten by
    // Processing, and the login would seem to run forever.
    LoginAnonymousCom = StatusCom::Processing;
    auth->SignInAnonymously(Guard<const SignInOutcome&>([this](const SignInOutcome& outcome) {
        switch (outcome.Kind) {
            case SignInOutcomeKind::Cancelled:
                LoginAnonymousCom = StatusCom::ReturnNull;
                return;
            case SignInOutcomeKind::Faulted:
                LoginAnonymousCom = StatusCom::Fail;
                return;
            case SignInOutcomeKind::Completed:
                // The user is stored before the status, so whoever sees Success finds him in
                // place.
                _userFB = outcome.User;
                LoginAnonymousCom = StatusCom::Success;
                return;
        }
    }));
}

// Meant to be polled. A finished login gives one LoginCheck and puts the state back to StandBy:
// after a Fail, the first call returns the failure text with Ok false, and the next returns
// nothing until another login ends. StandBy and Processing give nothing and are left alone.
std::optional<LoginCheck> FirebaseGeneral::CheckLoginAnonymous() {
    StatusCom seen = LoginAnonymousCom.load();
    LoginCheck check{seen, {}, false};
    switch (seen) {
        case StatusCom::Fail:
            check.Message = Translate::MsgFBLoginFail();
            break;
        case StatusCom::Success:
            check.Message = Translate::MsgFBLoginOk();
            check.Ok = true;
            break;
        case StatusCom::ReturnNull:
            check.Message = Translate::MsgFBLoginCancel();
            break;
        default:
            return std::nullopt;
    }
    // React once: a tick that lost the race to another change of the state reacts next time.
    if (!LoginAnonymousCom.compare_exchange_strong(seen, StatusCom::StandBy))
        return std::nullopt;
    return check;
}

// The service is called without the session's lock, and _userFB is cleared even when there is no
// service. The held room and _me are not touched.
void FirebaseGeneral::SignOut() {
    const auto auth = Auth();
    if (auth)
        auth->SignOut();
    std::lock_guard lock(Lock());
    _userFB.reset();
}

// ---- Rooms -------------------------------------------------------------------------------------

FirebaseGeneral::Seat FirebaseGeneral::SeatOfUser(const User& user) {
    // The values fill Seat in the order name, avatar, id. The id is what SeatOf and RemovePlayer
    // later look for in a room record, so two players with the same name stay apart.
    return {user.Name, user.CurrentAvatarName(), user.Id()};
}

// Puts the device back outside any room. _me, SpentByUser and the rooms list survive it. _message
// is cleared as well, so a text meant to outlast this call has to be set after it.
void FirebaseGeneral::ClearRoomStateLocked() {
    _room.reset();
    _roomStored.reset();
    _roomVersion.clear();
    _heldKey.reset();
    JoinPublic = false;
    CreatedRoom = false;
    JoinPrivate = false;
    StatusGiveUp = false;
    MyPosition = 0;
    Attempt = 0;
    _message.clear();
}

// Call this with a record known to be stored, together with its version. _room is the working copy
// that may be changed locally; _roomStored and _roomVersion are the pair the next transaction
// starts from; _heldKey remembers which room is held even when a later read finds no record and
// empties _room.
void FirebaseGeneral::HoldRoomLocked(const truco::Room& room, const std::string& version) {
    _room = room;
    _roomStored = room;
    _roomVersion = version;
    _heldKey = RoomKey{room.Type, room.Name};
}

std::optional<FirebaseGeneral::RoomKey> FirebaseGeneral::HeldKeyLocked() const {
    return _heldKey;
}

// Works in three steps: read whether the name is taken, hash the password without the lock, then
// write through CreatePrivateLocked. The first read spares the slow hash for a taken name, but
// does not settle the matter: another device may store the same name during the hashing, so the
// write checks again.
void FirebaseGeneral::CreateRoom(truco::Room room, int price) {
    SpentByUser = price;
    CreatedRoom = false;
    const auto database = DbRef();
    if (!database)
        return;
    // _me is built below with front(), which is undefined on an empty vector. The check on
    // IdPlayers stands for Players and AvatarPlayers too, so the three lists must be filled
    // together.
    if (!FirebasePaths::IsSafeKey(room.Name) || !IsRoomType(room.Type) || room.IdPlayers.empty()) {
        SetMessage(Translate::MsgFBFailRoom());
        return;
    }
    RunLocked([&] {
        _me = Seat{room.Players.front(), room.AvatarPlayers.front(), room.IdPlayers.front()};
    });
    const std::string path = FirebasePaths::RoomNode(room.Type, room.Name);
    // Reads the whole room node and not just its InfoRoom, so a name also counts as taken when
    // only match data is left under it.
    database->GetValue(
        path, GuardDb([this, room, database](const DbOutcome& outcome) {
            if (!outcome.IsCompleted())
                return;
            if (outcome.Snapshot.Exists()) {
                _message = room.Name + Translate::MsgFBExistRoom();
                return;
            }
            // The hash is slow on purpose: it is made after the lock is released.
            auto hashed = Guard<std::optional<std::string>>(
                [this, room, database](const std::optional<std::string>& hash) mutable {
                    if (!hash) {
                        _message = Translate::MsgFBFailRoom();
                        return;
                    }
                    // The typed password is replaced by its hash before the record goes to the
                    // write, so the hash is what the database and _roomStored hold.
                    room.Password = *hash;
                    CreatePrivateLocked(std::move(room), database);
                });
            Defer([password = room.Password, cost = Settings().PasswordCost, hashed] {
                std::optional<std::string> hash;
                // An exception must not leave the deferred step. The empty hash carries the
                // failure to the continuation, which sets the message under the lock.
                try {
                    hash = RoomPassword::Hash(password, cost);
                } catch (const std::exception&) {
                    hash.reset();
                }
                hashed(hash);
            });
        }));
}

// Stores the record of a room just made, only where no room of its name is stored yet: a
// room of another device is never written over.
void FirebaseGeneral::WriteNewRoom(std::shared_ptr<RealtimeDatabase> database, truco::Room room,
                                   RoomTransaction::Done done) {
    // Run begins with an empty state instead of a read. The change function does not trust that
    // start: it looks at Exists in whatever state it is given and stops when a record is there. It
    // copies room instead of moving it, so a repeated call still has the full record.
    Defer([database = std::move(database), room = std::move(room), done = std::move(done)] {
        const std::string path = FirebasePaths::InfoRoom(room.Type, room.Name);
        RoomTransaction::Run(
            database, path, RoomTransaction::State{}, "0",
            [room](RoomTransaction::State& state) {
                if (state.Exists)
                    return RoomTransaction::Verdict::Stop;
                state.Record = room;
                return RoomTransaction::Verdict::Write;
            },
            done);
    });
}

void FirebaseGeneral::CreatePrivateLocked(truco::Room room,
                                          std::shared_ptr<RealtimeDatabase> database) {
    // The name is copied into the continuation because room itself is moved into WriteNewRoom
    // below.
    auto done = Guard<const RoomTransaction::Result&>(
        [this, name = room.Name](const RoomTransaction::Result& result) {
            switch (result.How) {
                case RoomTransaction::Ending::Written:
                    HoldRoomLocked(*result.Final.Record, result.Version);
                    CreatedRoom = true;
                    return;
                // WriteNewRoom stops for one reason alone, a record already stored, so this means
                // the name was taken after CreateRoom's own read.
                case RoomTransaction::Ending::Stopped:
                    _message = name + Translate::MsgFBExistRoom();
                    return;
                case RoomTransaction::Ending::Cancelled:
                    return;
                case RoomTransaction::Ending::Faulted:
                case RoomTransaction::Ending::Contended:
                    _message = Translate::MsgFBFailRoom();
                    return;
            }
        });
    WriteNewRoom(std::move(database), std::move(room), std::move(done));
}

void FirebaseGeneral::CreatePublicRoom(const User& user) {
    SpentByUser = _settings.CostPublicRoom;
    CreatedRoom = false;
    MyPosition = 0;
    const auto database = DbRef();
    if (!database)
        return;
    truco::Room room(std::to_string(Random::Range(PUBLIC_NAME_MIN, PUBLIC_NAME_MAX_EXCLUSIVE)),
                     truco::Room::PUBLIC_PASSWORD, truco::Room::TYPE_PUBLIC, user);
    // _me and the first draw are set up in one locked step. The creator sits in seat 0, as
    // MyPosition says above.
    RunLocked([&] {
        _me = SeatOfUser(user);
        CreatePublicLocked(std::move(room), database, PUBLIC_NAME_DRAWS);
    });
}

// Tries a drawn name and calls itself with another while names are taken. With drawsLeft 3, a
// taken name leads to a second try with 2 and a third with 1; if that one is taken too, the
// failure message is set, so three names are tried at most.
void FirebaseGeneral::CreatePublicLocked(truco::Room room,
                                         std::shared_ptr<RealtimeDatabase> database,
                                         int drawsLeft) {
    auto done = Guard<const RoomTransaction::Result&>(
        [this, room, database, drawsLeft](const RoomTransaction::Result& result) mutable {
            switch (result.How) {
                case RoomTransaction::Ending::Written:
                    HoldRoomLocked(*result.Final.Record, result.Version);
                    CreatedRoom = true;
                    // The creator of a public room carries the join flag as well. GiveUp depends
                    // on it: without the flag he would count as the creator of a private room, and
                    // his leaving would delete the room for everybody.
                    JoinPublic = true;
                    return;
                case RoomTransaction::Ending::Stopped:
                    // The name is taken: another draw, never a write over somebody's room.
                    if (drawsLeft <= 1) {
                        _message = Translate::MsgFBFailRoom();
                        return;
                    }
                    room.Name =
                        std::to_string(Random::Range(PUBLIC_NAME_MIN, PUBLIC_NAME_MAX_EXCLUSIVE));
                    CreatePublicLocked(std::move(room), database, drawsLeft - 1);
                    return;
                case RoomTransaction::Ending::Cancelled:
                    return;
                case RoomTransaction::Ending::Faulted:
                case RoomTransaction::Ending::Contended:
                    _message = Translate::MsgFBFailRoom();
                    return;
            }
        });
    WriteNewRoom(std::move(database), std::move(room), std::move(done));
}

void FirebaseGeneral::JoinPrivateRoom(const std::string& nameRoom, const std::string& password,
                                      const User& user) {
    SpentByUser = 0;
    StartJoin(truco::Room::TYPE_PRIVATE, nameRoom, user, password);
}

void FirebaseGeneral::JoinPublicRoom(const std::string& nameRoom, const User& user) {
    SpentByUser = _settings.CostPublicRoom;
    StartJoin(truco::Room::TYPE_PUBLIC, nameRoom, user, std::nullopt);
}

// The presence of a password picks the kind: nullopt joins a public room, a text a private one.
// The join then goes through JoinReadLocked, TakeSeatLocked and JoinWrittenLocked, each started by
// the answer of the step before it.
void FirebaseGeneral::StartJoin(const std::string& type, const std::string& nameRoom,
                                const User& user, std::optional<std::string> password) {
    const JoinKind kind = password ? JoinKind::Private : JoinKind::Public;
    const auto database = DbRef();
    if (!database) {
        if (kind == JoinKind::Private)
            SetMessage(Translate::MsgFBFaultJoinPrivate());
        return;
    }
    if (!FirebasePaths::IsSafeKey(nameRoom)) {
        SetMessage(Translate::MsgFBRoomNotFound());
        return;
    }
    // Has to be set before the read is sent, because TakeSeatLocked and JoinWrittenLocked
    // dereference _me without a check.
    RunLocked([&] { _me = SeatOfUser(user); });
    database->GetValue(FirebasePaths::InfoRoom(type, nameRoom),
                       GuardDb([this, nameRoom, kind, database,
                                password = std::move(password)](const DbOutcome& outcome) {
                           JoinReadLocked(outcome, nameRoom, kind, database, password);
                       }));
}

// A public join goes straight on to the seat. A private one first compares the password in a
// deferred step, then returns under the lock with the same snapshot and the hash that was checked.
void FirebaseGeneral::JoinReadLocked(const DbOutcome& outcome, const std::string& nameRoom,
                                     JoinKind kind, std::shared_ptr<RealtimeDatabase> database,
                                     std::optional<std::string> password) {
    if (outcome.IsFaulted()) {
        if (kind == JoinKind::Private)
            _message = Translate::MsgFBFaultJoinPrivate();
        return;
    }
    if (!outcome.IsCompleted())
        return;
    const auto record = RecordNamed(RoomTransaction::StateOf(outcome.Snapshot), nameRoom);
    if (!record) {
        _message = Translate::MsgFBRoomNotFound();
        return;
    }
    if (kind == JoinKind::Public) {
        TakeSeatLocked(outcome.Snapshot, kind, database, std::nullopt);
        return;
    }
    auto verified = Guard<bool>(
        [this, read = outcome.Snapshot, database, stored = record->Password](bool matches) {
            if (!matches) {
                _message = Translate::MsgFBFailPassword();
                return;
            }
            TakeSeatLocked(read, JoinKind::Private, database, stored);
        });
    // Dereferencing password holds because StartJoin picks Private exactly when one was given.
    Defer([stored = record->Password, typed = *password, verified] {
        verified(RoomPassword::Verify(stored, typed));
    });
}

// Expects _me to be set and read to hold a valid record, as JoinReadLocked has checked. Position,
// flag and message are set at once from the record read; the deferred transaction then makes the
// seat real, and JoinWrittenLocked corrects or takes back what was assumed here.
void FirebaseGeneral::TakeSeatLocked(const DbSnapshot& read, JoinKind kind,
                                     std::shared_ptr<RealtimeDatabase> database,
                                     std::optional<std::string> verifiedHash) {
    const Seat me = *_me;
    const truco::Room record = *RoomTransaction::StateOf(read).Record;
    const int players = record.PlayerCount();
    const auto oldSeat = record.SeatOf(me.Id);
    if (players == 0)
        return;
    // A player already in the room takes his seat back even when it is full: it is his.
    if (!oldSeat && players >= truco::Room::MAX_PLAYERS) {
        _message = Translate::MsgFBFailRoomFull();
        return;
    }
    // Seats count from 0, so the number of players is the next free seat: with 2 players stored, a
    // newcomer assumes position 2. It is provisional until the write is answered.
    MyPosition = oldSeat ? *oldSeat : players;
    CreatedRoom = false;
    (kind == JoinKind::Private ? JoinPrivate : JoinPublic) = true;
    if (!oldSeat)
        _message = Translate::MsgFBSuccessJoin();

    auto done = Guard<const RoomTransaction::Result&>(
        [this, kind](const RoomTransaction::Result& result) { JoinWrittenLocked(result, kind); });
    // Judges the record as it is at the write, since things may have changed after the read. A
    // different password hash under the same name means the check made earlier no longer covers
    // this room, so the join stops.
    auto change = [me, name = record.Name, verifiedHash](RoomTransaction::State& state) {
        if (!state.Record || state.Record->Name != name)
            return RoomTransaction::Verdict::Stop;
        if (verifiedHash && state.Record->Password != *verifiedHash)
            return RoomTransaction::Verdict::Stop;
        truco::Room& room = *state.Record;
        // A returning player is not added twice; for him the write refreshes the date alone.
        if (!room.SeatOf(me.Id)) {
            const int count = room.PlayerCount();
            if (count == 0 || count >= truco::Room::MAX_PLAYERS)
                return RoomTransaction::Verdict::Stop;
            room.AddPlayer(me.Name, me.Avatar, me.Id);
            // Whoever takes the last seat also changes the status in the same write, so a full
            // room is not stored as still waiting.
            if (room.PlayerCount() == truco::Room::MAX_PLAYERS)
                room.Status = truco::Room::STATUS_READY;
        }
        // A fresh date keeps the room within the age limits that RoomsReadLocked and
        // DeleteOldRooms apply.
        room.CurrentDate = NowText();
        return RoomTransaction::Verdict::Write;
    };
    // The type comes from the kind of join and not from the record, so the write goes to the same
    // node StartJoin read.
    const char* type =
        kind == JoinKind::Private ? truco::Room::TYPE_PRIVATE : truco::Room::TYPE_PUBLIC;
    Defer([database, path = FirebasePaths::InfoRoom(type, record.Name), read, change, done] {
        RoomTransaction::Run(database, path, read, change, done);
    });
}

void FirebaseGeneral::JoinWrittenLocked(const RoomTransaction::Result& result, JoinKind kind) {
    const Seat me = *_me;
    auto& joinFlag = kind == JoinKind::Private ? JoinPrivate : JoinPublic;
    switch (result.How) {
        case RoomTransaction::Ending::Written: {
            const truco::Room& room = *result.Final.Record;
            HoldRoomLocked(room, result.Version);
            // The written record decides the seat. If the read showed 2 players and somebody else
            // joined first, this player is stored in seat 3, and MyPosition goes from the assumed
            // 2 to 3.
            MyPosition = room.SeatOf(me.Id).value_or(MyPosition.load());
            // Set for joiners too: in this session the flag tells that the record with this player
            // in it is stored, not that he made the room.
            CreatedRoom = true;
            if (room.IsPublic())
                JoinPublic = true;
            return;
        }
        case RoomTransaction::Ending::Stopped: {
            // A transaction stopped by a full room still has that record in Final. A missing
            // record, another name or a changed password on a room that is not full is reported as
            // not found.
            const auto& room = result.Final.Record;
            const bool full = room && room->PlayerCount() >= truco::Room::MAX_PLAYERS;
            _message = full ? Translate::MsgFBFailRoomFull() : Translate::MsgFBRoomNotFound();
            break;
        }
        case RoomTransaction::Ending::Faulted:
        case RoomTransaction::Ending::Contended:
            _message = Translate::MsgFBFailRoom();
            break;
        case RoomTransaction::Ending::Cancelled:
            break;
    }
    // A join that was not written leaves the device where it was before it.
    joinFlag = false;
    MyPosition = 0;
}

// Reads the record of the room this device holds and keeps it, if the device still holds that
// room when the answer comes; then runs `afterwards` under the session's lock.
void FirebaseGeneral::ReadHeldRoom(std::function<void()> afterwards) {
    std::optional<RoomKey> key;
    RunLocked([&] { key = HeldKeyLocked(); });
    const auto database = DbRef();
    if (!key || !database)
        return;
    database->GetValue(
        FirebasePaths::InfoRoom(key->Type, key->Name),
        GuardDb([this, key = *key, afterwards = std::move(afterwards)](const DbOutcome& outcome) {
            // Type and name are both compared, because a public and a private room may share a
            // name. A failed read ends here too, so a lost connection does not count as a missing
            // room in UpdateStatusRoom.
            if (!outcome.IsCompleted() || !_heldKey || _heldKey->Name != key.Name ||
                _heldKey->Type != key.Type)
                return;
            KeepReadRoomLocked(key, outcome);
            afterwards();
        }));
}

void FirebaseGeneral::UpdateStatusRoom() {
    ReadHeldRoom([this] {
        if (_room) {
            // A joiner moves down when somebody before him leaves.
            if ((JoinPrivate || JoinPublic) && _me) {
                // If this player is in seat 2 and the one in seat 0 leaves, the record lists him
                // in seat 1 and MyPosition follows. The creator of a private room has no join flag
                // and keeps position 0.
                if (const auto seat = _room->SeatOf(_me->Id))
                    MyPosition = *seat;
            }
            return;
        }
        // Reached when the read succeeded but found no record. One such read is not enough: if
        // ATTEMPTS_ROOM_GONE were 3, the first two would only raise the count, and the third would
        // clear the flags, set the message and ask for a lobby reset.
        if (++Attempt >= ATTEMPTS_ROOM_GONE) {
            JoinPublic = false;
            CreatedRoom = false;
            JoinPrivate = false;
            _message = Translate::MsgFBNoMoreRoom();
            _lobbyReset = true;
            Attempt = 0;
        }
    });
}

// A missing record empties _room, while _roomStored and _roomVersion keep their last values: those
// two are replaced together or not at all, since a version fits only its own record.
void FirebaseGeneral::KeepReadRoomLocked(const RoomKey& key, const DbOutcome& outcome) {
    const auto record = RecordNamed(RoomTransaction::StateOf(outcome.Snapshot), key.Name);
    _room = record;
    if (record) {
        _roomStored = record;
        _roomVersion = outcome.Snapshot.Version();
    }
}

void FirebaseGeneral::UpdateAvailableRooms() {
    const auto database = DbRef();
    if (!database) {
        AvailableRoomsCom = StatusCom::Fail;
        return;
    }
    AvailableRoomsCom = StatusCom::Processing;
    // Only each room's InfoRoom, never the hands and moves of the matches under it.
    auto read = std::make_shared<RoomsRead>();
    const char* types[] = {truco::Room::TYPE_PUBLIC, truco::Room::TYPE_PRIVATE};
    for (int group = 0; group < 2; ++group) {
        database->GetChildOfEach(
            FirebasePaths::TypeNode(types[group]), "InfoRoom",
            GuardDb([this, read, group,
                     type = std::string(types[group])](const DbOutcome& outcome) {
                if (!outcome.IsCompleted()) {
                    read->Failed = true;
                } else {
                    for (const auto& child : outcome.Snapshot.Children()) {
                        // A child that cannot be read as a room is skipped without failing the
                        // list. Its key is kept beside the record because the stored name may
                        // differ from it, and DeleteOldRooms removes by key.
                        if (auto room = truco::Room::FromJson(child.GetRawJsonValue()))
                            read->Groups[group].push_back({type, child.Key(), std::move(*room)});
                    }
                }
                if (--read->Pending == 0)
                    RoomsReadLocked(*read);
            }));
    }
}

// After a failure the previous list stays in place. After a success, _roomsSeen takes every room
// that was read, for DeleteOldRooms, while _allRooms takes only those a player can still join.
void FirebaseGeneral::RoomsReadLocked(const RoomsRead& read) {
    if (read.Failed) {
        AvailableRoomsCom = StatusCom::Fail;
        return;
    }
    // The lists are filled after this status, but a poller that sees Success still has to wait in
    // AllRooms for the lock held here.
    AvailableRoomsCom = StatusCom::Success;
    _roomsSeen.clear();
    for (const auto& group : read.Groups)
        _roomsSeen.insert(_roomsSeen.end(), group.begin(), group.end());
    if (_roomsSeen.empty()) {
        _allRooms.reset();
        return;
    }
    const auto now = GameClock::UtcNow();
    std::vector<truco::Room> offered;
    for (const auto& seen : _roomsSeen) {
        const auto& room = seen.Record;
        const int players = room.PlayerCount();
        const auto age = UtcDateText::AgeInMinutes(room.CurrentDate, now);
        // A waiting room with 3 players is offered while its age is below TIME_LIFE_ROOM; at
        // exactly that age it is not. A date that gives no age keeps the room out as well.
        if (room.Status == truco::Room::STATUS_WAITING && players >= 1 && players <= 3 && age &&
            *age < TIME_LIFE_ROOM)
            offered.push_back(room);
    }
    _allRooms = std::move(offered);
}

// Two ways out: the creator of a private room deletes it, and everybody else, the creator of a
// public room included, just removes himself from the record. In the second case the session keeps
// its room until LeftLocked hears that the leave was stored.
void FirebaseGeneral::GiveUp() {
    RunLocked([&] {
        if (!_room)
            return;
        if (!(JoinPrivate || JoinPublic) || !_me) {
            // The creator of a private room takes it away from everybody.
            DeleteRoomLocked(*_room);
            MyPosition = 0;
            return;
        }
        const Seat me = *_me;
        // The leave is made on the record as stored, never on this device's changed copy.
        RoomTransaction::State held{true, _roomStored ? _roomStored : _room};
        // held has to be built before this. When _roomStored is empty it copies _room, and a copy
        // made after the removal would no longer contain the player, so the change function would
        // stop instead of storing the leave.
        _room->RemovePlayer(me.Id);
        _room->Status = truco::Room::STATUS_WAITING;
        _message = "Removing user: " + me.Name;
        MyPosition = 0;
        const auto database = _db;
        if (!database)
            return;
        auto done = Guard<const RoomTransaction::Result&>(
            [this](const RoomTransaction::Result& result) { LeftLocked(result); });
        // The held key comes first, because _room can be replaced through SetRoom and need not
        // name the room this device sits in.
        const RoomKey key = _heldKey.value_or(RoomKey{_room->Type, _room->Name});
        if (!FirebasePaths::IsSafeKey(key.Name) || !IsRoomType(key.Type))
            return;
        const std::string path = FirebasePaths::InfoRoom(key.Type, key.Name);
        Defer([database, path, held, version = _roomVersion, id = me.Id, done] {
            RoomTransaction::Run(
                database, path, held, version,
                [id](RoomTransaction::State& state) {
                    if (!state.Record || !state.Record->RemovePlayer(id))
                        return RoomTransaction::Verdict::Stop;
                    // A full room that loses a player opens again: with 3 left and the status back
                    // to waiting, it passes the lobby's filter while its date is recent enough.
                    state.Record->Status = truco::Room::STATUS_WAITING;
                    // The last player out removes the room, decided on the record as it is
                    // now: somebody may have joined since this device last read it.
                    if (state.Record->PlayerCount() == 0)
                        return RoomTransaction::Verdict::Remove;
                    return RoomTransaction::Verdict::Write;
                },
                done);
        });
    });
}

// The room state is cleared once the leave is certain. After a failed write the join flag, _me and
// _heldKey are still there, so GiveUp can be called again; it works from _roomStored, which still
// lists the player although _room no longer does.
void FirebaseGeneral::LeftLocked(const RoomTransaction::Result& result) {
    switch (result.How) {
        case RoomTransaction::Ending::Written:
            ClearRoomStateLocked();
            return;
        case RoomTransaction::Ending::Stopped:
            // The room is gone, or holds this player no more: he has left it.
            ClearRoomStateLocked();
            return;
        case RoomTransaction::Ending::Faulted:
        case RoomTransaction::Ending::Contended:
            // Still in the room; the supervisor tries the leave again.
            _message = Translate::MsgFBFailRoom();
            return;
        case RoomTransaction::Ending::Cancelled:
            return;
    }
}

void FirebaseGeneral::DeleteRoom(const truco::Room& room) {
    RunLocked([&] { DeleteRoomLocked(room); });
}

// Removes the whole room node, matches included. The session forgets the room at once, without
// waiting for the removal, and does so even when no removal could be sent.
void FirebaseGeneral::DeleteRoomLocked(const truco::Room& room) {
    if (_db && FirebasePaths::IsSafeKey(room.Name) && IsRoomType(room.Type)) {
        Defer([database = _db, path = FirebasePaths::RoomNode(room.Type, room.Name)] {
            database->RemoveValue(path, Ignore);
        });
    }
    // Has to stay last: GiveUp passes *_room, which this call destroys, so room must not be used
    // after it. The deferred removal is unaffected because its path was built beforehand.
    ClearRoomStateLocked();
}

// Works on the rooms of the last successful refresh and reads nothing itself.
void FirebaseGeneral::DeleteOldRooms() {
    RunLocked([&] {
        if (!_db)
            return;
        const auto now = GameClock::UtcNow();
        std::vector<SeenRoom> kept;
        for (auto& seen : _roomsSeen) {
            const auto age = UtcDateText::AgeInMinutes(seen.Record.CurrentDate, now);
            // Only waiting rooms strictly older than TIME_DELETE_OLD_ROOMS are removed. A room
            // whose date gives no age is kept, since nothing shows that it is old.
            if (seen.Record.Status == truco::Room::STATUS_WAITING && age &&
                *age > TIME_DELETE_OLD_ROOMS && FirebasePaths::IsSafeKey(seen.Key)) {
                Defer([database = _db, path = FirebasePaths::RoomNode(seen.Type, seen.Key)] {
                    database->RemoveValue(path, Ignore);
                });
            } else {
                kept.push_back(std::move(seen));
            }
        }
        // Each old room is removed once per refresh, not once per lobby tick.
        _roomsSeen = std::move(kept);
    });
}

// Refreshes the held record and stops there. Unlike UpdateStatusRoom it leaves MyPosition and
// Attempt alone, so a player's seat does not shift during a match when somebody leaves.
void FirebaseGeneral::CheckRoomInGame() {
    ReadHeldRoom([] {});
}

// Leaves a running match without waiting for the answer: the write is queued and the session is
// cleared in the same locked step. Unlike GiveUp it does not touch the status, so a room that was
// ready does not return to the lobby list.
void FirebaseGeneral::GetOutRoomInGame() {
    RunLocked([&] {
        if (_room && _me && _db && _heldKey) {
            // The write outlives the session's state: it touches only the database.
            RoomTransaction::State held{true, _roomStored ? _roomStored : _room};
            const std::string path = FirebasePaths::InfoRoom(_heldKey->Type, _heldKey->Name);
            // The captures copy the version and the player's id right here, before
            // ClearRoomStateLocked below empties the room fields.
            Defer([database = _db, path, held, version = _roomVersion, id = _me->Id] {
                RoomTransaction::Run(
                    database, path, held, version,
                    [id](RoomTransaction::State& state) {
                        if (!state.Record || !state.Record->RemovePlayer(id))
                            return RoomTransaction::Verdict::Stop;
                        return RoomTransaction::Verdict::Write;
                    },
                    [](const RoomTransaction::Result&) {});
            });
        }
        ClearRoomStateLocked();
        _allRooms.reset();
    });
}

// ---- Leaderboard copies ------------------------------------------------------------------------

void FirebaseGeneral::SendUserData(const User& user) {
    // A copy without wins is not sent. The answer of the write is ignored, so nothing tells the
    // caller whether it was stored.
    const UserFirebase copy(user);
    const auto database = DbRef();
    if (!copy.HasWins() || !database)
        return;
    database->SetRawJsonValue(FirebasePaths::UserCopy(copy.id), copy.ToJson(), Ignore);
}

// The leaderboards' three boards, as the server keeps them: only their first places travel.
const std::vector<DbBoardOrder>& FirebaseGeneral::LeaderboardOrders() {
    // The same list asks the server for the boards and parses its answer, so a change here reaches
    // both sides. The static is built on the first call, and the returned reference stays valid
    // afterwards.
    static const std::vector<DbBoardOrder> orders = {
        {"general", "rankPoints", "gameSingle"},
        {"single", "winSingle", "gameSingle"},
        {"multi", "winMultiplayer", "gameMultiplayer"},
    };
    return orders;
}

// The copies on any of the boards, in key order as a read of every copy lists them: each board
// sorted from them shows the same first places as sorted from every copy.
void FirebaseGeneral::ReceiveUsersData() {
    const auto database = DbRef();
    // Cleared before anything else, so old copies are not taken for the new answer while the read
    // runs or after it fails.
    RunLocked([&] { _usersData.reset(); });
    if (!database) {
        ReceiveUsersDataCom = StatusCom::Fail;
        return;
    }
    ReceiveUsersDataCom = StatusCom::Processing;
    database->GetBoards(NODE_USERS, LeaderboardOrders(), GuardDb([this](const DbOutcome& outcome) {
                            // A failed read and an answer that cannot be parsed both end up empty
                            // here, and both are reported as Fail.
                            const auto boards =
                                outcome.IsCompleted()
                                    ? DbBoards::Parse(outcome.Snapshot.GetRawJsonValue(),
                                                      LeaderboardOrders())
                                    : std::nullopt;
                            if (!boards) {
                                ReceiveUsersDataCom = StatusCom::Fail;
                                return;
                            }
                            // The map joins the boards by key. If player b is on two boards and
                            // player a on one, three places become two entries, a then b; emplace
                            // keeps the first copy it meets for a key.
                            std::map<std::string, std::string> onBoards;
                            for (const auto& board : *boards) {
                                for (const auto& place : board)
                                    onBoards.emplace(place.Key, place.RawJson);
                            }
                            // Boards without a single place still end in Success, with _usersData
                            // left empty. A copy that cannot be read is skipped and the others are
                            // kept.
                            if (!onBoards.empty()) {
                                std::vector<UserFirebase> users;
                                for (const auto& [key, copy] : onBoards) {
                                    if (auto parsed = UserFirebase::FromJson(copy))
                                        users.push_back(std::move(*parsed));
                                }
                                _usersData = std::move(users);
                            }
                            ReceiveUsersDataCom = StatusCom::Success;
                        }));
}

}  // namespace truco
