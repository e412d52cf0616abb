#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "controller/OnlineDevices.h"
#include "online/UtcDateText.h"

namespace {

using namespace std::chrono;
using online_devices::Device;
using online_devices::OnlineTest;
using truco::FirebaseController;
using truco::Room;
using truco::UIView;
using truco::User;

// ----- Four devices fill a room and go to the match together
// --------------------------------------

class RoomsFill : public OnlineTest {
  protected:
    // Ana signs in and creates the room through the lobby's boxes; three more devices with
    // profiles of their own join it. Each device's charge is watched frame by frame.
    void FillRoom(bool isPrivate) {
        StoreProfile(5);
        Device& ana = AddDevice();
        std::vector<Device*> joiners;
        for (const char* name : {"Bia", "Caio", "Duda"}) {
            joiners.push_back(&AddDevice(Person(name, 4)));
        }
        SignInToLobby(ana);
        for (Device* joiner : joiners) {
            joiner->engine.LoadScene(UIView::SCENE_LOBBY);
        }
        Frame();

        if (isPrivate) {
            ana.Click("btnCreatePrivateRoom");
            ana.Type("InputFieldRoomCreate", "Mesa");
            ana.Type("InputFieldPasswordCreate", "Segredo");
            ana.Click("btnConfirmCreatePrivateRoom");
        } else {
            ana.Click("btnCreatePublicRoom");
            ana.Click("btnConfirmCreatePublicRoom");
        }
        Frames(0.5);
        ASSERT_TRUE(ana.Db().CreatedRoom);
        const std::string name = ana.Db().Room()->Name;
        if (isPrivate) {
            EXPECT_EQ(name, "mesa");
            EXPECT_EQ(ana.TextOf("textRoomPassword"), truco::Translate::Password() + "Segredo");
            EXPECT_TRUE(ana.Shown("imgShare"));
        }

        std::vector<Device*> all{&ana};
        all.insert(all.end(), joiners.begin(), joiners.end());
        std::vector<int> charges(all.size(), 0);
        const int before = truco::DataUser::Load().CoinsBlue();
        for (Device* joiner : joiners) {
            if (isPrivate) {
                joiner->Db().JoinPrivateRoom(name, "Segredo", *joiner->profile);
            } else {
                joiner->Db().JoinPublicRoom(name, *joiner->profile);
            }
            network.Settle();
            ASSERT_TRUE(joiner->Db().CreatedRoom);
            if (joiner == joiners.back()) {
                break;
            }
            Frames(0.5);
            if (isPrivate) {
                // A joiner that did not type the password sees stars, and never the share.
                EXPECT_EQ(joiner->TextOf("textRoomPassword"),
                          truco::Translate::Password() + "******");
                EXPECT_FALSE(joiner->Shown("imgShare"));
            }
        }
        // Frame by frame: a device is charged only on a tick at which it sees four players,
        // and it leaves for the match on that same tick.
        for (int frame = 0; frame < 600; ++frame) {
            std::vector<bool> fourBefore;
            std::vector<int> savesBefore;
            for (Device* device : all) {
                const auto room = device->Db().Room();
                fourBefore.push_back(device->Scene() == UIView::SCENE_LOBBY && room &&
                                     room->PlayerCount() == 4);
                savesBefore.push_back(device->saves);
            }
            const int fileCoins = truco::DataUser::Load().CoinsBlue();
            Frame();
            bool allGone = true;
            for (std::size_t d = 0; d < all.size(); ++d) {
                const bool charged = d == 0 ? truco::DataUser::Load().CoinsBlue() != fileCoins
                                            : all[d]->saves != savesBefore[d];
                if (charged) {
                    ++charges[d];
                    EXPECT_TRUE(fourBefore[d]) << "device " << d << " charged before four";
                    EXPECT_EQ(all[d]->Scene(), UIView::SCENE_GAME_MULT) << "device " << d;
                }
                allGone = allGone && all[d]->Scene() == UIView::SCENE_GAME_MULT;
            }
            if (allGone) {
                break;
            }
        }
        for (std::size_t d = 0; d < all.size(); ++d) {
            EXPECT_EQ(all[d]->Scene(), UIView::SCENE_GAME_MULT) << "device " << d;
            EXPECT_EQ(charges[d], 1) << "device " << d;
            const auto& room = all[d]->View().RoomMultiplayer;
            ASSERT_TRUE(room.has_value());
            EXPECT_EQ(room->PlayerCount(), 4);
            const int id = d == 0 ? truco::DataUser::Load().Id() : all[d]->profile->Id();
            EXPECT_EQ(room->SeatOf(id), all[d]->View().MyPositionMultiplayer) << "device " << d;
        }
        std::set<int> seats;
        for (Device* device : all) {
            seats.insert(device->View().MyPositionMultiplayer);
        }
        EXPECT_EQ(seats, (std::set<int>{0, 1, 2, 3}));

        // What each paid: the creator of a private room 3, its joiners nothing; 1 each in a
        // public room. Nothing more is taken on later ticks of the match scene.
        Frames(2);
        EXPECT_EQ(before - truco::DataUser::Load().CoinsBlue(), isPrivate ? 3 : 1);
        for (Device* joiner : joiners) {
            EXPECT_EQ(joiner->saves, 1);
            EXPECT_EQ(4 - joiner->profile->CoinsBlue(), isPrivate ? 0 : 1);
        }
    }
};

TEST_F(RoomsFill, APrivateRoomChargesItsCreatorThreeAndItsJoinersNothing) {
    FillRoom(true);
}

TEST_F(RoomsFill, APublicRoomChargesEveryPlayerOne) {
    FillRoom(false);
}

}  // namespace
