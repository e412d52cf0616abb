// One suite that every database client must pass, whatever it talks to: the tree in the
// process, the same behind a fault wrapper that draws no faults, and the HTTP client against a
// real truco-db. Paths and values are the game's own, so the server's rules accept them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DbAwait.h"
#include "DbPairing.h"
#include "platform/database/FaultyRealtimeDatabase.h"
#include "platform/database/HttpRealtimeDatabase.h"
#include "platform/database/MemoryRealtimeDatabase.h"
#include "platform/database/ThreadDbScheduler.h"
#include "platform/signin/HttpSignInService.h"
#include "support/TrucoDbServer.h"

namespace truco::testing_db {
namespace {

using Continuation = RealtimeDatabase::Continuation;

// Owns its tree by value, so each pairing starts with an empty one that goes away with it.
class MemoryPairing final : public DbPairing {
  public:
    RealtimeDatabase& Database() override { return _database; }

  private:
    MemoryRealtimeDatabase _database;
};

// With a plan that draws no faults, any difference from the bare tree comes from the wrapper's own
// passing on of requests and answers.
class PerfectNetworkPairing final : public DbPairing {
  public:
    RealtimeDatabase& Database() override { return _database; }

  private:
    FaultyRealtimeDatabase _database{std::make_shared<MemoryRealtimeDatabase>(),
                                     std::make_shared<ThreadDbScheduler>(), DbFaultPlan::None()};
};

// The HTTP client signed in on a real truco-db of its own, started on a free loopback port;
// perhaps behind the fault wrapper, drawing no faults.
class HttpPairing final : public DbPairing {
  public:
    // Starts the server, signs in and only then builds the database client, so a test never sees a
    // client without a user. A failed sign-in throws, because a fatal test assertion cannot be
    // used in a constructor.
    explicit HttpPairing(TrucoDbServer::StoreKind store, bool behindFaultWrapper = false)
        : _server(TrucoDbServer::Options{store, {}, {}}),
          _signIn(std::make_shared<HttpSignInService>(_server.BaseUrl())) {
        const auto signedIn = AwaitSignIn(*_signIn);
        if (signedIn.Kind != SignInOutcomeKind::Completed)
            throw std::runtime_error("no sign-in on the test server: " + signedIn.Error);
        auto http = std::make_shared<HttpRealtimeDatabase>(_server.BaseUrl(), _signIn);
        // Both branches end in the same base pointer, so the tests cannot tell whether the wrapper
        // is there.
        if (behindFaultWrapper) {
            _database = std::make_shared<FaultyRealtimeDatabase>(
                http, std::make_shared<ThreadDbScheduler>(), DbFaultPlan::None());
        } else {
            _database = http;
        }
    }
    // Closing first lets pending continuations finish while the sign-in service and the server
    // still exist.
    ~HttpPairing() override { _database->Close(); }
    RealtimeDatabase& Database() override { return *_database; }

  private:
    // The order of these members matters: the sign-in service needs the server's address when it
    // is built, and destruction runs backwards, with the server going last.
    TrucoDbServer _server;
    std::shared_ptr<HttpSignInService> _signIn;
    std::shared_ptr<RealtimeDatabase> _database;
};

// Holds functions that make a pairing, not pairings, so no server starts until a test's SetUp asks
// for one. The names become part of the test names and must therefore be unique and made of
// letters, digits and underscores.
std::vector<PairingCase> Pairings() {
    std::vector<PairingCase> pairings{
        {"MemoryTree", [] { return std::make_unique<MemoryPairing>(); }},
        {"MemoryTreeBehindPerfectNetwork",
         [] { return std::make_unique<PerfectNetworkPairing>(); }},
        {"HttpOnServerInMemory",
         [] { return std::make_unique<HttpPairing>(TrucoDbServer::StoreKind::Memory); }},
        {"HttpOnServerWithSqlite",
         [] { return std::make_unique<HttpPairing>(TrucoDbServer::StoreKind::Sqlite); }},
        {"HttpOnServerBehindPerfectNetwork",
         [] { return std::make_unique<HttpPairing>(TrucoDbServer::StoreKind::Memory, true); }},
    };
    return pairings;
}

// The name goes into the text as it is, so it must hold nothing that JSON would need escaped. The
// keys are not in sorted order (AvatarPlayers comes after CurrentDate), so a comparison with a
// value read back has to go through InKeyOrder.
std::string RoomJson(const std::string& name) {
    return R"({"CurrentDate":"12/24/2026 11:00:00","Name":")" + name +
           R"(","Password":"Sala","Status":"Waiting","Type":"Public","Players":["Ana","Bia"],)"
           R"("AvatarPlayers":["Basico","Ninja"],"IdPlayers":[417,9021],"DeckRoom":"Cards0;Black"})";
}

