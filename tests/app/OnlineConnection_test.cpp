#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/OnlineConnection.h"
#include "online/FirebaseGame.h"
#include "online/RoomPassword.h"
#include "profile/User.h"
#include "support/TrucoDbServer.h"

namespace {

namespace fs = std::filesystem;

// The health looks and the sign-in answer on threads of their own, in real time. The bound
// only turns an answer that never comes into a failure instead of a hang.
template <class Condition>
bool Eventually(Condition condition) {
    for (int spin = 0; spin < 3000; ++spin) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class OnlineConnectionTest : public ::testing::Test {
  protected:
    OnlineConnectionTest()
        : folder(fs::path(testing::TempDir()) /
                 ("online-connection-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~OnlineConnectionTest() override { fs::remove_all(folder); }

    fs::path folder;
};

// The session connects only once the server has answered its health address, signs in over
// HTTP and creates a room there; once the server is gone the game sees it unreachable and
// connects no more.
TEST_F(OnlineConnectionTest, ConnectsWhileTheServerAnswersAndSeesItGo) {
    truco::TrucoDbServer server;
    truco::OnlineConnection connection(server.BaseUrl(), folder / "online-user.json");
    truco::OnlineServices services = connection.Services();
    services.Settings.PasswordCost = truco::RoomPassword::Minimum();
    ASSERT_TRUE(Eventually([&] { return connection.Reachable(); }));
    EXPECT_TRUE(services.NetworkReachable());

    truco::FirebaseGame session(services.Connector, services.Settings);
    session.InitializeFB();
    ASSERT_TRUE(session.Started);
    session.LoginAnonymous();
    ASSERT_TRUE(
        Eventually([&] { return session.LoginAnonymousCom != truco::StatusCom::Processing; }));
    EXPECT_EQ(session.LoginAnonymousCom.load(), truco::StatusCom::Success);
    EXPECT_TRUE(fs::exists(folder / "online-user.json"));

    truco::User ana;
    ana.Name = "Ana";
    session.CreatePublicRoom(ana);
    ASSERT_TRUE(Eventually([&] { return session.CreatedRoom.load(); }));
    session.UpdateAvailableRooms();
    ASSERT_TRUE(
        Eventually([&] { return session.AvailableRoomsCom != truco::StatusCom::Processing; }));
    const auto rooms = session.AllRooms();
    ASSERT_TRUE(rooms.has_value());
    EXPECT_EQ(rooms->size(), 1u);

    server.Stop();
    ASSERT_TRUE(Eventually([&] { return !connection.Reachable(); }));
    EXPECT_FALSE(services.Connector(server.BaseUrl()).has_value());
    truco::FirebaseGame late(services.Connector, services.Settings);
    late.InitializeFB();
    EXPECT_FALSE(late.Started);
}

// A window's connection takes no look before it is told to: until then the server counts as
// unreachable, however long it has been answering, and the session does not start.
TEST_F(OnlineConnectionTest, AConnectionThatWatchesLaterLooksOnlyOnceStarted) {
    truco::TrucoDbServer server;
    truco::OnlineConnection connection(server.BaseUrl(), folder / "online-user.json",
                                       truco::OnlineConnection::Watching::Later);
    truco::OnlineServices services = connection.Services();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(connection.Reachable());
    EXPECT_FALSE(services.Connector(server.BaseUrl()).has_value());

    connection.StartWatching();
    connection.StartWatching();
    ASSERT_TRUE(Eventually([&] { return connection.Reachable(); }));
    EXPECT_TRUE(services.Connector(server.BaseUrl()).has_value());
}

TEST_F(OnlineConnectionTest, NoServerIsNeverReachable) {
    // A port nothing listens on: no look ever succeeds, and the session never starts.
    truco::OnlineConnection connection("http://127.0.0.1:1", folder / "online-user.json");
    truco::OnlineServices services = connection.Services();
    EXPECT_FALSE(connection.Reachable());
    truco::FirebaseGame session(services.Connector, services.Settings);
    session.InitializeFB();
    EXPECT_FALSE(session.Started);
}

}  // namespace
