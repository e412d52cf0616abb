// The table's status line, scores, badges and panels, the announcements of trophies and medals
// and the table's side of advertising.
#include <string>

#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/DateTimeExtension.h"
#include "model/GameException.h"
#include "model/Stake.h"
#include "model/Truco.h"
#include "profile/Achievement.h"
#include "profile/DataUser.h"
#include "profile/User.h"
#include "text/Translate.h"
#include "view/Adverts.h"
#include "view/SoundEffects.h"
#include "view/TableColors.h"
#include "view/UIView.h"

namespace truco {

namespace {

SoundEffects* Sfx() {
    return SoundEffects::Current();
}

// Narrower than the spacing of the hand. The log's three places in a row are -56, 0 and 56.
constexpr float LOG_CARD_SPACING = 56;

// Compares the numeric values of the statuses, so it depends on their order in the enumeration.
// Moving a status into or out of the stretch from Waiting to Answering changes which ones get a
// line.
bool IsPlayState(Status status) {
    const int value = static_cast<int>(status);
    return value >= static_cast<int>(Status::Waiting) &&
           value <= static_cast<int>(Status::Answering);
}

}  // namespace

// Pads a single digit to two places: 7 becomes 07, while 12 stays 12.
std::string TableScreen::AdjustNumber(int n) {
    return (n <= 9 ? "0" : "") + std::to_string(n);
}

// Takes a seat, but callers also use it for teams, passing 2 for Blue and 1 for Red. Seat 0 has a
// colour of its own, so a line about the Blue team must pass 2. Other numbers keep the present
// colour.
void TableScreen::ChangeColorTextInfo(int who) {
    engine::TextPart& info = Find("textInfo").AddText();
    switch (who) {
        case 0:
            info.color = TEXT_LOCAL;
            break;
        case 2:
            info.color = TEXT_BLUE;
            break;
        case 1:
        case 3:
            info.color = TEXT_RED;
            break;
        default:
            break;
    }
}

void TableScreen::UpdatePanelStatusGame(Truco& game, GameClock::TimePoint startTime) {
    // The line must be written before the plate is sized, since the plate's scale depends on
    // whether the new text is empty.
    UpdateStatusLine(game, startTime);
    // The line's plate is there only under a text, so an empty line leaves the felt bare.
    Find("imgBackInfo").SetScale(Find("textInfo").AddText().value.empty() ? 0.0f : 1.0f);
}

void TableScreen::UpdateStatusLine(Truco& game, GameClock::TimePoint startTime) {
    Find("textMatch").SetText(Translate::Match() + ": " + AdjustNumber(game.Matches()));
    Find("textRound").SetText(Translate::Round() + ": " + AdjustNumber(game.CurrentRound));
    engine::TextPart& info = Find("textInfo").AddText();
    // White is the starting colour for each update, so a team colour from the previous status
    // doesn't linger. The text isn't cleared, and a path that sets none keeps the last one.
    info.color = engine::Color::White();
    // At the end of the match this label is no longer rewritten, so the elapsed time stops at the
    // last value shown.
    if (game.Status != Status::EndGame) {
        Find("textModeStatus")
            .SetText(Translate::Elapsed() + ": " + DateTimeExtension::ElapsedTime(startTime) +
                     "\t\tStatus: " + Translate::Status(game.Status));
    }
    if ((game.Mode != GameMode::Single && game.Mode != GameMode::Multiplayer) ||
        !IsPlayState(game.Status)) {
        return;
    }
    // Players are stored by seat on this screen, so online positions go through SeatOf first. A
    // seat out of range gives an empty name instead of reading past the list.
    const auto nameOfSeat = [&game](int seat) -> std::string {
        if (seat < 0 || seat >= static_cast<int>(game.Players.size())) {
            return {};
        }
        return game.Players[static_cast<std::size_t>(seat)]->Name;
    };
    const bool online = game.Mode == GameMode::Multiplayer;
    switch (game.Status) {
        case Status::Waiting:
            info.value =
                Translate::Match() + " " + AdjustNumber(game.Matches()) + Translate::Msg09();
            break;
        case Status::Shuffling:
            UpdateValueHand(game);
            // Online and single-player matches ask different methods for the seat. In
            // single-player the one who shuffles also deals, which is why WhoShuffle returns under
            // Distributing.
            info.value = nameOfSeat(online ? game.WhoShufflesMulti() : game.WhoShuffle()) +
                         Translate::Msg00();
            break;
        case Status::Cutting:
            info.value =
                nameOfSeat(online ? game.WhoCutsMulti() : game.WhoCuts()) + Translate::Msg01();
            break;
        case Status::Distributing:
            info.value = nameOfSeat(online ? game.WhoDistributesMulti() : game.WhoShuffle()) +
                         Translate::Msg02();
            break;
        case Status::Analysing:
            if (game.TeamBlue() == Truco::HAND_ELEVEN_SCORE) {
                info.value = Translate::TeamBlueAnalysing();
                ChangeColorTextInfo(2);
            } else if (game.TeamRed() == Truco::HAND_ELEVEN_SCORE) {
                info.value = Translate::TeamRedAnalysing();
                ChangeColorTextInfo(1);
            } else {
                // With neither team at the score for the hand of eleven there is nothing to
                // announce. The empty text also takes the plate away.
                info.value.clear();
            }
            break;
        case Status::StartingRound:
            info.value = Translate::Msg05();
            break;
        case Status::Playing: {
            UpdateValueHand(game);
            // CurrentRound counts from one and the list from zero, so trick 2 is read at index 1.
            // When the trick isn't in the list, the line keeps its earlier text.
            if (game.Rounds.empty() || game.CurrentRound < 1 ||
                game.CurrentRound > static_cast<int>(game.Rounds.size())) {
                break;
            }
            Round& round = game.Rounds[static_cast<std::size_t>(game.CurrentRound - 1)];
            if (round.Status == Status::Finish) {
                const int winner = round.Winner();
                // NO_WINNER is not a position, so it has to be sorted out before SeatOf is asked.
                if (winner == Round::NO_WINNER) {
                    info.value = Translate::Draw();
                } else {
                    const int seat = SeatOf(game, winner);
                    info.value = nameOfSeat(seat) + Translate::Msg08();
                    // The person's trick is the Blue team's: its line takes the team colour.
                    ChangeColorTextInfo(seat == 0 ? 2 : seat);
                }
            } else {
                // Seat 0 means it is the person's turn, which gets its own words and colour. The
                // others are named and stay white.
                const int seat = SeatOf(game, round.CurrentPlayer);
                if (seat == 0) {
                    info.value = Translate::YourTurn();
                    ChangeColorTextInfo(0);
                } else {
                    info.value = Translate::Waiting() + " " + nameOfSeat(seat);
                }
            }
            break;
        }
        case Status::Paused:
            info.value = Translate::Msg10() + nameOfSeat(0) + ".";
            break;
        case Status::EndGame:
            if (game.TeamBlue() > game.TeamRed()) {
                info.value = Translate::TeamBlue() + Translate::Msg11();
                ChangeColorTextInfo(2);
            } else {
                info.value = Translate::TeamRed() + Translate::Msg11();
                ChangeColorTextInfo(1);
            }
            break;
        case Status::Answering: {
            UpdateValueHand(game);
            // RoundInPlay is asked only after this test; without such a trick, the value of the
            // hand is refreshed and the line stays.
            if (!game.HasRoundInPlay()) {
                break;
            }
            const int seat = SeatOf(game, game.RoundInPlay().WhoAnswer);
            info.value = nameOfSeat(seat) + Translate::TeamAnswering();
            ChangeColorTextInfo(seat);
            break;
        }
        default:
            break;
    }
}

void TableScreen::UpdateValueHand(const Truco& game) {
    engine::GameObject& value = Find("txtValueOfHand");
    value.SetText("+" + std::to_string(game.ValueMatch));
    // White marks a hand still at its dealt value, and yellow one that has been raised.
    value.AddText().color =
        game.ValueMatch == Stake::DEALT ? engine::Color::White() : engine::Color::Yellow();
}

void TableScreen::UpdateTimer(int valueTimer, int timeStart) {
    Find("PanelTimer").SetScale(1);
    Find("textTimer").SetText(AdjustNumber(valueTimer));
    // The ring fills as time runs out: starting from 10 with 7 left, it is (10 - 7) / 10, or 0.3
    // full, and at 0 left it is full. A start of 0 counts as full and avoids dividing by zero.
    Find("imgTimer").AddImage().fillAmount =
        timeStart == 0 ? 1.0f
                       : static_cast<float>(timeStart - valueTimer) / static_cast<float>(timeStart);
}

void TableScreen::HideTimer() {
    Find("PanelTimer").SetScale(0);
}

// ----- Scores ---------------------------------------------------------------------------------

void TableScreen::UpdateScoreTeams(const Truco& game) {
    Find("textScoreTeams")
        .SetText(std::to_string(game.TeamBlue()) + " x " + std::to_string(game.TeamRed()));
}

void TableScreen::ClearScoreTeams() {
    ClearRoundScore();
    Find("textScoreTeams").SetText("0 x 0");
}

// Empties the marks of both teams for all tricks of a hand. The widget numbers start at zero, so
// the first trick has mark 0.
void TableScreen::ClearRoundScore() {
    for (int trick = 0; trick < Truco::MAX_ROUNDS; ++trick) {
        Find("imgRoundBlue" + std::to_string(trick)).AddImage().color = MARK_EMPTY;
        Find("imgRoundRed" + std::to_string(trick)).AddImage().color = MARK_EMPTY;
    }
}

void TableScreen::UpdateRoundScore(Truco& game) {
    // Trick 1 belongs to mark 0. A trick outside the list or beyond the marks on the screen is
    // ignored.
    const int i = game.CurrentRound - 1;
    if (i < 0 || i >= static_cast<int>(game.Rounds.size()) || i >= Truco::MAX_ROUNDS) {
        return;
    }
    const int winner = game.Rounds[static_cast<std::size_t>(i)].Winner();
    engine::ImagePart& blue = Find("imgRoundBlue" + std::to_string(i)).AddImage();
    engine::ImagePart& red = Find("imgRoundRed" + std::to_string(i)).AddImage();
    // A drawn trick lights both marks, so it counts visibly for each team.
    if (winner == Round::NO_WINNER) {
        blue.color = TEAM_BLUE;
        red.color = TEAM_RED;
        return;
    }
    if (winner < 0 || winner >= Truco::PLAYERS) {
        return;
    }
    // Partners sit at positions of the same parity. Online, Blue is the pair of the local person:
    // with position 1 here, a win by position 3 is Blue's. In other modes Blue has the even
    // positions, so a win by 2 is Blue's.
    const bool blueTeam = game.Mode == GameMode::Multiplayer
                              ? winner % 2 == game.MyPositionMulti() % 2
                              : winner % 2 == 0;
    if (blueTeam) {
        blue.color = TEAM_BLUE;
    } else {
        red.color = TEAM_RED;
    }
}

// Reads a team number: 0 for no winner yet, 1 for Blue and 2 for Red. The overload below takes a
// seat instead, where 1 means Red, so the two numberings must not be mixed.
void TableScreen::IndicateWhoWonTheHand(Truco& game) {
    switch (game.WhoTeamWinsCurrentHand()) {
        case 0:
            break;
        case 1:
            Find("imgBackValueOfHand").AddImage().color = TEAM_BLUE;
            break;
        case 2:
            Find("imgBackValueOfHand").AddImage().color = TEAM_RED;
            break;
        default:
            throw GameException("Fail to find who team wins.");
    }
}

void TableScreen::IndicateWhoWonTheHand(int who) {
    if (who < 0 || who >= Truco::PLAYERS) {
        throw GameException("Fail to find who team wins.");
    }
    // Even seats are the Blue pair and odd ones the Red pair, so 0 and 2 give the same colour.
    Find("imgBackValueOfHand").AddImage().color = who % 2 == 0 ? TEAM_BLUE : TEAM_RED;
}

// Clears away what belongs to the hand just played, then shows its result. A winningPair of 0
// means nobody won: the clearing is done, but the colour and the score are left alone.
void TableScreen::ShowHandOver(const Truco& game, int winningPair) {
    HideBallon();
    DisableAllBtnPlayer();
    HideWhoMustPlay();
    HideHourglass();
    if (winningPair != 0) {
        // Seat 0 stands for Blue, seat 1 for Red.
        IndicateWhoWonTheHand(winningPair == 1 ? 0 : 1);
        UpdateScoreTeams(game);
    }
}

void TableScreen::ClearWhoWonTheHand() {
    Find("imgBackValueOfHand").AddImage().color = GRAY;
}

// ----- Badges -----------------------------------------------------------------------------------

void TableScreen::ShowHandEleven(const Truco& game) {
    const int blue = game.TeamBlue();
    const int red = game.TeamRed();
    constexpr int ELEVEN = Truco::HAND_ELEVEN_SCORE;
    engine::GameObject& badge = Find("imgHandEleven");
    if (blue == ELEVEN && red <= ELEVEN - 1) {
        badge.AddImage().color = TEAM_BLUE;
    } else if (red == ELEVEN && blue <= ELEVEN - 1) {
        badge.AddImage().color = TEAM_RED;
    } else if (blue == ELEVEN && red == ELEVEN) {
        badge.AddImage().color = GRAY;
    } else {
        // Hiding also puts the colour back to grey, so no team colour is left for the next time.
        HideHandEleven();
        return;
    }
    badge.SetScale(1);
}

void TableScreen::HideHandEleven() {
    engine::GameObject& badge = Find("imgHandEleven");
    badge.SetScale(0);
    badge.AddImage().color = GRAY;
}

void TableScreen::ShowSkullTwelve(const Truco& game) {
    const int blue = game.TeamBlue();
    const int red = game.TeamRed();
    const int value = game.ValueMatch;
    // A hand of eleven has its own badge, so the skull is left out there. Returning doesn't take
    // down one already shown; HideSkullTwelve does that.
    if (blue == Truco::HAND_ELEVEN_SCORE || red == Truco::HAND_ELEVEN_SCORE) {
        return;
    }
    // Shown when the match must end with this hand. Either the hand alone is worth the winning
    // score, or both teams would reach it: with 12 to win and a value of 3, 9 x 10 qualifies (12
    // and 13) but 8 x 10 does not (11).
    const bool decides =
        value == Truco::WINNING_SCORE ||
        (value >= 2 && blue + value >= Truco::WINNING_SCORE && red + value >= Truco::WINNING_SCORE);
    if (!decides) {
        return;
    }
    Find("imgEndByTwelve").SetScale(1);
    if (Sfx()) {
        Sfx()->LaughSkull();
    }
}

void TableScreen::HideSkullTwelve() {
    Find("imgEndByTwelve").SetScale(0);
}

// ----- Trumps
// -------------------------------------------------------------------------------------

void TableScreen::UpdatePanelTrumpCards(const Truco& game) {
    const int order = TrumpOrder(game);
    Find("imgZap").SetSprite(CardFaceSprite(Suit::Clubs, order));
    Find("imgEscopeta").SetSprite(CardFaceSprite(Suit::Hearts, order));
    Find("imgEspadilha").SetSprite(CardFaceSprite(Suit::Spades, order));
    Find("imgPicaFumo").SetSprite(CardFaceSprite(Suit::Diamonds, order));
    Find("btnSeeTrumps").AddButton().interactable = true;
}

void TableScreen::BtnShowTrumpCards() {
    ShowPanelTrumpCards();
}
void TableScreen::ShowPanelTrumpCards() {
    Find("TrumpCards").SetScale(1);
}
void TableScreen::BtnHideTrumpCards() {
    HidePanelTrumpCards();
}
void TableScreen::HidePanelTrumpCards() {
    Find("TrumpCards").SetScale(0);
}

// Closes the panel as well as disabling its button, so trumps from an earlier turned card don't
// stay in view.
void TableScreen::DisablePanelTrumpCards() {
    HidePanelTrumpCards();
    Find("btnSeeTrumps").AddButton().interactable = false;
}

// ----- End of the match
// ---------------------------------------------------------------------------

void TableScreen::ShowPanelEndGame(const Truco& game) {
    engine::GameObject& title = Find("textTitleEndGame");
    title.AddText().color = engine::Color::White();
    engine::ImagePart& back = Find("imgBackEndGame").AddImage();
    // Compares the two scores rather than testing for a winning score, so equal scores have a
    // title too.
    if (game.TeamBlue() > game.TeamRed()) {
        title.SetText(Translate::TeamBlue() + Translate::Msg12());
        back.color = TEAM_BLUE;
    } else if (game.TeamRed() > game.TeamBlue()) {
        title.SetText(Translate::TeamRed() + Translate::Msg12());
        back.color = TEAM_RED;
    } else {
        title.SetText(Translate::Draw());
        back.color = engine::Color::Black();
    }
    if (Adverts* adverts = AdvertsOfScene(); adverts != nullptr && adverts->FullScreenShown()) {
        // With a full-screen advert up, the panel waits until it has gone; the title and colour
        // are already set. The callback holds this screen, which must still exist when it runs,
        // and it looks the panel up at that moment.
        adverts->AfterFullScreen([this] { Find("PanelEndGame").SetScale(1); });
        return;
    }
    Find("PanelEndGame").SetScale(1);
}

void TableScreen::BtnOkPanelEndGame(engine::GameObject* obj) {
    if (Sfx()) {
        Sfx()->Click();
    }
    // The scoreboard closes even if no game is found. The next hand starts only from Waiting, so a
    // press in another status just closes it.
    Find("Scoreboard").SetScale(0);
    Truco* game = GameOf(obj);
    if (game != nullptr && game->Status == Status::Waiting) {
        game->NextHand();
    }
}

void TableScreen::BtnRestartSingleGame(engine::GameObject* obj) {
    Truco* game = GameOf(obj);
    if (game == nullptr) {
        return;
    }
    // Has to be read before the restart, which replaces the status.
    const bool ended = game->Status == Status::EndGame;
    HideWinEffect();
    game->RestartSingle();
    // These steps read the game after RestartSingle, so the score and the hand on screen are those
    // of the new match. The trump button stays off until a turned card enables it again.
    UpdateScoreTeams(*game);
    ShowHandPlayer(*game);
    DisablePanelTrumpCards();
    HideHandEleven();
    Find("PanelEndGame").SetScale(0);
    // The restart puts the match back to Starting itself; what was earned on the end panel (a
    // rewarded video) is in the stored profile.
    if (ended) {
        UpdateCoinsGems(DataUser::Load());
    }
}

// ----- Pause, match log, failures
// -------------------------------------------------------------------

void TableScreen::ShowPanelPause() {
    // The banner goes with the pause panel: HidePanelPause takes it down again. A scene without
    // adverts still gets its panel.
    if (Adverts* adverts = AdvertsOfScene()) {
        adverts->ShowBannerAd();
    }
    Find("PanelPause").SetScale(1);
}

void TableScreen::HidePanelPause() {
    if (Adverts* adverts = AdvertsOfScene()) {
        adverts->HideBannerAd();
    }
    Find("PanelPause").SetScale(0);
}

void TableScreen::BtnShowPanelMatchLog() {
    Find("PanelMatchLog").SetScale(1);
}
void TableScreen::BtnHidePanelMatchLog() {
    Find("PanelMatchLog").SetScale(0);
}

void TableScreen::DisableBtnShowMatchLog(const Truco& game) {
    // Hand 1 has no earlier hand to look back on. This method only turns the button off; other
    // hands leave it as it is.
    if (game.Matches() == 1) {
        Find("btnShowScoreboard").AddButton().interactable = false;
    }
}

void TableScreen::DestroyCardsLog() {
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        GetEngine().DestroyChildren(Find("PanelHandP" + std::to_string(seat)));
    }
}