// Round and seat are written as numbers and the card as a string: CardPlayJson(0, "HJ", 2) gives
// "myCard":"HJ", "currentRound":0 and "myPosition":2.
std::string CardPlayJson(int round, const std::string& card, int seat) {
    return R"({"myCard":")" + card + R"(","currentRound":)" + std::to_string(round) +
           R"(,"isHidden":false,"wantTruco":false,"myAnswerTruco":-1,"myPosition":)" +
           std::to_string(seat) + R"(,"myCounter":-1})";
}

// Has the same fields as a card play, but with no card, round -1 and wantTruco set.
const std::string TRUCO_REQUEST =
    R"({"myCard":"NA","currentRound":-1,"isHidden":false,"wantTruco":true,"myAnswerTruco":-1,"myPosition":2,"myCounter":0})";

// The text a reader gets back: compact, children in key order.
std::string InKeyOrder(const std::string& json) {
    // The library keeps the keys of an object sorted, and dump without arguments adds no spaces,
    // so parsing and printing again is enough. Text that is not JSON would throw here.
    return nlohmann::json::parse(json).dump();
}

// Gives each test a pairing of its own and turns the asynchronous requests into calls that wait
// for their outcome. The helpers return the outcome unchecked, so that tests can also look at
// conflicts and faults; MustSetRaw is for writes that merely prepare the data.
class DatabaseConformance : public ::testing::TestWithParam<PairingCase> {
  protected:
    void SetUp() override { _pairing = GetParam().make(); }
    void TearDown() override { _pairing.reset(); }

    RealtimeDatabase& Db() { return _pairing->Database(); }

    // A room of its own for every test, so that tests never see each other's data even on a
    // server shared by a whole pairing.
    std::string Room() {
        // The counter is shared by all tests of the process, while the number drawn is kept in
        // _room, so repeated calls within one test name the same room.
        static std::atomic<int> next{10000};
        if (_room.empty())
            _room = std::to_string(next++);
        return _room;
    }
    std::string RoomPath() { return "RoomsTruco08082021/Public/" + Room(); }
    std::string MatchPath() { return RoomPath() + "/Match1"; }

    DbOutcome Get(const std::string& path) {
        return Await([&](Continuation done) { Db().GetValue(path, done); }).outcome;
    }
    DbOutcome SetRaw(const std::string& path, const std::string& json) {
        return Await([&](Continuation done) { Db().SetRawJsonValue(path, json, done); }).outcome;
    }
    // The write applies only if the node still has the given version; "0" stands for a node that
    // does not exist.
    DbOutcome SetIf(const std::string& path, const std::string& json, const std::string& version) {
        return Await([&](Continuation done) { Db().SetRawJsonValueIf(path, json, version, done); })
            .outcome;
    }
    DbOutcome Remove(const std::string& path) {
        return Await([&](Continuation done) { Db().RemoveValue(path, done); }).outcome;
    }
    // The fatal assertion leaves only this helper; the calling test is marked as failed but goes
    // on.
    void MustSetRaw(const std::string& path, const std::string& json) {
        const auto outcome = SetRaw(path, json);
        ASSERT_TRUE(outcome.IsCompleted()) << path << ": " << outcome.Error;
    }

