/*
 * Fills the statistics scene from two tables that pair an object's name with the function giving
 * its text. Fill and ObjectNames walk the same tables, so what is written and what is reported as
 * needed cannot drift apart; a new figure takes one row here and one object in the scene. The
 * labels and operations of the inventory and change of name are left to the shared ProfilePanels.
 */
#include "view/StatisticsScreen.h"

#include <string>

#include "engine/GameObject.h"
#include "profile/DataUser.h"
#include "text/Translate.h"
#include "view/ProfilePanels.h"
#include "view/UIView.h"

namespace truco {

namespace {

// Of is a plain function pointer, so the lambdas in the table can capture nothing and must take
// all they show from the user.
struct Figure {
    // A view of a string literal, which lives as long as the program, so ObjectNames can hand it
    // out without a copy.
    std::string_view Object;
    std::string (*Of)(const User& user);
};

// Plain digits without grouping: 12500 gives "12500".
std::string Count(int n) {
    return std::to_string(n);
}

// The figures of both modes, single-player first.
const Figure FIGURES[] = {
    {"textId", [](const User& u) { return "ID: " + Count(u.Id()); }},
    {"textSMSingle", [](const User& u) { return Count(u.AskTrucoSingle()); }},
    {"textSMMulti", [](const User& u) { return Count(u.AskTrucoMultiplayer()); }},
    {"textMatchesSingle", [](const User& u) { return Count(u.MatchesSingle()); }},
    {"textMatchesMulti", [](const User& u) { return Count(u.MatchesMultiplayer()); }},
    {"textGamesSingle", [](const User& u) { return Count(u.GamesSingle()); }},
    {"textGamesMulti", [](const User& u) { return Count(u.GamesMultiplayer()); }},
    {"textWinsSingle", [](const User& u) { return Count(u.WinSingle()); }},
    {"textWinsMulti", [](const User& u) { return Count(u.WinMultiplayer()); }},
    {"textRateSingle", [](const User& u) { return u.RateSuccessfulSingle(); }},
    {"textRateMulti", [](const User& u) { return u.RateSuccessfulMultiplayer(); }},
    {"textTtPointsSingle", [](const User& u) { return Count(u.TotalPointsSingle()); }},
    {"textTtPointsMulti", [](const User& u) { return Count(u.TotalPointsMultiplayer()); }},
    {"textPtsPerMatchSingle", [](const User& u) { return u.PointsPerMatchesSingle(); }},
    {"textPtsPerMatchMulti", [](const User& u) { return u.PointsPerMatchesMultiplayer(); }},
    {"textPtsPerGameSingle", [](const User& u) { return u.PointsPerGamesSingle(); }},
    {"textPtsPerGameMulti", [](const User& u) { return u.PointsPerGamesMultiplayer(); }},
    {"textRankPoints", [](const User& u) { return Count(u.RankPoints()) + " pts"; }},
    {"textTotalGames", [](const User& u) { return Count(u.TotalGames()); }},
};

// Holds the function rather than its text, so the wording is asked for at each fill and not once
// at program start.
struct Label {
    std::string_view Object;
    std::string (*Text)();
};

const Label LABELS[] = {
    {"textTitleScene", &Translate::TitleStatistics},
    {"text01", &Translate::AskTruco},
    {"text02", &Translate::Matches},
    {"text03", &Translate::Games},
    {"text04", &Translate::Wins},
    {"text05", &Translate::Successful},
    {"text06", &Translate::Points},
    {"text07", &Translate::PtsPerMatches},
    {"text08", &Translate::PtsPerGames},
    {"text09", &Translate::PtsRank},
    {"text10", &Translate::TotalGames},
    {"textBtnBack", &Translate::Back},
    {"textHeadSingle", &Translate::SinglePlayer},
    {"textHeadMulti", &Translate::Multiplayer},
};

}  // namespace

bool StatisticsScreen::Shows(int scene) const {
    return scene == UIView::SCENE_STATISTICS;
}

void StatisticsScreen::Fill(int /*scene*/) {
    // One load serves the balances, the figures and the panels, so they all show the same state.
    // Fill also runs again after a change of name and must bear repeating.
    const User user = DataUser::Load();
    View().UpdateCoinsGems(user);
    for (const Figure& figure : FIGURES) {
        // Find throws when the scene lacks the object, which would leave the rest of the screen
        // unfilled.
        Find(figure.Object).SetText(figure.Of(user));
    }
    for (const Label& label : LABELS) {
        Find(label.Object).SetText(label.Text());
    }
    // Handing over this screen is what lets a confirmed change of name call Fill again. It also
    // closes both panels.
    _panels.FillLabels(*this, user);
    View().Table().UpdateAvatarUser();
}

// The panels' names are included because Fill reaches their objects too, through FillLabels.
std::vector<std::string_view> StatisticsScreen::ObjectNames(int scene) const {
    std::vector<std::string_view> names = _panels.ObjectNames(scene);
    for (const Figure& figure : FIGURES) {
        names.push_back(figure.Object);
    }
    for (const Label& label : LABELS) {
        names.push_back(label.Object);
    }
    return names;
}

// The panels' own buttons when one is open, else the profile bar, then back.
std::vector<std::string> StatisticsScreen::FocusOrder(int /*scene*/) const {
    // The "*" takes in the controls not named here, such as the inventory entries, whose names
    // depend on the item. With the inventory open the order is therefore the two tabs, the items,
    // then the close button.
    return {"InputFieldNewName",   "btnConfirmChangeName",
            "btnCancelChangeName", "btnInventoryAvatar",
            "btnInventoryDecks",   "*",
            "btnCloseInventory",   "btnBack"};
}

}  // namespace truco
