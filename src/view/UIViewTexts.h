#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/Translate.h"

// The fixed texts of the screens: which object shows which catalog entry. The screens' fills
// walk these tables, and their ObjectNames list them for the checks of the scene files.
namespace truco::screen_texts {

struct SceneText {
    std::string_view Object;
    std::string (*Text)();
};

inline constexpr std::array MAIN_MENU = {
    SceneText{"textTitle", &Translate::TitleMainMenu},
    SceneText{"textSubTitle", &Translate::SubTitle},
    SceneText{"textBtnSingle", &Translate::SinglePlayer},
    SceneText{"textBtnStore", &Translate::Store},
    SceneText{"textBtnStatistics", &Translate::Statistics},
    SceneText{"textBtnExit", &Translate::Exit},
    SceneText{"textTitlePanelDailyRewards", &Translate::TitleDailyRewards},
};

// The raises on the main menu's cards, each followed by " !".
inline constexpr std::array MAIN_MENU_CALLS = {
    SceneText{"txtSix", &Translate::Six},
    SceneText{"txtNine", &Translate::Nine},
    SceneText{"txtTwelve", &Translate::Twelve},
};

inline constexpr std::array CONFIGURATION = {
    SceneText{"textTitleGeneral", &Translate::General},
    SceneText{"textTitleScene", &Translate::TitleConfig},
    SceneText{"textLanguage", &Translate::Language},
    SceneText{"textMusic", &Translate::Music},
    SceneText{"textEffects", &Translate::Effects},
    SceneText{"textBtnBack", &Translate::Back},
    SceneText{"textTitleSingleplayer", &Translate::SinglePlayer},
    SceneText{"textTypeDeck", &Translate::Deck},
    SceneText{"LabelDirty", &Translate::Dirty},
    SceneText{"LabelClean", &Translate::Clean},
    SceneText{"textOpponents", &Translate::Opponents},
    SceneText{"LabelClassic", &Translate::Classic},
    SceneText{"LabelExpert", &Translate::Expert},
    SceneText{"textTitleAbout", &Translate::About},
    SceneText{"textVersion", &Translate::Version},
    SceneText{"textDevelopment", &Translate::CreatedBy},
    SceneText{"textNameCreater", &Translate::NameCreater},
};

// The names of the languages in the order of the language index.
inline constexpr std::array LANGUAGE_NAMES = {
    &Translate::English, &Translate::Portuguese, &Translate::Spanish,
    &Translate::French,  &Translate::Italian,    &Translate::German,
};

// Texts of both tables, then those of the single-player table only.
inline constexpr std::array BOTH_TABLES = {
    SceneText{"txtPartnerCards", &Translate::PartnerCards},
    SceneText{"txtTitleTrumpCards", &Translate::ListTrumps},
    SceneText{"textBtnAgree", &Translate::Accept},
    SceneText{"txtBtnAgreeHandEleven", &Translate::Accept},
    SceneText{"textBtnDisagree", &Translate::Run},
    SceneText{"txtBtnDisagreeHandEleve", &Translate::Run},
    SceneText{"textBtnConfirm", &Translate::Play},
    SceneText{"txtBtnMatchLog", &Translate::Log},
    SceneText{"txtBtnSeeTrumps", &Translate::Trumps},
    SceneText{"txtBtnRestart", &Translate::Restart},
    SceneText{"txtBtnMenuEndGame", &Translate::Menu},
    SceneText{"textPartnerTag", &Translate::Partner},
    SceneText{"txtHandValue", &Translate::HandValue},
    SceneText{"txtRoundsWon", &Translate::RoundsWon},
    SceneText{"txtBtnReward", &Translate::Video},
};

inline constexpr std::array SINGLE_TABLE = {
    SceneText{"textPause", &Translate::Pause},
    SceneText{"txtHowToPlay", &Translate::HowToPlay},
    SceneText{"txtBtnResume", &Translate::Resume},
};

}  // namespace truco::screen_texts