// Adds the cards of the trick in play to each seat's row. Apart from the first trick, which clears
// the rows, nothing is removed, so call it once per trick or later cards are laid down twice.
void TableScreen::UpdatePanelMatchLog(const Truco& game) {
    Find("txtTitleMatchLog").SetText("HAND " + AdjustNumber(game.Matches()));
    if (game.CurrentRound == 1) {
        DestroyCardsLog();
    }
    if (!game.HasRoundInPlay()) {
        return;
    }
    const Round& round = game.RoundInPlay();
    for (const Card& card : round.Cards()) {
        const int seat = SeatOf(game, card.Owner);
        // A card whose owner has no seat on the table is skipped, because there is no row to put
        // it in.
        if (seat < 0 || seat >= Truco::PLAYERS) {
            continue;
        }
        engine::GameObject& copy =
            GetEngine().Instantiate("CardLog", Find("PanelHandP" + std::to_string(seat)));
        // The name tells hand, trick and seat: hand 4, trick 2, seat 3 gives H4R2P3.
        copy.SetName("H" + std::to_string(game.Matches()) + "R" + std::to_string(round.Number()) +
                     "P" + std::to_string(seat));
        // A card played face down stays face down in the log.
        copy.SetSprite(card.Hidden ? CardBackSprite() : CardFaceSprite(card));
        // One card per trick in each seat's row of the log.
        copy.SetPosition(
            RowPosition(static_cast<std::size_t>(round.Number() - 1), 3, LOG_CARD_SPACING));
    }
}

