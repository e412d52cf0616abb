#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/StatusCom.h"
#include "online/FirebasePaths.h"
#include "online/LoginCheck.h"
#include "online/OnlinePlatform.h"
#include "online/OnlineSettings.h"
#include "online/Room.h"
#include "online/RoomTransaction.h"
#include "online/UserFirebase.h"
#include "platform/database/DbBoards.h"

namespace truco {

class User;

// The online session of the device: the connection to the shared tree and its sign-in, the
// rooms (create, list, join, leave, delete) and the leaderboard copies of the profile.
//
// Nothing here waits. An operation starts a request and returns; its continuation runs on a
// worker thread and stores the outcome in the fields below, which the supervisor and the
// lobby poll from the main thread:
// - plain values (flags, seats, counters, the StatusCom of each kind of request) are atomics;
// - strings, records and lists are read and replaced whole under a small lock, through the
//   accessors, so a reader never sees half of one.
// Every continuation runs under that lock and first checks that the session is still the one
// that made the request: ReInitializeFirebase and the destructor end the session's requests,
// and whatever answers arrive after that change nothing.
class FirebaseGeneral {
  public:
    static constexpr const char* NODE_ROOT = FirebasePaths::NODE_ROOT;
    static constexpr const char* NODE_USERS = FirebasePaths::NODE_USERS;
    // Minutes after its CurrentDate that a waiting room is no longer offered.
    static constexpr double TIME_LIFE_ROOM = 3.0;
    // Minutes after which a waiting room nobody removed is deleted by the clean-up.
    static constexpr double TIME_DELETE_OLD_ROOMS = 1440.0;
    // Empty reads of the held room after which it is given up.
    static constexpr int ATTEMPTS_ROOM_GONE = 10;
    // Names drawn for a public room before its creation is given up.
    static constexpr int PUBLIC_NAME_DRAWS = 16;
    static constexpr int PUBLIC_NAME_MIN = 10000;
    static constexpr int PUBLIC_NAME_MAX_EXCLUSIVE = 99999;

    FirebaseGeneral(const FirebaseGeneral&) = delete;
    FirebaseGeneral& operator=(const FirebaseGeneral&) = delete;
    virtual ~FirebaseGeneral() = 0;

    std::atomic<bool> StatusGiveUp{false};
    std::atomic<bool> Started{false};
    std::atomic<bool> CreatedRoom{false};
    std::atomic<bool> JoinPrivate{false};
    std::atomic<bool> JoinPublic{false};
    std::atomic<int> MyPosition{0};
    std::atomic<int> Attempt{0};
    std::atomic<int> SpentByUser{0};
    std::atomic<StatusCom> LoginAnonymousCom{StatusCom::StandBy};
    std::atomic<StatusCom> ReceiveUsersDataCom{StatusCom::StandBy};
    std::atomic<StatusCom> AvailableRoomsCom{StatusCom::StandBy};

    // ---- Whole values ----------------------------------------------------------------------

    std::optional<truco::Room> Room() const;
    void SetRoom(std::optional<truco::Room> room);
    std::optional<std::vector<truco::Room>> AllRooms() const;
    void SetAllRooms(std::optional<std::vector<truco::Room>> rooms);
    std::string Message() const;
    void SetMessage(std::string message);
    std::optional<std::vector<UserFirebase>> UsersData() const;
    void SetUsersData(std::optional<std::vector<UserFirebase>> users);
    // The signed-in user, if any.
    std::optional<SignInUser> UserFB() const;
    std::shared_ptr<RealtimeDatabase> DbRef() const;
    std::shared_ptr<SignInService> Auth() const;
    // True once after the held room was found gone for good: the lobby screen is reset.
    bool TakeLobbyReset() { return _lobbyReset.exchange(false); }
    // Requests whose answer has not been taken yet (repeated writes, which expect no answer,
    // are not counted); 0 when the session is idle.
    int RequestsUnderWay() const { return _life->UnderWay.load(); }

    // ---- Start-up and sign-in --------------------------------------------------------------

    // Connects to the database at the deployment's address; Started tells whether it worked.
    void InitializeFB();
    // Leaves every room state, drops every request still under way, and connects again.
    void ReInitializeFirebase();
    void LoginAnonymous();
    // Once a sign-in has ended: what to show, and LoginAnonymousCom back to StandBy.
    std::optional<LoginCheck> CheckLoginAnonymous();
    void SignOut();

    // ---- Rooms -----------------------------------------------------------------------------

    // A private room made by its creator (the room's only player), paying price on start.
    void CreateRoom(truco::Room room, int price);
    void CreatePublicRoom(const User& user);
    void JoinPrivateRoom(const std::string& nameRoom, const std::string& password,
                         const User& user);
    void JoinPublicRoom(const std::string& nameRoom, const User& user);
    // Reads the held room again (about once a second while waiting in it).
    void UpdateStatusRoom();
    // Reads the rooms offered for joining into AllRooms.
    void UpdateAvailableRooms();
    // Leaves the held room from the lobby.
    void GiveUp();
    void DeleteRoom(const truco::Room& room);
    // Removes the waiting rooms of the last refresh older than TIME_DELETE_OLD_ROOMS.
    void DeleteOldRooms();
    void CheckRoomInGame();
    // Leaves the room of a running match.
    void GetOutRoomInGame();

