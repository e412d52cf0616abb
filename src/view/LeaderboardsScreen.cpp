/*
 * Drives the leaderboards as a cycle between an emptied list and a drawn one. Choosing a tab
 * clears the list, marks the tab and starts the hourglass; when its turn ends,
 * PanelLeaderboardIsEmpty draws the marked board from the copies in _usersData or explains why
 * there are none. FirstFillLeaderboard takes in copies from outside and draws the general board at
 * once if the list is still empty. The chosen tab has no field of its own: the disabled tab button
 * is the record of it.
 */
#include "view/LeaderboardsScreen.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "online/FirebaseGame.h"
#include "profile/DataUser.h"
#include "text/Translate.h"
#include "view/ProfilePanels.h"
#include "view/ScreenOperations.h"
#include "view/TableScreen.h"
#include "view/UIView.h"

namespace truco {

namespace {

using Board = LeaderboardRanking::Board;

constexpr const char* ROW_TEMPLATE = "LeaderboardRow";
constexpr const char* HOURGLASS = "imgHourGlassEvent";
// The fields of an entry, each named with the record's id appended.
constexpr const char* ROW_FIELDS[] = {"textPosition", "ImgBackPosition", "imgAvatarLd",
                                      "textName",     "textWins",        "textGames"};

}  // namespace

bool LeaderboardsScreen::Shows(int scene) const {
    return scene == UIView::SCENE_LEADERBOARDS;
}

// Every visit reads the copies afresh.
void LeaderboardsScreen::SceneChanged() {
    _usersData.clear();
}

void LeaderboardsScreen::Fill(int /*scene*/) {
    const User user = DataUser::Load();
    View().UpdateCoinsGems(user);
    Find("textTitleScene").SetText(Translate::TitleLeaderboards());
    Find("textBtnBack").SetText(Translate::Back());
    Find("textBtnGeneral").SetText(Translate::PtsRank());
    Find("textBtnSingle").SetText(Translate::SinglePlayer());
    Find("textBtnMulti").SetText(Translate::Multiplayer());
    _panels.FillLabels(*this, user);
    View().Table().UpdateAvatarUser();
    // If Fill runs again over a drawn board, the entries and the player's chosen tab are left
    // alone.
    if (Find("Content").ChildCount() == 0) {
        ChooseTab(Board::General);
    }
}

void LeaderboardsScreen::RegisterOperations(ScreenOperations& operations) {
    operations.Add("BtnTabGeneral", *this, &LeaderboardsScreen::BtnTabGeneral);
    operations.Add("BtnTabSingle", *this, &LeaderboardsScreen::BtnTabSingle);
    operations.Add("BtnTabMulti", *this, &LeaderboardsScreen::BtnTabMulti);
}

std::vector<std::string_view> LeaderboardsScreen::ObjectNames(int scene) const {
    std::vector<std::string_view> names = _panels.ObjectNames(scene);
    names.insert(names.end(), {"textTitleScene", "textBtnBack", "textBtnGeneral", "textBtnSingle",
                               "textBtnMulti", "btnAbaGeneral", "btnAbaSingle", "btnAbaMulti",
                               "Content", HOURGLASS, "textLeaderboardMessage"});
    return names;
}

// The three boards' tabs, the rest row by row, then back.
std::vector<std::string> LeaderboardsScreen::FocusOrder(int /*scene*/) const {
    return {"btnConfirmConnect",
            "btnCloseConnect",
            "InputFieldNewName",
            "btnConfirmChangeName",
            "btnCancelChangeName",
            "btnInventoryAvatar",
            "btnInventoryDecks",
            "btnAbaGeneral",
            "btnAbaSingle",
            "btnAbaMulti",
            "*",
            "btnCloseInventory",
            "btnBack"};
}

void LeaderboardsScreen::FirstFillLeaderboard(const std::vector<UserFirebase>& usersData) {
    // The copies are stored even when a board is already on show, so the next tab change uses the
    // new ones and nothing is redrawn under the player.
    _usersData = usersData;
    if (Find("Content").ChildCount() == 0) {
        FillBoard(_usersData, Board::General);
        Find(HOURGLASS).Play("HourglassEvent_OFF");
    }
}

// ----- Tabs -------------------------------------------------------------------------------------

void LeaderboardsScreen::BtnTabGeneral() {
    ChooseTab(Board::General);
}

void LeaderboardsScreen::BtnTabSingle() {
    ChooseTab(Board::Single);
}

void LeaderboardsScreen::BtnTabMulti() {
    ChooseTab(Board::Multi);
}

// No entry is drawn here. The list stays empty while the hourglass turns, and that emptiness is
// what lets PanelLeaderboardIsEmpty fill it afterwards.
void LeaderboardsScreen::ChooseTab(Board board) {
    DestroyPanelPlayer();
    MarkTab(board);
    ShowMessage("");
    Find(HOURGLASS).Play("HourglassEvent");
}

// The chosen tab is the one button that cannot be pressed. MarkedTab relies on this, so disabling
// a tab for another reason would change which board is drawn.
void LeaderboardsScreen::MarkTab(Board board) {
    Find("btnAbaGeneral").AddButton().interactable = board != Board::General;
    Find("btnAbaSingle").AddButton().interactable = board != Board::Single;
    Find("btnAbaMulti").AddButton().interactable = board != Board::Multi;
}

// Reads back what MarkTab wrote. General is the answer when neither of the other two is disabled,
// which also covers tabs that have not been marked yet.
Board LeaderboardsScreen::MarkedTab() const {
    if (!Find("btnAbaSingle").AddButton().interactable) {
        return Board::Single;
    }
    if (!Find("btnAbaMulti").AddButton().interactable) {
        return Board::Multi;
    }
    return Board::General;
}

void LeaderboardsScreen::DestroyPanelPlayer() {
    GetEngine().DestroyChildren(Find("Content"));
}

void LeaderboardsScreen::ShowMessage(const std::string& text) {
    Find("textLeaderboardMessage").SetText(text);
}

// Without copies the hourglass stops and the board says why: the server cannot be reached (no
// session, or its last read failed), or nobody has a score yet.
void LeaderboardsScreen::PanelLeaderboardIsEmpty() {
    // The turn may end after the player has left the scene or after arriving copies have filled
    // the list; in both cases there is nothing left to do.
    if (View().CurrentScene != UIView::SCENE_LEADERBOARDS || Find("Content").ChildCount() > 0) {
        return;
    }
    // With copies this draws the board; without them it only sets the list's height, and the lines
    // below choose the message.
    FillBoard(_usersData, MarkedTab());
    Find(HOURGLASS).Play("HourglassEvent_OFF");
    // When copies exist but nobody has a score, FillBoard has already put up its own message, so
    // only missing copies go further.
    if (!_usersData.empty()) {
        return;
    }
    const FirebaseGame* session = View().OnlineSession();
    const bool unreachable = session == nullptr || !session->Started ||
                             session->ReceiveUsersDataCom.load() == StatusCom::Fail;
    ShowMessage(unreachable ? Translate::MsgFBNoServer() : Translate::MsgLeaderboardEmpty());
}

// ----- The board --------------------------------------------------------------------------------

void LeaderboardsScreen::FillBoard(const std::vector<UserFirebase>& usersData, Board board) {
    engine::GameObject& content = Find("Content");
    // Without copies the list keeps the height of one entry and gains no children, so a later call
    // can still fill it.
    content.rect.size.y = LeaderboardRanking::ENTRY_HEIGHT;
    if (usersData.empty()) {
        return;
    }
    const User user = DataUser::Load();
    const std::vector<UserFirebase> ranked = LeaderboardRanking::Ranked(usersData, board);
    content.rect.size.y = LeaderboardRanking::ContentHeight(ranked.size());
    ShowMessage(ranked.empty() ? Translate::MsgLeaderboardEmpty() : "");
    const std::string kind = LeaderboardRanking::NameOf(board);
    int position = 0;
    for (const UserFirebase& record : ranked) {
        // ContentHeight stops at the same limit, so height and entries agree: with 250 records the
        // loop ends at position 101, after 100 entries.
        if (++position > LeaderboardRanking::MAX_ENTRIES) {
            break;
        }
        const std::string id = std::to_string(record.id);
        engine::GameObject& entry = GetEngine().Instantiate(ROW_TEMPLATE, content);
        // The id keeps entries apart: record 12 on the general board adds "General12" to the
        // entry's name, and its "textName" becomes "textName12".
        entry.SetName(entry.Name() + kind + id);
        for (const char* field : ROW_FIELDS) {
            if (engine::GameObject* part = entry.FindChild(field)) {
                part->SetName(field + id);
            }
        }
        // The player's own entry is recognised by id, because a name need not belong to one player
        // alone.
        entry.AddImage().color = record.id == user.Id() ? LeaderboardRanking::OwnTint()
                                                        : LeaderboardRanking::Tint(board);
        // The lookups from here on use the new names, so they must follow the renaming, and the
        // row template has to hold all these fields.
        engine::GameObject& number = *entry.FindChild("textPosition" + id);
        engine::GameObject& back = *entry.FindChild("ImgBackPosition" + id);
        if (position <= 3) {
            // The trophy stands in for the number, so the text is emptied.
            number.SetText("");
            back.SetSprite("Others/trophy");
            back.AddImage().color = LeaderboardRanking::PodiumTint(position);
        } else {
            number.SetText(TableScreen::AdjustNumber(position));
        }
        entry.FindChild("imgAvatarLd" + id)->SetSprite("Characters/" + record.avatar);
        entry.FindChild("textName" + id)->SetText(record.name);
        entry.FindChild("textWins" + id)->SetText(LeaderboardRanking::ScoreText(record, board));
        entry.FindChild("textGames" + id)->SetText(LeaderboardRanking::GamesText(record, board));
    }
}

}  // namespace truco