void TableScreen::ShowPanelException(const std::string& message) {
    Find("imgBackException").SetScale(1);
    Find("textException").SetText(message);
    if (Sfx()) {
        Sfx()->NotOk();
    }
}

void TableScreen::HidePanelException() {
    Find("imgBackException").SetScale(0);
    Find("textException").SetText("");
}

// ----- Announcements
// ------------------------------------------------------------------------------

void TableScreen::ShowAnimEarnTropheu(int numWins) {
    // The result is a level from 1 to 3, or something else when this number of wins earns no
    // trophy, and then nothing is shown. Level 2 picks picture tropheu02 and the text 500x.
    const int n = Achievement::HasTropheu(numWins);
    if (n < 1 || n > 3) {
        return;
    }
    static constexpr const char* COUNTS[] = {"100x ", "500x ", "1000x "};
    Find("imgTropheu").SetSprite("Achievements/tropheu0" + std::to_string(n));
    Find("textTitleTropheu").SetText(Translate::Congratulations());
    Find("textSubTitleTropheu").SetText(COUNTS[n - 1] + Translate::Wins());
    if (Sfx()) {
        Sfx()->Congratulations();
    }
    // Started last, so the panel appears with its picture and words in place.
    Find("PanelTropheu").Play("ShowTropheu");
}

