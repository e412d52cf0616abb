/*
 * Plays one seat of an online match without a window, as a chain of stages on the calling thread:
 * server reachable, signed in, seated, room full, match over. These waits share one deadline, so
 * time spent in one is missing from the next. WaitFor checks its condition every frame, and Repeat
 * adds a request about once a second, since an answer may get lost. The first stage that fails
 * ends the run with a message and the result 1.
 */
#include "app/AutoplayDevice.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "app/OnlineConnection.h"
#include "app/RoomSeating.h"
#include "controller/AutoplaySeat.h"
#include "controller/GameMultiController.h"
#include "engine/DebugLog.h"
#include "online/FirebaseGame.h"
#include "online/Room.h"
#include "profile/DataUser.h"
#include "profile/User.h"

namespace truco {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto FRAME = std::chrono::milliseconds(20);
constexpr auto ROOM_POLL = std::chrono::seconds(1);
constexpr auto REPORT_EVERY = std::chrono::seconds(10);

// Waits on the real clock, a frame at a time, until done says yes or the deadline passes.
bool WaitFor(Clock::time_point deadline, const std::function<bool()>& done) {
    while (Clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(FRAME);
    }
    // A last look after the deadline, so a condition that came true during the final sleep still
    // counts. It also means done runs once even when the deadline has already passed.
    return done();
}

// Asks again every second until it holds: a room that is not there yet, a full one, a lost
// answer.
bool Repeat(Clock::time_point deadline, const std::function<void()>& ask,
            const std::function<bool()>& done) {
    auto next = Clock::now();
    return WaitFor(deadline, [&] {
        if (done())
            return true;
        if (Clock::now() >= next) {
            ask();
            // Counted from the end of ask, so a slow request is not followed at once by another.
            // With 20 ms frames, up to fifty checks fit between two requests.
            next = Clock::now() + ROOM_POLL;
        }
        return false;
    });
}

int Fail(const std::string& why) {
    std::cerr << "autoplay: " << why << '\n';
    engine::DebugLog::Write("Autoplay: " + why);
    return 1;
}

}  // namespace

int AutoplayDevice::Run(OnlineConnection& online, const Options& options) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options.GiveUpAfter));
    if (!WaitFor(deadline, [&] { return online.Reachable(); }))
        return Fail("the server does not answer");
    // Taken after the wait above because the connector in these services yields no platform while
    // the last health look has failed.
    const OnlineServices services = online.Services();
    FirebaseGame session(services.Connector, services.Settings);
    session.InitializeFB();
    if (!session.Started)
        return Fail("no connection to the database");
    session.LoginAnonymous();
    if (!WaitFor(deadline, [&] {
            const auto check = session.CheckLoginAnonymous();
            return check && check->Ok;
        }))
        return Fail("the sign-in failed");

    User profile = DataUser::Load();
    RoomSeating seating(session, {options.RoomName, options.Password, options.Create}, profile);
    const std::string roomText = seating.Public() ? "a public room" : "room " + options.RoomName;
    const bool seated = Repeat(
        deadline, [&] { seating.Ask(); }, [&] { return seating.Seated(); });
    if (!seated)
        return Fail("no seat in " + roomText);
    const bool full = Repeat(
        deadline, [&] { session.UpdateStatusRoom(); },
        [&] {
            const auto room = session.Room();
            return room && room->PlayerCount() == Room::MAX_PLAYERS;
        });
    if (!full)
        return Fail(roomText + " did not fill");
    // Copied now because the run ends only after the room is deleted, and the summary still prints
    // the name.
    const std::string roomName = session.Room()->Name;

    const int seat = session.MyPosition;
    AutoplaySeat computer(seat, profile.Name);
    // The match receives the address of the local profile, which is declared earlier and so is
    // destroyed after the match.
    GameMultiController match(session, *session.Room(), seat, computer, nullptr, &profile,
                              [](const User& user) { DataUser::Save(user); });
    auto nextReport = Clock::now();
    const bool over = WaitFor(deadline, [&] {
        match.Tick();
        if (Clock::now() >= nextReport) {
            nextReport = Clock::now() + REPORT_EVERY;
            const Truco& game = match.Game();
            engine::DebugLog::Write(
                "Autoplay: status " + std::to_string(static_cast<int>(game.Status)) + " hand " +
                std::to_string(game.Matches()) + " score " + std::to_string(game.TeamBlue()) + "-" +
                std::to_string(game.TeamRed()) + " timer " + std::to_string(match.TimerLeft()) +
                (match.RoomDeleted() ? " room removed" : ""));
        }
        if (auto alert = match.TakeAlert())
            engine::DebugLog::Write("Autoplay: " + *alert);
        // Both conditions are needed: stopping at EndGame alone would end the ticks while the room
        // still exists.
        return match.Game().Status == Status::EndGame && match.RoomDeleted();
    });
    // Printed before over is tested, so a run that times out still shows the score it had reached.
    const Truco& game = match.Game();
    std::cout << "autoplay: room " << roomName << " seat " << seat << " hands " << game.Matches()
              << " score " << game.TeamBlue() << '-' << game.TeamRed()
              << (game.PlayerTeamWinnerGame() ? " won" : " lost")
              << (match.MatchEnding() == GameMultiController::Ending::Score ? "" : " by time")
              << std::endl;
    if (!over)
        return Fail("the match did not end in time");
    return 0;
}

}  // namespace truco
