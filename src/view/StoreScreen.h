#pragma once

#include <string>
#include <vector>

#include <optional>
#include <vector>

#include "profile/Store.h"
#include "view/Screen.h"

namespace truco {

// The store: three tabs (avatars, decks, currency packs), the avatars and decks in pages of
// twelve, the panel of one item with its price, and buying it. The catalogue is made afresh each
// time the scene opens, without what the profile already owns; a bought avatar or deck is put
// into use at once and leaves the list, a pack stays. The balances follow every purchase.
class StoreScreen final : public Screen {
  public:
    static constexpr int ITEMS_PER_PAGE = 12;
    static constexpr int PAGES = 3;
    static constexpr int FIRST_AVATAR_ID = 1;
    static constexpr int FIRST_DECK_ID = 101;
    // Ids below this are avatars and decks; from it on, packs.
    static constexpr int FIRST_PACK_ID = 200;

    using Screen::Screen;

    bool Shows(int scene) const override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;
    std::vector<std::string> FocusOrder(int scene) const override;

    void BtnTabAvatarStore();
    void BtnTabDeckStore();
    void BtnTabGemStore();
    void BtnNextPageStore();
    void BtnPreviousPageStore();
    void BtnStoreItem(engine::GameObject* obj);
    void BtnConfirmPurchase();
    void HidePanelDetailsItem();

    // The item on show in the item panel, read from its title.
    std::optional<int> IdItemSelectedStore() const;
    // The page on show of the avatar or deck tab, 0 to 2; 0 whenever the store opens.
    int CurrentPageItem() const { return _currentPageItem; }
    void UpdateStoreException(const std::string& message);
    void DestroyBtnItem(int id);
    void DestroyItemsStore();

  private:
    enum class Tab { Avatars, Decks, Packs };

    void MarkTab(Tab tab);
    std::optional<Tab> TabOnShow() const;
    void FillPanelItemsAvatar();
    void FillPanelItemsDecks();
    void FillPanelItemsGemCoins();
    // One page of a tab whose ids start at firstId.
    void FillPage(int firstId, bool wantDecks);
    void FillPanelItems(const std::vector<const ItemStore*>& items);
    void ShowPanelDetailsItem(int id);
    void TurnPage(int step);

    Store _store;
    int _currentPageItem = 0;
};

}  // namespace truco
