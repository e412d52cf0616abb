/*
 * Lists the trophies or the medals as rows and judges each row against the player's profile. Fill
 * builds the trophy rows when the list is empty and writes the labels; the two tab handlers,
 * registered by name, mark the chosen tab and rebuild the list through FillPanelAchievement. That
 * method filters the achievements by type, instantiates a row from the template for each match and
 * sets its background, icon and caption. Fill and FillPanelAchievement both load the profile
 * afresh, so the screen keeps no copy of it between calls.
 */
#include "view/AchievementsScreen.h"

#include <string>

#include "engine/Color.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/GameMode.h"
#include "profile/DataUser.h"
#include "text/Translate.h"
#include "view/ProfilePanels.h"
#include "view/ScreenOperations.h"
#include "view/UIView.h"

namespace truco {

namespace {

constexpr const char* ACHIEVEMENT_TEMPLATE = "AchievementItem";
constexpr engine::Color MEDAL_BACK{1, 0.9568f, 0.447f, 1};
constexpr engine::Color MULTIPLAYER_BACK{0, 0, 1, 1};
constexpr int FIRST_TROPHY_ID = 100;
// Each mode has six trophies: 100, 500 and 1000 wins, then 25, 100 and 500 matches.
constexpr int TROPHIES_PER_MODE = 6;

// Medals share one background whatever their mode; the mode decides the colour for trophies alone.
engine::Color BackOf(const Achievement& a) {
    if (a.Type() == AchievementType::Medals) {
        return MEDAL_BACK;
    }
    switch (a.Mode()) {
        case GameMode::Single:
            return engine::Color::Green();
        case GameMode::Multiplayer:
            return MULTIPLAYER_BACK;
        default:
            return engine::Color::White();
    }
}

bool Reached(const Achievement& a, const User& user) {
    return a.Type() == AchievementType::Medals ? a.IsMedalsAvailable(user)
                                               : a.IsTropheuAvailable(user);
}

}  // namespace

bool AchievementsScreen::Shows(int scene) const {
    return scene == UIView::SCENE_ACHIEVEMENTS;
}

void AchievementsScreen::Fill(int /*scene*/) {
    // Rows already in the list are left alone, so a repeated Fill keeps the tab the player chose
    // instead of jumping back to the trophies.
    if (Find("PanelAchievement").ChildCount() == 0) {
        MarkTab(AchievementType::Trophies);
        FillPanelAchievement(Achievement::AllAchievement(), AchievementType::Trophies);
    }
    const User user = DataUser::Load();
    View().UpdateCoinsGems(user);
    Find("textTitleScene").SetText(Translate::TitleAchievements());
    Find("textBtnBack").SetText(Translate::Back());
    Find("textBtnTropheus").SetText(Translate::Trophies());
    Find("textBtnMedals").SetText(Translate::Medals());
    _panels.FillLabels(*this, user);
    View().Table().UpdateAvatarUser();
}

void AchievementsScreen::RegisterOperations(ScreenOperations& operations) {
    operations.Add("BtnTabTropheus", *this, &AchievementsScreen::BtnTabTropheus);
    operations.Add("BtnTabMedals", *this, &AchievementsScreen::BtnTabMedals);
}

std::vector<std::string_view> AchievementsScreen::ObjectNames(int scene) const {
    // The shared panels' names come first, then those this screen looks up itself. The rows are
    // absent because they are created at run time.
    std::vector<std::string_view> names = _panels.ObjectNames(scene);
    names.insert(names.end(),
                 {"PanelAchievement", "textTitleScene", "textBtnBack", "textBtnTropheus",
                  "textBtnMedals", "btnAbaTropheus", "btnAbaMedals"});
    return names;
}

// The two tabs, the rest row by row, then back.
std::vector<std::string> AchievementsScreen::FocusOrder(int /*scene*/) const {
    return {"InputFieldNewName",   "btnConfirmChangeName",
            "btnCancelChangeName", "btnInventoryAvatar",
            "btnInventoryDecks",   "btnAbaTropheus",
            "btnAbaMedals",        "*",
            "btnCloseInventory",   "btnBack"};
}

void AchievementsScreen::BtnTabTropheus() {
    MarkTab(AchievementType::Trophies);
    FillPanelAchievement(Achievement::AllAchievement(), AchievementType::Trophies);
}

void AchievementsScreen::BtnTabMedals() {
    MarkTab(AchievementType::Medals);
    FillPanelAchievement(Achievement::AllAchievement(), AchievementType::Medals);
}

void AchievementsScreen::MarkTab(AchievementType type) {
    // The button of the open tab is disabled, so pressing it cannot rebuild the list it already
    // shows.
    Find("btnAbaTropheus").AddButton().interactable = type != AchievementType::Trophies;
    Find("btnAbaMedals").AddButton().interactable = type != AchievementType::Medals;
}

std::string AchievementsScreen::IconOf(const Achievement& a) {
    if (a.Type() == AchievementType::Medals) {
        return "Achievements/medals" + std::to_string(a.Id());
    }
    // The icons repeat for each mode. Trophy 108 gives (108 - 100) % 6 + 1 = 3, so "tropheu03";
    // trophy 102 gives the same. Ids must start at 100 for the result to stay within 1 to 6.
    const int kind = (a.Id() - FIRST_TROPHY_ID) % TROPHIES_PER_MODE + 1;
    return "Achievements/tropheu0" + std::to_string(kind);
}

void AchievementsScreen::FillPanelAchievement(const std::vector<Achievement>& achievements,
                                              AchievementType type) {
    engine::GameObject& list = Find("PanelAchievement");
    // The old rows go before the type is checked, so a type that is neither trophies nor medals
    // leaves an empty list.
    GetEngine().DestroyChildren(list);
    if (type != AchievementType::Trophies && type != AchievementType::Medals) {
        return;
    }
    const User user = DataUser::Load();
    for (const Achievement& a : achievements) {
        if (a.Type() != type) {
            continue;
        }
        const std::string id = std::to_string(a.Id());
        engine::GameObject& entry = GetEngine().Instantiate(ACHIEVEMENT_TEMPLATE, list);
        entry.SetName("AchievemnetId-" + id);
        // The template must have children at positions 1, 2 and 3 in this order, as they are
        // dereferenced directly.
        engine::GameObject& caption = *entry.Child(1);
        engine::GameObject& back = *entry.Child(2);
        engine::GameObject& icon = *entry.Child(3);
        // The id in the names keeps the parts of different rows apart, as in "textId-103" and
        // "imgId-103".
        caption.SetName("textId-" + id);
        back.SetName("imgBackId-" + id);
        icon.SetName("imgId-" + id);
        back.AddImage().color = BackOf(a);
        icon.SetSprite(IconOf(a));
        const bool reached = Reached(a, user);
        icon.AddImage().color = reached ? engine::Color::White() : engine::Color::Black();
        caption.AddText().color = engine::Color::White();
        caption.SetText(reached ? a.Name() : "BLOCKED");
    }
}

}  // namespace truco
