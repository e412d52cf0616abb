/*
 * Runs the daily reward check for the main menu, shows the days as a row of buttons and hands out
 * the gift of a pressed day. Fill makes the check once per visit and keeps its result in _check,
 * which decides both the reward button and the state of each day. A claim goes from the pressed
 * object's name to GiveRewardsToUser, which lets the DailyReward rules grant the gift and then
 * updates the widgets by hand. SceneChanged must see the scene change for the check to run again.
 */
#include "view/DailyRewardPanel.h"

#include <string>

#include "engine/Color.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "view/ItemPicture.h"
#include "view/ScreenOperations.h"
#include "view/SettingsPrizeStore.h"
#include "view/SoundEffects.h"
#include "view/UIView.h"

namespace truco {

namespace {

constexpr const char* REWARD_TEMPLATE = "DailyRewardItem";
constexpr const char* CHECKMARK = "Icons/checkmark";
constexpr const char* CROSS = "Icons/cross";

}  // namespace

// The check runs again on every start of the main menu.
void DailyRewardPanel::SceneChanged() {
    if (View().CurrentScene != UIView::SCENE_MAIN_MENU) {
        _checked = false;
    }
}

void DailyRewardPanel::Fill(int /*scene*/) {
    UpdateUserDaysPlayed();
}

void DailyRewardPanel::RegisterOperations(ScreenOperations& operations) {
    operations.Add("BtnShowPanelRewards", *this, &DailyRewardPanel::BtnShowPanelRewards);
    operations.Add("BtnHidePanelRewards", *this, &DailyRewardPanel::BtnHidePanelRewards);
    operations.AddWithObject("BtnGetDailyRewards", *this, &DailyRewardPanel::BtnGetDailyRewards);
}

std::vector<std::string_view> DailyRewardPanel::ObjectNames(int /*scene*/) const {
    return {"btnDailyReward", "PanelDailyRewards", "SubPanelDailyRewards"};
}

void DailyRewardPanel::UpdateUserDaysPlayed() {
    // A second Fill during the same visit reuses the stored result instead of counting the day
    // again.
    if (!_checked) {
        _check = DailyReward::UpdateUserDaysPlayed();
        _checked = true;
    }
    EnableDailyReward();
    FillPanelDailyReward();
}

// Only ever turns the button on: the scene starts with it off, a claim turns it off.
void DailyRewardPanel::EnableDailyReward() {
    const SettingsPrizeStore prizes(View().Services().Settings);
    if (DailyReward::IsButtonEnabled(_check, prizes)) {
        Find("btnDailyReward").AddButton().interactable = true;
    }
}

void DailyRewardPanel::FillPanelDailyReward() {
    engine::GameObject& panel = Find("SubPanelDailyRewards");
    // The entries are built once; later calls leave them alone, which is why a claim has to update
    // its own entry.
    if (panel.ChildCount() > 0) {
        return;
    }
    const SettingsPrizeStore prizes(View().Services().Settings);
    // Days count from 0, so the first entry is "btnReward-0" with the picture "imgItemId0". The
    // claim code finds both by these names.
    for (int day = 0; day < DailyReward::DAYS; ++day) {
        const std::string number = std::to_string(day);
        engine::GameObject& entry = GetEngine().Instantiate(REWARD_TEMPLATE, panel);
        entry.SetName("btnReward-" + number);
        engine::GameObject& label = *entry.Child(1);
        engine::GameObject& picture = *entry.Child(3);
        label.SetName("textItemId" + number);
        picture.SetName("imgItemId" + number);
        label.SetText(DailyReward::Label(day));
        engine::ButtonPart& button = entry.AddButton();
        // Off unless the state below is Offered, so claimed, missed and upcoming days cannot be
        // pressed.
        button.interactable = false;
        engine::ImagePart& image = picture.AddImage();
        image.color = engine::Color::White();
        switch (DailyReward::StateOf(day, _check.DayIndex, prizes)) {
            case RewardDayState::Claimed:
                image.sprite = CHECKMARK;
                image.color = engine::Color::Green();
                break;
            case RewardDayState::Missed:
                image.sprite = CROSS;
                image.color = engine::Color::Red();
                break;
            case RewardDayState::Offered:
                image.sprite = DailyReward::Picture(day);
                button.interactable = true;
                break;
            case RewardDayState::Upcoming:
                image.sprite = DailyReward::Picture(day);
                break;
        }
    }
}

void DailyRewardPanel::BtnShowPanelRewards() {
    PlayClick();
    // The panel is shown and hidden by its scale, 1 or 0, so its entries stay in place while it is
    // closed.
    Find("PanelDailyRewards").SetScale(1);
}

void DailyRewardPanel::BtnHidePanelRewards() {
    PlayClick();
    Find("PanelDailyRewards").SetScale(0);
}

void DailyRewardPanel::BtnGetDailyRewards(engine::GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    // The day travels in the button's name: "btnReward-3" claims day 3. A name that yields no
    // number is ignored.
    if (const std::optional<int> day = ItemPicture::IdAfterHyphen(obj->Name())) {
        GiveRewardsToUser(*day);
    }
}

// The rules load the profile, grant the gift, save the profile and only then mark the day.
void DailyRewardPanel::GiveRewardsToUser(int num) {
    SettingsPrizeStore prizes(View().Services().Settings);
    // When the rules refuse the gift, nothing on the screen changes and no sound plays.
    if (!DailyReward::GiveRewardsToUser(num, prizes)) {
        return;
    }
    // The stored check outlives the claim until the scene changes, so it is corrected here;
    // otherwise a later Fill would work from a result that still offers the prize.
    _check.EnablePrizeDaily = false;
    if (SoundEffects* effects = SoundEffects::Current()) {
        effects->Ok();
    }
    Find("PanelDailyRewards").SetScale(0);
    Find("btnDailyReward").AddButton().interactable = false;
    // The entry may be absent, so its picture is looked up only once the entry is found. It then
    // gets the look FillPanelDailyReward gives a claimed day.
    if (engine::GameObject* entry =
            Find("SubPanelDailyRewards").FindChild("btnReward-" + std::to_string(num))) {
        entry->AddButton().interactable = false;
        engine::ImagePart& image = Find("imgItemId" + std::to_string(num)).AddImage();
        image.sprite = CHECKMARK;
        image.color = engine::Color::Green();
    }
}

}  // namespace truco
