#pragma once

#include <string>
#include <vector>

#include <vector>

#include "online/UserFirebase.h"
#include "view/LeaderboardRanking.h"
#include "view/Screen.h"

namespace truco {

class ProfilePanels;

// The three leaderboards (general, single-player, multiplayer) built from the online copies of
// every profile, the first three with trophies and the player's own entry tinted; with the
// inventory and the change of name. The online supervisor hands the copies over once they have
// arrived; until then the hourglass turns, and when it has turned without them the board says
// that nobody is on it or that the server cannot be reached, rather than turning for ever.
class LeaderboardsScreen final : public Screen {
  public:
    LeaderboardsScreen(UIView& view, ProfilePanels& panels) : Screen(view), _panels(panels) {}

    bool Shows(int scene) const override;
    void SceneChanged() override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;
    std::vector<std::string> FocusOrder(int scene) const override;

    // The copies have arrived: the general board is drawn unless a board is already shown.
    void FirstFillLeaderboard(const std::vector<UserFirebase>& usersData);
    // The end of the hourglass's turn: an empty list gets the marked board, or says why not.
    void PanelLeaderboardIsEmpty();

    void BtnTabGeneral();
    void BtnTabSingle();
    void BtnTabMulti();

    void FillBoard(const std::vector<UserFirebase>& usersData, LeaderboardRanking::Board board);

  private:
    void ChooseTab(LeaderboardRanking::Board board);
    void MarkTab(LeaderboardRanking::Board board);
    LeaderboardRanking::Board MarkedTab() const;
    void DestroyPanelPlayer();
    void ShowMessage(const std::string& text);

    ProfilePanels& _panels;
    std::vector<UserFirebase> _usersData;
};

}  // namespace truco
