/*
 * Runs the store scene from opening to purchase, keeping most of its state in the scene's own
 * objects. Filling makes a new catalogue, and each tab or page change picks items from it and
 * rebuilds the item panel, one entry per item with the id in the object names. Pressing an entry
 * takes the id back out of its name and copies the entry's picture and price into the details
 * panel. Confirming reads the id once more, this time from the panel's title, so both texts must
 * keep the number after a hyphen. Only the page number and the catalogue live in members.
 */
#include "view/StoreScreen.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/GameException.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/DataUser.h"
#include "profile/PackGem.h"
#include "text/Translate.h"
#include "view/ItemPicture.h"
#include "view/ScreenOperations.h"
#include "view/SoundEffects.h"
#include "view/TableScreen.h"
#include "view/UIView.h"

namespace truco {

namespace {

constexpr const char* ITEM_TEMPLATE = "StoreItem";
// Shared by FillPanelItems, which names the entries, and DestroyBtnItem, which finds them again:
// item 105 is "btnItemStoreId-105". The closing hyphen is what BtnStoreItem relies on to get the
// id back.
constexpr const char* ENTRY_PREFIX = "btnItemStoreId-";
// Must keep its hyphen, because IdItemSelectedStore takes the selected id from what follows it.
constexpr const char* TITLE_PREFIX = "ITEM-";
constexpr const char* BUY_QUESTION = "Would you like to buy this item?";

void PlayRefusal() {
    if (SoundEffects* effects = SoundEffects::Current()) {
        effects->NotOk();
    }
}

void PlayConfirmation() {
    if (SoundEffects* effects = SoundEffects::Current()) {
        effects->Ok();
    }
}

}  // namespace

bool StoreScreen::Shows(int scene) const {
    return scene == UIView::SCENE_STORE;
}

void StoreScreen::Fill(int /*scene*/) {
    Find("textTitleScene").SetText(Translate::TitleStore());
    Find("textBtnDeck").SetText(Translate::Deck());
    Find("textBtnGem").SetText(Translate::Gems());
    Find("textBtnBack").SetText(Translate::Back());
    // Scale 0 is how this screen closes a panel and 1 how it opens one, so a panel left open does
    // not greet the next visit.
    Find("PanelDetailsItem").SetScale(0);
    _currentPageItem = 0;
    _store = Store();
    const User user = DataUser::Load();
    _store.AvailableItems(user);
    View().UpdateCoinsGems(user);
    // The tab is marked and the page reset before the panel is filled: FillPage reads the page,
    // and TurnPage later relies on the mark.
    MarkTab(Tab::Avatars);
    FillPanelItemsAvatar();
}

void StoreScreen::RegisterOperations(ScreenOperations& operations) {
    operations.Add("BtnTabAvatarStore", *this, &StoreScreen::BtnTabAvatarStore);
    operations.Add("BtnTabDeckStore", *this, &StoreScreen::BtnTabDeckStore);
    operations.Add("BtnTabGemStore", *this, &StoreScreen::BtnTabGemStore);
    operations.Add("BtnNextPageStore", *this, &StoreScreen::BtnNextPageStore);
    operations.Add("BtnPreviousPageStore", *this, &StoreScreen::BtnPreviousPageStore);
    // The one operation here that needs the pressed object, since the item's id is found in that
    // object's name.
    operations.AddWithObject("BtnStoreItem", *this, &StoreScreen::BtnStoreItem);
    operations.Add("BtnConfirmPurchase", *this, &StoreScreen::BtnConfirmPurchase);
    operations.Add("HidePanelDetailsItem", *this, &StoreScreen::HidePanelDetailsItem);
}

std::vector<std::string_view> StoreScreen::ObjectNames(int /*scene*/) const {
    // Lists fixed objects only. Entries such as "imgItemId-5" are absent because FillPanelItems
    // creates them while the scene runs.
    return {"textTitleScene",  "textBtnDeck",      "textBtnGem",     "textBtnBack",
            "btnAbaAvatar",    "btnAbaDeck",       "btnAbaGem",      "PanelBtnPages",
            "PanelItems",      "PanelDetailsItem", "textTitleItem",  "imgDetailsItem",
            "imgDetailsPrice", "textDetailsPrice", "textMsgDetails", "textGem",
            "textBlueCoin",    "textGoldCoin"};
}

// The purchase panel's answer first when it is open, else the tabs, the items row by row, the
// pages, and back last.
std::vector<std::string> StoreScreen::FocusOrder(int /*scene*/) const {
    return {"btnConfirmPurchase", "btnCancelPurchase", "btnAbaAvatar",
            "btnAbaDeck",         "btnAbaGem",         "*",
            "btnPreviousPage",    "btnNextPage",       "btnBack"};
}

// ----- Tabs and pages ---------------------------------------------------------------------------

// The tab on show is the one whose button cannot be pressed; the store reads it back from there.
void StoreScreen::MarkTab(Tab tab) {
    Find("btnAbaAvatar").AddButton().interactable = tab != Tab::Avatars;
    Find("btnAbaDeck").AddButton().interactable = tab != Tab::Decks;
    Find("btnAbaGem").AddButton().interactable = tab != Tab::Packs;
}

// Gives no tab when all three buttons can be pressed, and TurnPage then does nothing.
std::optional<StoreScreen::Tab> StoreScreen::TabOnShow() const {
    if (!Find("btnAbaDeck").AddButton().interactable) {
        return Tab::Decks;
    }
    if (!Find("btnAbaAvatar").AddButton().interactable) {
        return Tab::Avatars;
    }
    if (!Find("btnAbaGem").AddButton().interactable) {
        return Tab::Packs;
    }
    return std::nullopt;
}

void StoreScreen::BtnTabAvatarStore() {
    PlayClick();
    MarkTab(Tab::Avatars);
    _currentPageItem = 0;
    FillPanelItemsAvatar();
}

// The deck tab opens on the page last used on either tab.
void StoreScreen::BtnTabDeckStore() {
    PlayClick();
    MarkTab(Tab::Decks);
    FillPanelItemsDecks();
}

void StoreScreen::BtnTabGemStore() {
    PlayClick();
    MarkTab(Tab::Packs);
    // The packs ignore the page, but the deck tab does not reset it, so this makes decks open on
    // their first page after a visit here.
    _currentPageItem = 0;
    FillPanelItemsGemCoins();
}

void StoreScreen::BtnNextPageStore() {
    TurnPage(1);
}

void StoreScreen::BtnPreviousPageStore() {
    TurnPage(-1);
}

// The pages go round: after the last comes the first, before the first the last.
void StoreScreen::TurnPage(int step) {
    const std::optional<Tab> tab = TabOnShow();
    if (tab != Tab::Decks && tab != Tab::Avatars) {
        return;
    }
    // Adding PAGES keeps the left side from going negative, as % in C++ keeps the sign: from page
    // 0 a step of -1 gives (0 - 1 + 3) % 3 = 2, and from page 2 a step of 1 gives 6 % 3 = 0.
    _currentPageItem = (_currentPageItem + step + PAGES) % PAGES;
    if (tab == Tab::Decks) {
        FillPanelItemsDecks();
    } else {
        FillPanelItemsAvatar();
    }
}

void StoreScreen::FillPanelItemsAvatar() {
    FillPage(FIRST_AVATAR_ID, false);
}

void StoreScreen::FillPanelItemsDecks() {
    FillPage(FIRST_DECK_ID, true);
}

// The page buttons stay while the tab still has more than a page's worth for sale.
void StoreScreen::FillPage(int firstId, bool wantDecks) {
    // Borrowed pointers into the store's items, used only during this call. The whole tab is
    // collected first because the page buttons depend on its total, not on the page's.
    std::vector<const ItemStore*> ofTab;
    for (const auto& item : _store.Items()) {
        const bool isDeck = dynamic_cast<const CustomDeck*>(item.get()) != nullptr;
        const bool isAvatar = dynamic_cast<const Character*>(item.get()) != nullptr;
        if (wantDecks ? isDeck : isAvatar) {
            ofTab.push_back(item.get());
        }
    }
    Find("PanelBtnPages").SetScale(ofTab.size() > ITEMS_PER_PAGE ? 1.0f : 0.0f);
    // A page is a range of ids, not of positions: page 1 of the decks is 101 + 12 = 113 up to 124.
    // An owned item therefore leaves its page shorter instead of pulling later items forward.
    // Three pages cover 36 ids from firstId.
    const int from = firstId + ITEMS_PER_PAGE * _currentPageItem;
    std::vector<const ItemStore*> page;
    for (const ItemStore* item : ofTab) {
        if (item->Id >= from && item->Id < from + ITEMS_PER_PAGE) {
            page.push_back(item);
        }
    }
    FillPanelItems(page);
}

void StoreScreen::FillPanelItemsGemCoins() {
    Find("PanelBtnPages").SetScale(0);
    std::vector<const ItemStore*> packs;
    for (const auto& item : _store.Items()) {
        if (dynamic_cast<const PackGem*>(item.get()) != nullptr) {
            packs.push_back(item.get());
        }
    }
    FillPanelItems(packs);
}

void StoreScreen::FillPanelItems(const std::vector<const ItemStore*>& items) {
    engine::GameObject& panel = Find("PanelItems");
    GetEngine().DestroyChildren(panel);
    for (const ItemStore* item : items) {
        const std::string id = std::to_string(item->Id);
        engine::GameObject& entry = GetEngine().Instantiate(ITEM_TEMPLATE, panel);
        entry.SetName(ENTRY_PREFIX + id);
        // These positions follow the order of the children in the StoreItem template: 1 is the
        // price icon, 2 the price text, 4 the picture. Reordering the template means changing them
        // here.
        engine::GameObject& priceIcon = *entry.Child(1);
        engine::GameObject& price = *entry.Child(2);
        engine::GameObject& picture = *entry.Child(4);
        // ShowPanelDetailsItem looks these three objects up by the same names, so both places must
        // change together.
        priceIcon.SetName("imgPriceId-" + id);
        price.SetName("textPriceId-" + id);
        picture.SetName("imgItemId-" + id);
        picture.SetSprite(ItemPicture::Of(*item));
        price.SetText("x " + std::to_string(item->Price));
        priceIcon.SetSprite(ItemPicture::PriceIcon(*item));
        priceIcon.AddImage().color = engine::Color::White();
    }
}

// ----- The item panel and buying ----------------------------------------------------------------

void StoreScreen::BtnStoreItem(engine::GameObject* obj) {
    PlayClick();
    if (obj == nullptr) {
        return;
    }
    if (const std::optional<int> id = ItemPicture::IdAfterHyphen(obj->Name())) {
        ShowPanelDetailsItem(*id);
    }
}

// Copies from the entry in the item panel, not from the catalogue, so the id must belong to an
// entry now on show.
void StoreScreen::ShowPanelDetailsItem(int id) {
    const std::string number = std::to_string(id);
    Find("textTitleItem").SetText(TITLE_PREFIX + TableScreen::AdjustNumber(id));
    Find("imgDetailsItem").SetSprite(Find("imgItemId-" + number).AddImage().sprite);
    const engine::ImagePart& icon = Find("imgPriceId-" + number).AddImage();
    engine::ImagePart& shownIcon = Find("imgDetailsPrice").AddImage();
    shownIcon.sprite = icon.sprite;
    shownIcon.color = icon.color;
    Find("textDetailsPrice").SetText(Find("textPriceId-" + number).AddText().value);
    // Also wipes the reason of an earlier refusal, which UpdateStoreException writes into this
    // same text.
    Find("textMsgDetails").SetText(BUY_QUESTION);
    Find("PanelDetailsItem").SetScale(1);
}

std::optional<int> StoreScreen::IdItemSelectedStore() const {
    return ItemPicture::IdAfterHyphen(Find("textTitleItem").AddText().value);
}

void StoreScreen::HidePanelDetailsItem() {
    Find("PanelDetailsItem").SetScale(0);
}

void StoreScreen::UpdateStoreException(const std::string& message) {
    Find("textMsgDetails").SetText(message);
}

// A refused purchase leaves the profile, the list and the balances as they were and says why in
// the panel, which stays open.
void StoreScreen::BtnConfirmPurchase() {
    const std::optional<int> id = IdItemSelectedStore();
    if (!id) {
        return;
    }
    User user = DataUser::Load();
    try {
        // A refusal arrives as a GameException, and its text becomes the message in the panel.
        _store.PurchaseItem(user, *id);
    } catch (const GameException& refused) {
        UpdateStoreException(refused.what());
        PlayRefusal();
        return;
    }
    PlayConfirmation();
    // Avatar 5 or deck 105 loses its button and the catalogue is worked out again for this user,
    // while an item with id 200 or above keeps its button and can be bought again.
    if (*id < FIRST_PACK_ID) {
        DestroyBtnItem(*id);
        _store.AvailableItems(user);
    }
    // The balances come from the profile loaded again, not from the local user.
    View().UpdateCoinsGems(DataUser::Load());
    HidePanelDetailsItem();
}

// Does nothing when the item has no entry in the panel.
void StoreScreen::DestroyBtnItem(int id) {
    if (engine::GameObject* entry =
            Find("PanelItems").FindChild(ENTRY_PREFIX + std::to_string(id))) {
        GetEngine().Destroy(*entry);
    }
}

// Empties the panel only; the catalogue is untouched, so the next fill can build the entries
// again.
void StoreScreen::DestroyItemsStore() {
    GetEngine().DestroyChildren(Find("PanelItems"));
}

}  // namespace truco
