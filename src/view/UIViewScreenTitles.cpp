#include "engine/GameObject.h"
#include "text/Translate.h"
#include "view/UIView.h"

namespace truco {

// The statistics, store, lobby, sign-in, achievement and leaderboard screens show their title
// and their way back; their lists and panels join with the parts of the game they belong to.
void UIView::UpdateTitleAndBack(const std::string& title) {
    Find("textTitleScene").SetText(title);
    Find("textBtnBack").SetText(Translate::Back());
}

void UIView::UpdateStatisticsScene() {
    UpdateTitleAndBack(Translate::TitleStatistics());
}

void UIView::UpdateStoreScene() {
    UpdateTitleAndBack(Translate::TitleStore());
}

void UIView::UpdatePrepareMultiplayerScene() {
    UpdateTitleAndBack(Translate::ListOfPlayer());
}

void UIView::UpdateLoginScene() {
    UpdateTitleAndBack(Translate::Waiting());
}

void UIView::UpdateAchievementScene() {
    UpdateTitleAndBack(Translate::TitleAchievements());
}

void UIView::UpdateLeaderboardsScene() {
    UpdateTitleAndBack(Translate::TitleLeaderboards());
}

}  // namespace truco