    // ---- Leaderboard copies ----------------------------------------------------------------

    void SendUserData(const User& user);
    // Reads the copies on the leaderboards' boards into UsersData.
    void ReceiveUsersData();
    static const std::vector<DbBoardOrder>& LeaderboardOrders();

  protected:
    FirebaseGeneral(OnlineConnector connector, OnlineSettings settings);

    using Later = std::function<void()>;

    // A continuation that runs body under the session's lock, only while the session that made
    // it lives and has not been reset since; work it queued with Defer runs after the lock is
    // released.
    template <class... Args, class Body>
    std::function<void(Args...)> Guard(Body body) {
        auto life = _life;
        const std::uint64_t generation = _generation.load();
        life->UnderWay.fetch_add(1);
        return [this, life, generation, body = std::move(body)](Args... args) mutable {
            std::vector<Later> later;
            {
                std::lock_guard lock(life->Lock);
                if (life->Alive && _generation.load() == generation) {
                    body(args...);
                    later.swap(_later);
                }
            }
            for (auto& work : later)
                work();
            life->UnderWay.fetch_sub(1);
        };
    }
    RealtimeDatabase::Continuation GuardDb(std::function<void(const DbOutcome&)> body) {
        return Guard<const DbOutcome&>(std::move(body));
    }
    // Inside a guarded body: work to do once the lock is released (requests, slow hashing).
    // It must not use the session directly, only what it captured.
    void Defer(Later work) { _later.push_back(std::move(work)); }

    // Runs fn under the session's lock on the calling (main) thread, then the work it queued
    // with Defer once the lock is released.
    template <class Fn>
    void RunLocked(Fn fn) {
        std::vector<Later> later;
        {
            std::lock_guard lock(_life->Lock);
            fn();
            later.swap(_later);
        }
        for (auto& work : later)
            work();
    }
    std::mutex& Lock() const { return _life->Lock; }
    // Under the lock, when the session is reset: the requests of the derived session whose
    // answers will never be taken any more go back to StandBy.
    virtual void ResetRequestsLocked() {}
    // Ends every continuation for good; the most derived destructor calls it first.
    void EndContinuations();
    // Drops the answers of every request made so far (under the lock).
    void NewGenerationLocked() { _generation.fetch_add(1); }

    const OnlineSettings& Settings() const { return _settings; }

    static void Ignore(const DbOutcome&) {}

  private:
    struct Life {
        std::mutex Lock;
        bool Alive = true;
        std::atomic<int> UnderWay{0};
    };
    struct Seat {
        std::string Name;
        std::string Avatar;
        int Id = 0;
    };
    struct RoomKey {
        std::string Type;
        std::string Name;
    };
    // A room of the last refresh, under the key it is stored at.
    struct SeenRoom {
        std::string Type;
        std::string Key;
        truco::Room Record;
    };
    struct RoomsRead;

    enum class JoinKind { Private, Public };

    static Seat SeatOfUser(const User& user);
    void ClearRoomStateLocked();
    void DeleteRoomLocked(const truco::Room& room);
    void HoldRoomLocked(const truco::Room& room, const std::string& version);
    void StartJoin(const std::string& type, const std::string& nameRoom, const User& user,
                   std::optional<std::string> password);
    void JoinReadLocked(const DbOutcome& outcome, const std::string& nameRoom, JoinKind kind,
                        std::shared_ptr<RealtimeDatabase> database,
                        std::optional<std::string> password);
    void TakeSeatLocked(const DbSnapshot& read, JoinKind kind,
                        std::shared_ptr<RealtimeDatabase> database,
                        std::optional<std::string> verifiedHash);
    void JoinWrittenLocked(const RoomTransaction::Result& result, JoinKind kind);
    void CreatePrivateLocked(truco::Room room, std::shared_ptr<RealtimeDatabase> database);
    void WriteNewRoom(std::shared_ptr<RealtimeDatabase> database, truco::Room room,
                      RoomTransaction::Done done);
    void CreatePublicLocked(truco::Room room, std::shared_ptr<RealtimeDatabase> database,
                            int drawsLeft);
    void LeftLocked(const RoomTransaction::Result& result);
    void RoomsReadLocked(const RoomsRead& read);
    void ReadHeldRoom(std::function<void()> afterwards);
    void KeepReadRoomLocked(const RoomKey& key, const DbOutcome& outcome);
    std::optional<RoomKey> HeldKeyLocked() const;

    OnlineConnector _connector;
    OnlineSettings _settings;
    std::shared_ptr<Life> _life = std::make_shared<Life>();
    std::atomic<std::uint64_t> _generation{0};
    std::vector<Later> _later;
    std::atomic<bool> _lobbyReset{false};

    // Under the lock:
    std::shared_ptr<RealtimeDatabase> _db;
    std::shared_ptr<SignInService> _auth;
    std::optional<SignInUser> _userFB;
    // The held room as this device shows it, and as it was last read or written, with the
    // version a leave is written over.
    std::optional<truco::Room> _room;
    std::optional<truco::Room> _roomStored;
    std::string _roomVersion;
    std::optional<RoomKey> _heldKey;
    std::optional<std::vector<truco::Room>> _allRooms;
    std::vector<SeenRoom> _roomsSeen;
    std::string _message;
    std::optional<std::vector<UserFirebase>> _usersData;
    std::optional<Seat> _me;
};

}  // namespace truco