void TableScreen::HideAnimEarnTropheu() {
    Find("PanelTropheu").Play("IdleTropheu");
}

void TableScreen::ShowAnimEarnMedal(int beforeTotalMedals, int afterTotalMedals) {
    if (beforeTotalMedals == afterTotalMedals) {
        return;
    }
    // The picture is chosen by the number of medals gained, not by the total: going from 3 to 5
    // shows medals2. The later total is expected to be the higher one.
    Find("imgMedals")
        .SetSprite("Achievements/medals" + std::to_string(afterTotalMedals - beforeTotalMedals));
    Find("PanelMedals").Play("ShowMedals");
}

void TableScreen::HideAnimEarnMedal() {
    Find("PanelMedals").Play("IdleMedals");
}

// ----- Advertising
// --------------------------------------------------------------------------------

Adverts* TableScreen::AdvertsOfScene() const {
    engine::GameObject* holder = GetEngine().Find("AdsController");
    return holder != nullptr ? holder->GetBehaviour<Adverts>() : nullptr;
}

void TableScreen::ShowCommonAd(const Truco& game) {
    // An advert comes after hands whose number divides by FREQADS, and at the end of the match
    // whatever the number. If FREQADS were 3, hands 3 and 6 would qualify but 4 would not.
    if (game.Matches() % UIView::FREQADS != 0 && game.Status != Status::EndGame) {
        return;
    }
    Adverts* adverts = AdvertsOfScene();
    if (adverts == nullptr) {
        // A missing controller is written to the log rather than thrown, so play goes on without
        // the advert.
        engine::DebugLog::Write("The scene has no AdsController: no advert between hands.");
        return;
    }
    adverts->ShowInterstitial();
}

// The icon's colour follows the button's state: yellow while the reward can be taken, grey after
// DisableBtnReward. Change both together.
void TableScreen::EnableBtnReward() {
    Find("btnReward").AddButton().interactable = true;
    Find("imgBtnReward").AddImage().color = engine::Color::Yellow();
}

void TableScreen::DisableBtnReward() {
    Find("btnReward").AddButton().interactable = false;
    Find("imgBtnReward").AddImage().color = GRAY;
}

}  // namespace truco
