/*
 * Drives the inventory and change-of-name panels through scene objects looked up by name.
 * FillLabels has to run first in a scene: it closes both panels and remembers which screen to fill
 * again. No profile is kept between clicks; an operation that changes it loads a fresh copy,
 * changes that copy and saves it before the screen is redrawn from the saved state. An inventory
 * entry carries its item's id in its object name, and that is how a click finds its way back to
 * the item.
 */
#include "view/ProfilePanels.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/DataUser.h"
#include "profile/Inventory.h"
#include "profile/NameChange.h"
#include "text/Translate.h"
#include "view/ItemPicture.h"
#include "view/ScreenOperations.h"
#include "view/SoundEffects.h"
#include "view/UIView.h"

namespace truco {

namespace {

constexpr const char* INVENTORY_TEMPLATE = "InventoryItem";
// The id follows the hyphen: item 12 becomes "btnInvetoryItemId-12", and BtnInventoryItem reads
// the 12 back from that name.
constexpr const char* ENTRY_PREFIX = "btnInvetoryItemId-";

// The first selected item of type Kind in the profile's own order, or nullptr when none is in use.
// The pointer belongs to user, so it must not outlive it.
template <class Kind>
const ItemStore* FirstInUse(const User& user) {
    for (const auto& item : user.Items()) {
        if (dynamic_cast<const Kind*>(item.get()) != nullptr &&
            item->Status == StatusItem::Selected) {
            return item.get();
        }
    }
    return nullptr;
}

// Returns nullptr when the profile holds no item with this id; otherwise the pointer is good only
// as long as user is.
const ItemStore* ItemOf(const User& user, int id) {
    for (const auto& item : user.Items()) {
        if (item->Id == id) {
            return item.get();
        }
    }
    return nullptr;
}

// Depends on the template's child order: child 0 is the background, child 1 the picture. It serves
// new entries and also turns an existing entry into another item, so the three names and the
// picture change together and no part keeps the old id.
void NameEntry(engine::GameObject& entry, const ItemStore& item) {
    const std::string id = std::to_string(item.Id);
    entry.SetName(ENTRY_PREFIX + id);
    entry.Child(0)->SetName("imgInvetoryBackId-" + id);
    engine::GameObject& picture = *entry.Child(1);
    picture.SetName("imgInvetoryItemId-" + id);
    picture.SetSprite(ItemPicture::Of(item));
}

}  // namespace

void ProfilePanels::RegisterOperations(ScreenOperations& operations) {
    operations.Add("BtnShowMyInventory", *this, &ProfilePanels::BtnShowMyInventory);
    operations.Add("BtnTabInventoryAvatar", *this, &ProfilePanels::BtnTabInventoryAvatar);
    operations.Add("BtnTabInventoryDeck", *this, &ProfilePanels::BtnTabInventoryDeck);
    // The one operation here that needs the object, because the entry's name tells which item was
    // chosen.
    operations.AddWithObject("BtnInventoryItem", *this, &ProfilePanels::BtnInventoryItem);
    operations.Add("BtnCloseInventory", *this, &ProfilePanels::BtnCloseInventory);
    operations.Add("BtnChangeName", *this, &ProfilePanels::BtnChangeName);
    operations.Add("BtnConfirmChangeName", *this, &ProfilePanels::BtnConfirmChangeName);
    operations.Add("BtnCancelChangeName", *this, &ProfilePanels::BtnCancelChangeName);
}

// The same names whatever the scene, for the screen that hosts the panels to add to its own list.
// Inventory entries are made at run time and so are not listed.
std::vector<std::string_view> ProfilePanels::ObjectNames(int /*scene*/) const {
    return {"textCurrentName",
            "textNewName",
            "textTitleInventory",
            "textCurrentItems",
            "textBtnDecks",
            "textBtnBackInventory",
            "textNamePlayer",
            "imgAvatar",
            "PanelInventory",
            "btnInventoryAvatar",
            "btnInventoryDecks",
            "MyItens",
            "imgInventoryAvatar",
            "imgInventoryDeck",
            "PanelChangeName",
            "textQuestionChangeName",
            "textPlaceHolderBox",
            "InputFieldNewName",
            "textGem",
            "textBlueCoin",
            "textGoldCoin",
            "textBtnInventory",
            "textBtnChangeName"};
}

void ProfilePanels::FillLabels(Screen& open, const User& user) {
    // Not owned. BtnConfirmChangeName fills this screen again, which can bring control back into
    // FillLabels, so everything here must bear repeating.
    _open = &open;
    Find("textCurrentName").SetText(Translate::CurrentName() + user.Name);
    Find("textNewName").SetText(Translate::NewName());
    Find("textTitleInventory").SetText(Translate::Inventory());
    Find("textCurrentItems").SetText(Translate::CurrentItems());
    Find("textBtnDecks").SetText(Translate::Deck());
    Find("textBtnBackInventory").SetText(Translate::Back());
    Find("textNamePlayer").SetText(user.Name);
    Find("textBtnInventory").SetText(Translate::Inventory());
    Find("textBtnChangeName").SetText(Translate::QuestionChangeName());
    // Scale 0 hides a panel but keeps its objects in the scene, where Find still reaches them to
    // fill or reopen it.
    Find("PanelInventory").SetScale(0);
    Find("PanelChangeName").SetScale(0);
}

// ----- Inventory --------------------------------------------------------------------------------

void ProfilePanels::BtnShowMyInventory() {
    // The pictures of the items in use are refreshed before the panel is scaled up; the panel then
    // opens on the avatars tab.
    UpdateInvetoryItemsSelected();
    Find("PanelInventory").SetScale(1);
    ShowMyAvatars();
    MarkInventoryTab(true);
}

// The button of the tab on show is disabled and the other enabled: with avatars true, the avatar
// button is off and the deck button on.
void ProfilePanels::MarkInventoryTab(bool avatars) {
    Find("btnInventoryAvatar").AddButton().interactable = !avatars;
    Find("btnInventoryDecks").AddButton().interactable = avatars;
}

void ProfilePanels::BtnTabInventoryAvatar() {
    MarkInventoryTab(true);
    ShowMyAvatars();
}

void ProfilePanels::BtnTabInventoryDeck() {
    MarkInventoryTab(false);
    ShowMyDecks();
}

void ProfilePanels::ShowMyAvatars() {
    // The loaded profile is a temporary that lives until this whole statement ends, so the
    // pointers hold during the fill. Storing the list in a variable first would leave it pointing
    // into a destroyed profile.
    FillMyInventory(Inventory::AvailableAvatars(DataUser::Load()));
}

void ProfilePanels::ShowMyDecks() {
    FillMyInventory(Inventory::AvailableDecks(DataUser::Load()));
}

// The entries point into a profile loaded for the fill alone, so they are drawn before it goes.
void ProfilePanels::FillMyInventory(const std::vector<const ItemStore*>& items) {
    engine::GameObject& list = Find("MyItens");
    // Cleared first, so that changing tabs replaces the entries instead of adding to them.
    GetEngine().DestroyChildren(list);
    for (const ItemStore* item : items) {
        NameEntry(GetEngine().Instantiate(INVENTORY_TEMPLATE, list), *item);
    }
}

// Reads the saved profile, so a change must be saved before this is called. A kind with no
// selected item keeps the picture already shown.
void ProfilePanels::UpdateInvetoryItemsSelected() {
    const User user = DataUser::Load();
    if (const ItemStore* avatar = FirstInUse<Character>(user)) {
        const std::string picture = ItemPicture::Of(*avatar);
        // The avatar appears twice, inside the inventory and on the profile behind it, and both
        // must change together.
        Find("imgInventoryAvatar").SetSprite(picture);
        Find("imgAvatar").SetSprite(picture);
    }
    if (const ItemStore* deck = FirstInUse<CustomDeck>(user)) {
        Find("imgInventoryDeck").SetSprite(ItemPicture::Of(*deck));
    }
}

// The entry clicked now stands for the item put down, so the list keeps its length and order.
void ProfilePanels::BtnInventoryItem(engine::GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    // A name without a readable id ends the click here, before the profile is loaded.
    const std::optional<int> id = ItemPicture::IdAfterHyphen(obj->Name());
    if (!id) {
        return;
    }
    User user = DataUser::Load();
    // The result is the id of the item that was in use until now. With item 3 in use, a click on
    // entry 7 gives 3; the entry is renamed "btnInvetoryItemId-3" with that item's picture, and a
    // second click would ask for 3 again. Without a result nothing is saved and the entry stays as
    // it is.
    const std::optional<int> putDown = Inventory::PutIntoUse(user, *id);
    if (!putDown) {
        return;
    }
    // Saved before UpdateInvetoryItemsSelected, which loads the profile again and would otherwise
    // draw the old choice.
    DataUser::Save(user);
    if (const ItemStore* item = ItemOf(user, *putDown)) {
        NameEntry(*obj, *item);
    }
    UpdateInvetoryItemsSelected();
}

void ProfilePanels::BtnCloseInventory() {
    PlayClick();
    // The entries are not kept while the panel is closed; BtnShowMyInventory builds them again.
    GetEngine().DestroyChildren(Find("MyItens"));
    Find("PanelInventory").SetScale(0);
}

// ----- Change of name ---------------------------------------------------------------------------

void ProfilePanels::BtnChangeName() {
    PlayClick();
    // Set at each opening because a refused attempt leaves its reason in this same text.
    Find("textQuestionChangeName").SetText(Translate::QuestionChangeName());
    Find("textPlaceHolderBox").SetText(Translate::TypeNewName());
    Find("InputFieldNewName").AddInputField().SetText("");
    Find("PanelChangeName").SetScale(1);
}

// A refused name costs nothing and leaves the panel open with the reason.
void ProfilePanels::BtnConfirmChangeName() {
    // NameChange::Apply works on this copy. The refusals return before Save, so whatever happened
    // to the copy is dropped with it.
    User user = DataUser::Load();
    const std::string typed = Find("InputFieldNewName").AddInputField().Text();
    // May be nullptr when no sounds are installed, hence the check before each use.
    SoundEffects* effects = SoundEffects::Current();
    switch (NameChange::Apply(user, typed)) {
        case NameChangeResult::InvalidName:
            Find("textQuestionChangeName").SetText(Translate::InvalidName());
            if (effects != nullptr) {
                effects->NotOk();
            }
            return;
        case NameChangeResult::NotEnoughCoins:
            Find("textQuestionChangeName").SetText(Translate::NotCoinsToChangeName());
            if (effects != nullptr) {
                effects->NotOk();
            }
            return;
        // Only this result leaves the switch and goes on to the save.
        case NameChangeResult::Changed:
            break;
    }
    DataUser::Save(user);
    // Filled after the save, so that the screen reads the new name and balance from the stored
    // profile. The pointer is null until FillLabels has run.
    if (_open != nullptr) {
        _open->Fill(View().CurrentScene);
    }
    // The refill may have closed the panel already through FillLabels; this also closes it when
    // there was no screen to fill.
    Find("PanelChangeName").SetScale(0);
    if (effects != nullptr) {
        effects->Ok();
    }
}

// The profile is not touched, and the typed text may stay in the field because BtnChangeName
// empties it at the next opening.
void ProfilePanels::BtnCancelChangeName() {
    PlayClick();
    Find("PanelChangeName").SetScale(0);
}

}  // namespace truco
