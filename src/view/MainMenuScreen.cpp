#include "view/MainMenuScreen.h"

#include <exception>
#include <filesystem>
#include <string>

#include "engine/AudioSource.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PngEncoder.h"
#include "online/FirebaseGame.h"
#include "platform/share/ShareSheet.h"
#include "profile/DataUser.h"
#include "text/Translate.h"
#include "view/ScreenOperations.h"
#include "view/SoundEffects.h"
#include "view/UIView.h"
#include "view/UIViewTexts.h"

namespace truco {

namespace {

constexpr const char* SHARED_FILE_NAME = "shared img.png";

void LogShareResult(const ShareResult& result) {
    engine::DebugLog::Write("Share result: " + std::string(result.StatusName()) +
                            ", selected app: " + result.Target);
}

template <class Table>
void AddNames(std::vector<std::string_view>& names, const Table& table) {
    for (const auto& entry : table) {
        names.push_back(entry.Object);
    }
}

}  // namespace

bool MainMenuScreen::Shows(int scene) const {
    return scene == UIView::SCENE_MAIN_MENU;
}

// The gear's panel starts closed on every scene, this one included.
void MainMenuScreen::SceneChanged() {
    _optionsOpen = false;
    _dailyRewards.SceneChanged();
}

// The music keeps the state the scene gives it on the very first start; from then on it
// follows the setting each time the main menu is shown.
void MainMenuScreen::Fill(int scene) {
    const bool musicKeyPresent = View().ReadSettings();
    if (musicKeyPresent) {
        Find("MusicSource").AddAudio().SetMute(View().StatusMusic() == 0);
    }
    for (const auto& entry : screen_texts::MAIN_MENU) {
        Find(entry.Object).SetText(entry.Text());
    }
    for (const auto& entry : screen_texts::MAIN_MENU_CALLS) {
        Find(entry.Object).SetText(entry.Text() + " !");
    }
    // A damaged profile is said before anything reads it; the daily gifts wait for a profile.
    if (_profileProblem.ShowIfDamaged()) {
        return;
    }
    _dailyRewards.Fill(scene);
    _profileProblem.ShowIfUnsaved();
}

void MainMenuScreen::RegisterOperations(ScreenOperations& operations) {
    operations.Add("BtnGoSceneGameSingle", *this, &MainMenuScreen::BtnGoSceneGameSingle);
    operations.Add("BtnConfig", *this, &MainMenuScreen::BtnConfig);
    operations.Add("BtnGoSceneStatistics", *this, &MainMenuScreen::BtnGoSceneStatistics);
    operations.Add("BtnShowAchievements", *this, &MainMenuScreen::BtnShowAchievements);
    operations.Add("BtnShowLeaderboard", *this, &MainMenuScreen::BtnShowLeaderboard);
    operations.Add("BtnHideConnectPanel", *this, &MainMenuScreen::BtnHideConnectPanel);
    operations.Add("BtnGoSceneStore", *this, &MainMenuScreen::BtnGoSceneStore);
    operations.Add("BtnConfirmGPG", *this, &MainMenuScreen::BtnConfirmGPG);
    operations.Add("BtnMultiplayer", *this, &MainMenuScreen::BtnMultiplayer);
    operations.Add("BtnShowHideMenuOptions", *this, &MainMenuScreen::BtnShowHideMenuOptions);
    operations.Add("BtnInfo", *this, &MainMenuScreen::BtnInfo);
    operations.Add("BtnHelp", *this, &MainMenuScreen::BtnHelp);
    operations.Add("BtnExitApp", *this, &MainMenuScreen::BtnExitApp);
    operations.Add("BtnShareScreenShoot", *this, &MainMenuScreen::BtnShareScreenShoot);
    _dailyRewards.RegisterOperations(operations);
}

std::vector<std::string_view> MainMenuScreen::ObjectNames(int scene) const {
    std::vector<std::string_view> names;
    AddNames(names, screen_texts::MAIN_MENU);
    AddNames(names, screen_texts::MAIN_MENU_CALLS);
    names.insert(names.end(),
                 {"MusicSource", "btnOptions", "imgPanelBtns", "PanelConnect", "txtConnect"});
    const std::vector<std::string_view> rewards = _dailyRewards.ObjectNames(scene);
    names.insert(names.end(), rewards.begin(), rewards.end());
    return names;
}

// Down the column of the ways to play, then the other screens, the gear and its panel's
// buttons; a panel that opens in front takes the keys with its own buttons first.
std::vector<std::string> MainMenuScreen::FocusOrder(int /*scene*/) const {
    return {std::string(ProfileProblemPanel::NEW_PROFILE),
            std::string(ProfileProblemPanel::BACK),
            std::string(ProfileProblemPanel::OK),
            "btnHidePanelRewards",
            "btnConfirmConnect",
            "btnCloseConnect",
            "btnSingle",
            "btnMultiplayer",
            "btnStore",
            "btnStatistics",
            "btnAchievements",
            "btnLeaderboard",
            "btnDailyReward",
            "*",
            "btnOptions",
            "btnConfigOption",
            "btnHelp",
            "btnInfo",
            "btnShare",
            "btnExit"};
}

// ----- The ways to the other screens ------------------------------------------------------------

void MainMenuScreen::BtnGoSceneGameSingle() {
    if (!_profileProblem.ProfileUsable()) {
        return;
    }
    PlayClick();
    View().LoadScene(UIView::SCENE_GAME_SINGLE);
}

void MainMenuScreen::BtnConfig() {
    PlayClick();
    View().LoadScene(UIView::SCENE_CONFIGURATION);
}

void MainMenuScreen::BtnGoSceneStatistics() {
    if (!_profileProblem.ProfileUsable()) {
        return;
    }
    PlayClick();
    View().LoadScene(UIView::SCENE_STATISTICS);
}

void MainMenuScreen::BtnShowAchievements() {
    if (!_profileProblem.ProfileUsable()) {
        return;
    }
    View().LoadScene(UIView::SCENE_ACHIEVEMENTS);
}

// The leaderboards are built from the online copies of the profiles, so they need a signed-in
// player: the player's own copy goes first, then the leaderboards open; without a sign-in the
// panel asks to connect.
void MainMenuScreen::BtnShowLeaderboard() {
    if (!_profileProblem.ProfileUsable()) {
        return;
    }
    PlayClick();
    if (View().CurrentScene == UIView::SCENE_LEADERBOARDS) {
        return;
    }
    FirebaseGame* session = View().OnlineSession();
    if (session != nullptr && session->UserFB()) {
        View().LeaderboardSignInPending = false;
        session->SendUserData(DataUser::Load());
        View().LoadScene(UIView::SCENE_LEADERBOARDS);
        return;
    }
    engine::GameObject& panel = Find("PanelConnect");
    Find("txtConnect").SetText(Translate::MsgConnectGPG());
    panel.SetScale(1);
}

// The player agreed to connect: the sign-in starts, and the supervisor opens the leaderboards
// once it has ended well.
void MainMenuScreen::BtnConfirmGPG() {
    PlayClick();
    FirebaseGame* session = View().OnlineSession();
    if (session != nullptr && session->UserFB()) {
        BtnShowLeaderboard();
        return;
    }
    Find("PanelConnect").SetScale(0);
    if (session == nullptr || !session->Started) {
        if (SoundEffects* effects = SoundEffects::Current()) {
            effects->NotOk();
        }
        if (session != nullptr) {
            session->InitializeFB();
        }
        return;
    }
    View().LeaderboardSignInPending = true;
    session->LoginAnonymous();
}

void MainMenuScreen::BtnHideConnectPanel() {
    PlayClick();
    Find("PanelConnect").SetScale(0);
}

void MainMenuScreen::BtnGoSceneStore() {
    if (!_profileProblem.ProfileUsable()) {
        return;
    }
    PlayClick();
    View().LoadScene(UIView::SCENE_STORE);
}

// A signed-in player goes straight to the lobby; otherwise the connection is started first (the
// player presses again once it is up), then the sign-in, which the sign-in scene waits for.
void MainMenuScreen::BtnMultiplayer() {
    if (!_profileProblem.ProfileUsable()) {
        return;
    }
    PlayClick();
    FirebaseGame* session = View().OnlineSession();
    if (session == nullptr) {
        if (SoundEffects* effects = SoundEffects::Current()) {
            effects->NotOk();
        }
        return;
    }
    if (session->UserFB()) {
        View().LoadScene(UIView::SCENE_LOBBY);
    } else if (!session->Started) {
        session->InitializeFB();
    } else {
        View().LeaderboardSignInPending = false;
        session->LoginAnonymous();
        View().LoadScene(UIView::SCENE_LOGIN);
    }
}

void MainMenuScreen::BtnShowHideMenuOptions() {
    PlayClick();
    _optionsOpen = !_optionsOpen;
    if (_optionsOpen) {
        Find("btnOptions").Play("Gear_move");
        Find("imgPanelBtns").Play("Panel_menu_options");
    } else {
        Find("btnOptions").Play("Gear_move_b");
        Find("imgPanelBtns").Play("Panel_menu_options_b");
    }
}

// ----- Links, sharing and leaving ---------------------------------------------------------------

void MainMenuScreen::BtnInfo() {
    PlayClick();
    View().OpenPage(Translate::SiteIndex());
}

void MainMenuScreen::BtnHelp() {
    PlayClick();
    View().OpenPage(Translate::SiteTruco());
}

void MainMenuScreen::BtnExitApp() {
    PlayClick();
    if (FirebaseGame* session = View().OnlineSession(); session != nullptr && session->UserFB()) {
        session->SignOut();
    }
    GetEngine().Quit();
}

void MainMenuScreen::BtnShareScreenShoot() {
    PlayClick();
    ShareScreenShot();
}

// The picture of the whole screen goes to the cache folder as an RGB PNG, replacing the last
// one, and from there to the share sheet with the page about the game as its link.
void MainMenuScreen::ShareScreenShot() {
    const UIViewServices& services = View().Services();
    std::filesystem::path file = services.CacheDir / SHARED_FILE_NAME;
    try {
        engine::Image picture = GetEngine().CaptureScreen();
        if (picture.Empty()) {
            LogShareResult({ShareStatus::NotShared, "no picture of the screen"});
            return;
        }
        std::filesystem::create_directories(services.CacheDir);
        engine::PngEncoder::Write(file, picture, false);
    } catch (const std::exception& e) {
        engine::DebugLog::Write(std::string("Could not write the shared picture: ") + e.what());
        LogShareResult({ShareStatus::NotShared, ""});
        return;
    }
    if (services.Share == nullptr) {
        LogShareResult({ShareStatus::NotShared, "no share sheet"});
        return;
    }
    services.Share->Share({file, "", "", Translate::SiteTruco()}, &LogShareResult);
}

}  // namespace truco
