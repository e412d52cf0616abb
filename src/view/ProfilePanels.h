#pragma once

#include <optional>
#include <vector>

#include "view/Screen.h"

namespace truco {

class ItemStore;
class User;

// The two panels the statistics, achievements and leaderboards screens share: the inventory
// (the owned avatars and decks not in use, and putting one into use) and the change of name
// (three characters or more, for 20 gold coins). It fills no scene of its own: the screen of the
// open scene fills its labels and is filled again when the name changes.
class ProfilePanels final : public Screen {
  public:
    using Screen::Screen;

    bool Shows(int /*scene*/) const override { return false; }
    void Fill(int /*scene*/) override {}
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;

    // The panels' labels and the player's name, both panels closed; open is the screen to fill
    // again after a change of name.
    void FillLabels(Screen& open, const User& user);

    void BtnShowMyInventory();
    void BtnTabInventoryAvatar();
    void BtnTabInventoryDeck();
    void BtnInventoryItem(engine::GameObject* obj);
    void BtnCloseInventory();
    void BtnChangeName();
    void BtnConfirmChangeName();
    void BtnCancelChangeName();

  private:
    void MarkInventoryTab(bool avatars);
    void ShowMyAvatars();
    void ShowMyDecks();
    void FillMyInventory(const std::vector<const ItemStore*>& items);
    void UpdateInvetoryItemsSelected();

    Screen* _open = nullptr;
};

}  // namespace truco