  private:
    std::unique_ptr<DbPairing> _pairing;
    std::string _room;
};

// The raw and the plain value are kept apart because they differ for a string: the turned card
// reads as "D7" with its quotes in raw form and as D7 without them as a value.
struct ReadBackCase {
    std::string what;
    std::string pathInMatch;  // "" for the room record
    // Takes the database and path as arguments, since each case picks its own kind of write while
    // the test works out the path.
    std::function<void(RealtimeDatabase&, const std::string& path, Continuation)> write;
    std::string expectedRaw;
    std::string expectedValue;
};

TEST_P(DatabaseConformance, EachKindOfValueReadsBackAsTheGameReadsIt) {
    const std::string room = Room();
    const std::vector<ReadBackCase> cases{
        {"room record", "",
         [room](RealtimeDatabase& db, const std::string& path, Continuation done) {
             db.SetRawJsonValue(path, RoomJson(room), done);
         },
         InKeyOrder(RoomJson(room)), InKeyOrder(RoomJson(room))},
        {"hand of three cards", "Hands/0",
         [](RealtimeDatabase& db, const std::string& path, Continuation done) {
             db.SetValue(path, std::vector<std::string>{"C4", "D7", "SQ"}, done);
         },
         R"(["C4","D7","SQ"])", R"(["C4","D7","SQ"])"},
        {"turned card", "TurnCard",
         [](RealtimeDatabase& db, const std::string& path, Continuation done) {
             db.SetValue(path, std::string("D7"), done);
         },
         R"("D7")", "D7"},
        {"hand-of-eleven decision", "Analyse/1",
         [](RealtimeDatabase& db, const std::string& path, Continuation done) {
             db.SetValue(path, std::string("600"), done);
         },
         R"("600")", "600"},
        {"card play", "0/2",
         [](RealtimeDatabase& db, const std::string& path, Continuation done) {
             db.SetRawJsonValue(path, CardPlayJson(0, "HJ", 2), done);
         },
         InKeyOrder(CardPlayJson(0, "HJ", 2)), InKeyOrder(CardPlayJson(0, "HJ", 2))},
        {"truco request", "AnswersAboutTruco/A00",
         [](RealtimeDatabase& db, const std::string& path, Continuation done) {
             db.SetRawJsonValue(path, TRUCO_REQUEST, done);
         },
         InKeyOrder(TRUCO_REQUEST), InKeyOrder(TRUCO_REQUEST)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            c.pathInMatch.empty() ? RoomPath() + "/InfoRoom" : MatchPath() + "/" + c.pathInMatch;
        const auto written = Await([&](Continuation done) { c.write(Db(), path, done); }).outcome;
        ASSERT_TRUE(written.IsCompleted()) << written.Error;
        // The answer to a write already carries the stored value, so a caller need not read it
        // back.
        EXPECT_EQ(written.Snapshot.GetRawJsonValue(), c.expectedRaw);

        const auto read = Get(path);
        ASSERT_TRUE(read.IsCompleted()) << read.Error;
        EXPECT_TRUE(read.Snapshot.Exists());
        // The key is the last part of the path: Hands/0 gives "0".
        EXPECT_EQ(read.Snapshot.Key(), path.substr(path.rfind('/') + 1));
        EXPECT_EQ(read.Snapshot.GetRawJsonValue(), c.expectedRaw);
        EXPECT_EQ(read.Snapshot.Value(), c.expectedValue);
        // Version "0" is kept for absent nodes, so a stored value must never have it, or a
        // conditional creation would overwrite it.
        EXPECT_NE(read.Snapshot.Version(), "0");
        // Reading must not change the version; otherwise a conditional write based on that read
        // would conflict with nothing.
        EXPECT_EQ(read.Snapshot.Version(), written.Snapshot.Version());
    }
}

// A missing node is an ordinary answer and not a fault: the request completes with null, an empty
// value and version "0", which can be passed straight on to a conditional creation.
TEST_P(DatabaseConformance, AnAbsentNodeReadsAsNullWithNoChildren) {
    for (const std::string& path : {MatchPath() + "/TurnCard", RoomPath() + "/InfoRoom"}) {
        SCOPED_TRACE(path);
        const auto read = Get(path);
        ASSERT_TRUE(read.IsCompleted()) << read.Error;
        EXPECT_FALSE(read.Snapshot.Exists());
        EXPECT_EQ(read.Snapshot.GetRawJsonValue(), "null");
        EXPECT_EQ(read.Snapshot.Value(), "");
        EXPECT_EQ(read.Snapshot.ChildrenCount(), 0u);
        EXPECT_TRUE(read.Snapshot.Children().empty());
        EXPECT_EQ(read.Snapshot.Version(), "0");
    }
}

TEST_P(DatabaseConformance, ChildrenComeInKeyOrderWithTheirCount) {
    // Written in the order 3, 0, 2, 1, so a client that returned children in the order of writing
    // would fail.
    const std::vector<std::pair<int, std::string>> plays{
        {3, "SK"}, {0, "C4"}, {2, "DA"}, {1, "H2"}};
    for (const auto& [seat, card] : plays)
        MustSetRaw(MatchPath() + "/1/" + std::to_string(seat), CardPlayJson(1, card, seat));
    const auto round = Get(MatchPath() + "/1");
    ASSERT_TRUE(round.IsCompleted()) << round.Error;
    ASSERT_EQ(round.Snapshot.ChildrenCount(), 4u);
    const auto children = round.Snapshot.Children();
    // The same cards arranged by seat, so that the index of a child finds its card: seat 0 played
    // C4 and seat 3 played SK.
    const std::vector<std::string> cards{"C4", "H2", "DA", "SK"};
    for (std::size_t seat = 0; seat < children.size(); ++seat) {
        EXPECT_EQ(children[seat].Key(), std::to_string(seat));
        EXPECT_EQ(children[seat].GetRawJsonValue(),
                  InKeyOrder(CardPlayJson(1, cards[seat], static_cast<int>(seat))));
    }
}

TEST_P(DatabaseConformance, RemovingANodeTakesEverythingUnderItAndLeavesItsSiblings) {
    struct RemoveCase {
        std::string how;
        std::function<DbOutcome(const std::string& path)> remove;
    };
    // Writing null has to do the same as a removal, so both go through the same checks.
    const std::vector<RemoveCase> cases{
        {"remove", [this](const std::string& path) { return Remove(path); }},
        {"write null", [this](const std::string& path) { return SetRaw(path, "null"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Written again for each case, because the case before has removed the match.
        MustSetRaw(RoomPath() + "/InfoRoom", RoomJson(Room()));
        MustSetRaw(MatchPath() + "/0/1", CardPlayJson(0, "C4", 1));
        MustSetRaw(MatchPath() + "/AnswersAboutTruco/A00", TRUCO_REQUEST);

        const auto removed = c.remove(MatchPath());
        ASSERT_TRUE(removed.IsCompleted()) << removed.Error;
        EXPECT_FALSE(removed.Snapshot.Exists());
        EXPECT_FALSE(Get(MatchPath()).Snapshot.Exists());
        // A node below the removed one is read by its own path too, since it must not survive its
        // parent.
        EXPECT_FALSE(Get(MatchPath() + "/0/1").Snapshot.Exists());
        EXPECT_EQ(Get(RoomPath() + "/InfoRoom").Snapshot.GetRawJsonValue(),
                  InKeyOrder(RoomJson(Room())));

        // Several devices may remove the same match, so removing what is already gone has to
        // complete as well.
        const auto again = c.remove(MatchPath());
        EXPECT_TRUE(again.IsCompleted()) << "removing an absent node: " << again.Error;
    }
}

TEST_P(DatabaseConformance, AWriteReplacesTheWholeNode) {
    MustSetRaw(MatchPath() + "/0/1", CardPlayJson(0, "C4", 1));
    // The round holds seat 1 when it is written again with seat 3 only. A write that merged would
    // leave two children; replacing leaves one.
    MustSetRaw(MatchPath() + "/0", R"({"3":)" + CardPlayJson(0, "SQ", 3) + "}");
    const auto round = Get(MatchPath() + "/0");
    ASSERT_EQ(round.Snapshot.ChildrenCount(), 1u);
    EXPECT_EQ(round.Snapshot.Children()[0].Key(), "3");
    EXPECT_FALSE(Get(MatchPath() + "/0/1").Snapshot.Exists());
}

// Goes through the life of a room record: created where nothing was, refused as a second creation,
// changed over the version seen, and refused again once that version is old.
TEST_P(DatabaseConformance, AConditionalWriteAppliesOnlyOverTheVersionItSaw) {
    const std::string path = RoomPath() + "/InfoRoom";
    const std::string created = RoomJson(Room());
    std::string joined = created;
    // The 9 characters replaced are the seven letters of Waiting and its two quotes.
    joined.replace(joined.find(R"("Waiting")"), 9, R"("Ready")");

    const auto create = SetIf(path, created, "0");
    ASSERT_TRUE(create.IsCompleted()) << create.Error;
    const std::string firstVersion = create.Snapshot.Version();
    EXPECT_NE(firstVersion, "0");

    const auto createAgain = SetIf(path, joined, "0");
    ASSERT_TRUE(createAgain.IsConflict()) << "a node that must not exist yet exists";
    // A conflict hands back the current value and version, so the loser can decide anew from them
    // without another read.
    EXPECT_EQ(createAgain.Snapshot.GetRawJsonValue(), InKeyOrder(created));
    EXPECT_EQ(createAgain.Snapshot.Version(), firstVersion);

    const auto join = SetIf(path, joined, firstVersion);
    ASSERT_TRUE(join.IsCompleted()) << join.Error;
    EXPECT_NE(join.Snapshot.Version(), firstVersion);
    // The version in the answer to the write is the one later reads show, so a device can go on
    // from it directly.
    EXPECT_EQ(Get(path).Snapshot.Version(), join.Snapshot.Version());

    // This writer still holds the version from before the join; its write must leave the joined
    // record as it is.
    const auto stale = SetIf(path, created, firstVersion);
    ASSERT_TRUE(stale.IsConflict());
    EXPECT_EQ(stale.Snapshot.GetRawJsonValue(), InKeyOrder(joined));
    EXPECT_EQ(stale.Snapshot.Version(), join.Snapshot.Version());
    EXPECT_EQ(Get(path).Snapshot.GetRawJsonValue(), InKeyOrder(joined));
}

// Versions depend on the value and not on the number of writes. Writing the same record twice
// keeps the version, so a device that read before the second write does not run into a needless
// conflict.
TEST_P(DatabaseConformance, AVersionFollowsTheValueSoOnlyARealChangeConflicts) {
    const std::string path = RoomPath() + "/InfoRoom";
    const std::string waiting = RoomJson(Room());
    std::string ready = waiting;
    ready.replace(ready.find(R"("Waiting")"), 9, R"("Ready")");

    MustSetRaw(path, waiting);
    const std::string seen = Get(path).Snapshot.Version();
    MustSetRaw(path, waiting);
    EXPECT_EQ(Get(path).Snapshot.Version(), seen) << "the same value written again";

    MustSetRaw(path, ready);
    // The version seen belongs to the waiting record, but the node is ready by now, so this write
    // would undo a change it never saw.
    const auto overLostChange = SetIf(path, waiting, seen);
    EXPECT_TRUE(overLostChange.IsConflict()) << "another device's change must not be lost";
    EXPECT_EQ(overLostChange.Snapshot.GetRawJsonValue(), InKeyOrder(ready));

    MustSetRaw(MatchPath() + "/TurnCard", R"("C4")");
    EXPECT_NE(Get(RoomPath()).Snapshot.Version(), "0");
    // The version of the whole room is taken before a card two levels below it changes, to show
    // that a change reaches the nodes above.
    const std::string room = Get(RoomPath()).Snapshot.Version();
    MustSetRaw(MatchPath() + "/TurnCard", R"("D7")");
    EXPECT_NE(Get(RoomPath()).Snapshot.Version(), room) << "a change below a node changes it";
}

TEST_P(DatabaseConformance, ChildOfEachPicksOneChildOfEveryRoom) {
    const std::string publicRooms = "RoomsTruco08082021/Public";
    const std::string first = Room();
    // The offsets keep these two rooms away from the numbers the counter hands out: if the first
    // is 10007, they are 60007 and 70007.
    const std::string second = std::to_string(std::stoi(first) + 50000);
    const std::string withoutInfo = std::to_string(std::stoi(first) + 60000);
    MustSetRaw(publicRooms + "/" + first + "/InfoRoom", RoomJson(first));
    // Match data beside the record, which must not come along when only InfoRoom is picked.
    MustSetRaw(publicRooms + "/" + first + "/Match1/0/0", CardPlayJson(0, "C4", 0));
    MustSetRaw(publicRooms + "/" + second + "/InfoRoom", RoomJson(second));
    MustSetRaw(publicRooms + "/" + withoutInfo + "/Match1/0/0", CardPlayJson(0, "C4", 0));

    const auto picked = Await([&](Continuation done) {
                            Db().GetChildOfEach(publicRooms, "InfoRoom", done);
                        }).outcome;
    ASSERT_TRUE(picked.IsCompleted()) << picked.Error;
    const auto rooms = nlohmann::json::parse(picked.Snapshot.GetRawJsonValue());
    // Looks for the rooms by name and does not count them, so other rooms under the same parent
    // would do no harm.
    ASSERT_TRUE(rooms.contains(first));
    ASSERT_TRUE(rooms.contains(second));
    // A room without the wanted child is left out altogether and does not appear with a null.
    EXPECT_FALSE(rooms.contains(withoutInfo));
    EXPECT_EQ(rooms[first].dump(), InKeyOrder(RoomJson(first)));
    EXPECT_FALSE(rooms[first].contains("Match1"));

    // With no parent node there is nothing to pick from, and the answer is a completed null, not a
    // fault.
    const auto none = Await([&](Continuation done) {
                          Db().GetChildOfEach(MatchPath() + "/Nothing", "InfoRoom", done);
                      }).outcome;
    ASSERT_TRUE(none.IsCompleted()) << none.Error;
    EXPECT_FALSE(none.Snapshot.Exists());
}

// Refusals must come back as faults with a text, not as exceptions or silent successes, and must
// leave the tree as it was.
TEST_P(DatabaseConformance, BadKeysDeepPathsAndTextThatIsNotJsonFaultAndChangeNothing) {
    struct BadCase {
        std::string what;
        std::string path;
        std::string json;
    };
    // The match path has four parts, so thirty more make a path of 34 levels.
    std::string deep = MatchPath();
    for (int level = 0; level < 30; ++level)
        deep += "/k" + std::to_string(level);
    const std::vector<BadCase> cases{
        {"a dot in a key", MatchPath() + "/Hands/0.5", R"("C4")"},
        {"a dollar in a key", MatchPath() + "/$Hands", R"("C4")"},
        {"a hash in a key", MatchPath() + "/Hands#0", R"("C4")"},
        {"brackets in a key", MatchPath() + "/Hands[0]", R"("C4")"},
        {"a control character in a key", MatchPath() + "/Turn\tCard", R"("C4")"},
        {"a key too long", MatchPath() + "/" + std::string(769, 'k'), R"("C4")"},
        {"a path too deep", deep, R"("C4")"},
        {"a bad key inside the value", MatchPath() + "/0", R"({"a.b":"C4"})"},
        {"text that is not JSON", RoomPath() + "/InfoRoom", R"({"Name": )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = SetRaw(c.path, c.json);
        EXPECT_TRUE(outcome.IsFaulted());
        EXPECT_FALSE(outcome.Error.empty());
    }
    // Neither text is valid UTF-8: the byte ff never occurs in it, and c3 must be followed by
    // another byte. They go through SetValue, which takes plain text and has to turn it into JSON
    // itself.
    const std::vector<std::pair<std::string, std::function<void(Continuation)>>> notUtf8{
        {"a card text",
         [&](Continuation done) {
             Db().SetValue(MatchPath() + "/TurnCard", std::string("C\xff"), done);
         }},
        {"a hand",
         [&](Continuation done) {
             Db().SetValue(MatchPath() + "/Hands/0", std::vector<std::string>{"C4", "D\xc3", "SQ"},
                           done);
         }},
    };
    for (const auto& [what, request] : notUtf8) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(Await(request).outcome.IsFaulted());
    }
    // One read of the whole room at the end covers all the refused requests, as each of them aimed
    // somewhere below it.
    EXPECT_FALSE(Get(RoomPath()).Snapshot.Exists());
}

// Callers may rely on the call returning before its continuation runs, whatever the request and
// however it ends, so the list also holds a write of text that is not JSON.
TEST_P(DatabaseConformance, EveryContinuationRunsOnceOnAnotherThread) {
    const std::string path = MatchPath() + "/Hands/1";
    const std::vector<std::pair<std::string, std::function<void(Continuation)>>> requests{
        {"set a list",
         [&](Continuation done) {
             Db().SetValue(path, std::vector<std::string>{"C4", "D7", "SQ"}, done);
         }},
        {"get", [&](Continuation done) { Db().GetValue(path, done); }},
        {"child of each", [&](Continuation done) { Db().GetChildOfEach(MatchPath(), "1", done); }},
        {"set raw",
         [&](Continuation done) { Db().SetRawJsonValue(path, R"(["HA","S7","D3"])", done); }},
        {"set a string",
         [&](Continuation done) {
             Db().SetValue(MatchPath() + "/TurnCard", std::string("C3"), done);
         }},
        {"set if",
         [&](Continuation done) { Db().SetRawJsonValueIf(path, R"(["C4"])", "1", done); }},
        {"remove", [&](Continuation done) { Db().RemoveValue(path, done); }},
        {"not JSON", [&](Continuation done) { Db().SetRawJsonValue(path, "[", done); }},
    };
    for (const auto& [what, request] : requests) {
        SCOPED_TRACE(what);
        const auto answer = Await(request);
        EXPECT_NE(answer.thread, std::this_thread::get_id());
        EXPECT_FALSE(answer.ranInsideCall);
        // Completed, conflict and fault are all accepted here; a cancelled outcome is not, since
        // nothing has closed the database.
        EXPECT_FALSE(answer.outcome.IsCancelled());
    }
}

TEST_P(DatabaseConformance, CloseCancelsWhatIsPendingAndEveryLaterCall) {
    constexpr int REQUESTS = 50;
    // The counters are atomic because continuations run on other threads, and those hold
    // references to these locals, so none may still be to come when the test returns.
    std::atomic<int> answered{0};
    std::atomic<int> cancelled{0};
    for (int i = 0; i < REQUESTS; ++i) {
        Db().GetValue(MatchPath() + "/Hands/" + std::to_string(i % 4),
                      [&](const DbOutcome& outcome) {
                          cancelled += outcome.IsCancelled();
                          ++answered;
                      });
    }
    // Close must wait until each pending request has been answered, with its result or as
    // cancelled; the count right after it relies on that.
    Db().Close();
    EXPECT_EQ(answered.load(), REQUESTS) << "Close returned with continuations still to come";

    // A plain bool is enough because a call after Close is answered before it returns, unlike the
    // calls on an open database.
    bool later = false;
    Db().GetValue(MatchPath(), [&](const DbOutcome& outcome) { later = outcome.IsCancelled(); });
    EXPECT_TRUE(later);
    // Closing twice has to be harmless, as a pairing may close its database again when it is
    // destroyed.
    Db().Close();
}

// The exception must stay inside the database client: if it ended the thread that runs
// continuations, the read after it would get no answer.
TEST_P(DatabaseConformance, AContinuationThatThrowsDoesNotStopTheNextOnes) {
    Db().GetValue(MatchPath(), [](const DbOutcome&) { throw std::runtime_error("given up"); });
    const auto next = Get(MatchPath());
    EXPECT_TRUE(next.IsCompleted()) << next.Error;
}

// The three boards of the leaderboards, whether the server keeps them or the client sorts a read
// of every copy: the same places in the same order.
TEST_P(DatabaseConformance, TheBoardsAreTheFirstPlacesOfTheSortOfEveryCopy) {
    // Each order names a board and the two fields of a copy that it is sorted by.
    const std::vector<DbBoardOrder> orders{{"general", "rankPoints", "gameSingle"},
                                           {"single", "winSingle", "gameSingle"},
                                           {"multi", "winMultiplayer", "gameMultiplayer"}};
    // A fixed seed draws the same profiles on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(11);
    auto draw = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // More profiles than a board has places, so the boards must also cut off at the same point. An
    // id drawn twice merely replaces the earlier copy.
    for (int i = 0; i < 160; ++i) {
        const int id = draw(10, 999999);
        // The narrow ranges force ties: winSingle and gameSingle together allow only 6 x 3 = 18
        // combinations for 160 profiles. Both ways of sorting must therefore also order equal
        // profiles alike.
        const nlohmann::json copy{{"id", id},
                                  {"recoveryPassword", 0},
                                  {"name", "P" + std::to_string(id)},
                                  {"winSingle", draw(0, 5)},
                                  {"winMultiplayer", draw(0, 3)},
                                  {"rankPoints", draw(-1, 6)},
                                  {"gameSingle", draw(0, 2)},
                                  {"gameMultiplayer", draw(0, 2)},
                                  {"avatar", "Basico"},
                                  {"lastLogin", "01/02/2026 10:00:00"}};
        MustSetRaw("UsersTruco07032021/" + std::to_string(id), copy.dump());
    }
    const auto whole = Get("UsersTruco07032021");
    ASSERT_TRUE(whole.IsCompleted()) << whole.Error;
    const auto answered = Await([&](Continuation done) {
                              Db().GetBoards("UsersTruco07032021", orders, done);
                          }).outcome;
    ASSERT_TRUE(answered.IsCompleted()) << answered.Error;
    const auto boards = DbBoards::Parse(answered.Snapshot.GetRawJsonValue(), orders);
    // Sorts the node read as a whole on the client's side and serves as the reference for the
    // boards the database answered.
    const auto sorted = DbBoards::Parse(DbBoards::FromNode(whole.Snapshot, orders), orders);
    ASSERT_TRUE(boards.has_value());
    ASSERT_TRUE(sorted.has_value());
    // A board ends after 100 places, which the 160 profiles are meant to fill.
    EXPECT_EQ((*sorted)[0].size(), 100u);
    for (std::size_t board = 0; board < orders.size(); ++board) {
        // Fatal on purpose, because the loop below uses the same index in both boards.
        ASSERT_EQ((*boards)[board].size(), (*sorted)[board].size()) << orders[board].Name;
        for (std::size_t place = 0; place < (*sorted)[board].size(); ++place) {
            EXPECT_EQ((*boards)[board][place].Key, (*sorted)[board][place].Key)
                << orders[board].Name << " place " << place + 1;
            // The two texts may list their fields in different orders, so both are brought into
            // key order before they are compared.
            EXPECT_EQ(InKeyOrder((*boards)[board][place].RawJson),
                      InKeyOrder((*sorted)[board][place].RawJson));
        }
    }
}

// Runs each test above once per pairing and ends its name with the pairing's, so a failure shows
// which client broke the rule.
INSTANTIATE_TEST_SUITE_P(Pairings, DatabaseConformance, ::testing::ValuesIn(Pairings()),
                         [](const auto& pairing) { return pairing.param.name; });

}  // namespace
}  // namespace truco::testing_db
