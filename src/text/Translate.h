#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "text/SiteAddresses.h"

namespace truco {

// Every text the player reads, in the language the player chose. Each entry is a static
// function named after the entry; its texts live in text/Catalog.h. The catalog keeps no
// language of its own: each lookup asks the installed language provider afresh, so a change
// of language shows at the next lookup.
class Translate {
  public:
    Translate() = delete;

    // Language indices, in the order of the language list and the stored setting: English,
    // Portuguese, Spanish, French, Italian, German.
    static constexpr int LANGUAGE_COUNT = 6;
    static constexpr int ENGLISH = 0;
    static constexpr int PORTUGUESE = 1;

    // Main menu.
    static std::string TitleMainMenu();
    static std::string SubTitle();
    static std::string SinglePlayer();
    static std::string Store();
    static std::string Statistics();
    static std::string Exit();
    static std::string TitleDailyRewards();

    // Configuration screen.
    static std::string TitleConfig();
    static std::string General();
    static std::string Language();
    static std::string Music();
    static std::string Effects();
    static std::string Deck();
    static std::string Dirty();
    static std::string Clean();
    // The choice of computer opponents: the classic ones or the expert (the rank's name).
    static std::string Opponents();
    static std::string Classic();
    static std::string About();
    static std::string Version();
    static std::string CreatedBy();
    static std::string NameCreater();
    static std::string Back();

    // Game table.
    static std::string PartnerCards();
    static std::string ListTrumps();
    static std::string Pause();
    static std::string Match();
    static std::string Round();
    static std::string Elapsed();
    static std::string Waiting();
    static std::string BoxGiveUp();

    // Messages of rule and screen failures.
    static std::string MsgEx04();
    static std::string MsgEx05();
    static std::string MsgEx06();
    static std::string MsgEx07();
    static std::string MsgEx08();
    static std::string MsgEx09();
    static std::string MsgEx10();
    static std::string MsgEx11();
    static std::string MsgEx17();

    // Statistics, profile, achievements and leaderboards.
    static std::string TitleStatistics();
    static std::string AskTruco();
    static std::string Matches();
    static std::string Games();
    static std::string Wins();
    static std::string Successful();
    static std::string Points();
    static std::string PtsPerMatches();
    static std::string PtsPerGames();
    static std::string PtsRank();
    static std::string TotalGames();
    static std::string Inventory();
    static std::string CurrentItems();
    static std::string CurrentName();
    static std::string NewName();
    static std::string QuestionChangeName();
    static std::string TypeNewName();
    static std::string InvalidName();
    static std::string NotCoinsToChangeName();
    static std::string TitleAchievements();
    static std::string Trophies();
    static std::string Medals();
    static std::string Beginner();
    static std::string Amateur();
    static std::string Expert();
    static std::string TitleLeaderboards();
    static std::string MsgConnectGPG();
    static std::string Congratulations();

    // Store and daily rewards.
    static std::string TitleStore();
    static std::string Gems();
    static std::string Day();

    // Multiplayer lobby.
    static std::string GiveUp();
    static std::string CreatePrivateRoom();
    static std::string CreatePublicRoom();
    static std::string JoinPrivateRoom();
    static std::string QuestionJoinPublicRoom();
    static std::string QuestionCreatePublicRoom();
    static std::string Room();
    static std::string Password();
    static std::string ListOfPlayer();
    static std::string TypeRoom();
    static std::string TypePassword();

    // Language names, in the order of the language index.
    static std::string English();
    static std::string Portuguese();
    static std::string Spanish();
    static std::string French();
    static std::string Italian();
    static std::string German();

    // Calls, answers and teams.
    static std::string Accept();
    static std::string Run();
    static std::string Six();
    static std::string Nine();
    static std::string Twelve();
    static std::string TeamBlue();
    static std::string TeamRed();
    static std::string Draw();
    static std::string TeamBlueAnalysing();
    static std::string TeamRedAnalysing();
    static std::string TeamAnswering();

    // Status-line phrases; a leading blank joins them behind a name.
    static std::string Msg00();
    static std::string Msg01();
    static std::string Msg02();
    static std::string Msg05();
    static std::string Msg08();
    static std::string Msg09();
    static std::string Msg10();
    static std::string Msg11();
    static std::string Msg12();

    // Lobby failures.
    static std::string MsgErrorPasswordLessThree();
    static std::string MsgErrorRoomPasswordEmpty();
    static std::string NotBlueCoinsEnough();

    // Online play messages.
    static std::string MsgFBStartMatch();
    static std::string MsgFBLoginCancel();
    static std::string MsgFBLoginFail();
    static std::string MsgFBLoginOk();
    static std::string MsgFBExistRoom();
    static std::string MsgFBFailRoom();
    static std::string MsgFBNoMoreRoom();
    static std::string MsgFBFaultJoinPrivate();
    static std::string MsgFBSuccessJoin();
    static std::string MsgFBFailRoomFull();
    static std::string MsgFBFailPassword();
    static std::string MsgFBRoomNotFound();
    static std::string MsgFBExSendCards();
    static std::string MsgFBExNotReceiveCards();
    static std::string MsgFBWaitingPlayer();
    static std::string MsgFBTimeOut();
    // The lobby cannot reach the game server and keeps trying.
    static std::string MsgFBNoServer();
    // The heading of the multiplayer column of the statistics.
    static std::string Multiplayer();
    // A leaderboard whose copies hold nobody with a score on it.
    static std::string MsgLeaderboardEmpty();

    // The table: whose turn, the partner's tag and the labels of its buttons.
    static std::string YourTurn();
    static std::string Partner();
    static std::string Trumps();
    static std::string Play();
    static std::string Log();
    static std::string Restart();
    static std::string Menu();
    // The captions of the hand's value and of the marks of the rounds won, and the button
    // that ends a pause.
    static std::string HandValue();
    static std::string RoundsWon();
    static std::string Resume();
    // The word on the end panel's button that plays a rewarded video.
    static std::string Video();

    // A profile in trouble: a file that cannot be read and the new profile in its place, and
    // a profile that cannot be saved.
    static std::string ProfileDamaged();
    static std::string NewProfile();
    static std::string ProfileNotSaved();

    // The page about the game and the home page: Portuguese for Portuguese, English otherwise.
    static std::string SiteTruco();
    static std::string SiteIndex();

    // The rules of the game, lines separated by a line feed.
    static std::string HowToPlay();

    // A random answer to a call: one of three when accepting, one of four when refusing.
    static std::string AgreeChallenge();
    static std::string DisagreeChallenge();

    // The name of a match state; takes the match status enum without this layer depending on
    // the rules. A value outside 0-12 gives a fixed error text.
    template <typename E>
    requires std::is_enum_v<E>
    static std::string Status(E status) { return StatusText(static_cast<int>(status)); }
    static std::string StatusText(int status);

    // The text of the entry with the given name, for data files that name their texts; every
    // entry without an argument is known (all but Status). std::nullopt for an unknown name.
    static std::optional<std::string> ByName(std::string_view entryName);
    static const std::vector<std::string_view>& EntryNames();

    // Wiring, done at start-up; lookups may come from any thread, and replacing the wiring
    // while they run is safe. The provider gives the current language index (English until
    // one is installed; an index outside 0-5 reads as English). The picker returns a variant
    // in [0, count); until one is installed, a private generator picks. An empty function
    // puts the default back.
    static void SetLanguageProvider(std::function<int()> provider);
    static int CurrentLanguage();
    static void SetVariantPicker(std::function<int(int count)> picker);
    static void SetSiteAddresses(SiteAddresses addresses);
};

}  // namespace truco
