#pragma once

#include "profile/DailyReward.h"
#include "view/Screen.h"

namespace truco {

// The gifts of the first seven days on the main menu: the button that opens the panel when
// today's gift is still to be taken, the seven days (offered, claimed, missed or to come), and
// taking today's gift once. The day is checked once each time the main menu opens; the main
// menu fills it after its own setup.
class DailyRewardPanel final : public Screen {
  public:
    using Screen::Screen;

    bool Shows(int /*scene*/) const override { return false; }
    void SceneChanged() override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;

    void BtnShowPanelRewards();
    void BtnHidePanelRewards();
    void BtnGetDailyRewards(engine::GameObject* obj);

    // What the last day check found.
    const DailyReward::DayCheck& LastCheck() const { return _check; }

  private:
    void UpdateUserDaysPlayed();
    void EnableDailyReward();
    void FillPanelDailyReward();
    void GiveRewardsToUser(int num);

    bool _checked = false;
    DailyReward::DayCheck _check;
};

}  // namespace truco
