// Dealing, the cards of the trick, whose turn it is and the small indicators of the table.
#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/GameException.h"
#include "model/Truco.h"
#include "text/Translate.h"
#include "view/Adverts.h"
#include "view/SoundEffects.h"
#include "view/TableColors.h"
#include "view/UIView.h"

namespace truco {

namespace {

// May be nullptr, so callers test it before playing a sound.
SoundEffects* Sfx() {
    return SoundEffects::Current();
}

// Lets seats 0 to Truco::PLAYERS - 1 through and throws the caller's message for any other, before
// the number becomes part of an animation name. Each phase passes its own message, which tells
// them apart.
int CheckedSeat(int seat, const std::string& message) {
    if (seat < 0 || seat >= Truco::PLAYERS) {
        throw GameException(message);
    }
    return seat;
}

}  // namespace

// Opens the deal by clearing what the last hand left: the end-of-distribution flag, the round
// score and the turned card. The shuffle sound switched on here is switched off by ShowCutting, so
// the two belong together.
void TableScreen::ShowShuffing(const Truco& game) {
    View().EndOfDistribution = false;
    ClearRoundScore();
    HideTurnCard();
    SetImage("imgCardAux01", CardBackSprite(), engine::Color::White());
    SetImage("imgCardAux02", CardBackSprite(), engine::Color::White());
    const int seat = CheckedSeat(
        game.Mode == GameMode::Multiplayer ? game.WhoShufflesMulti() : game.WhoShuffle(),
        Translate::MsgEx05());
    // The seat selects the animation: seat 2 plays "P2_shuffle". Cutting and distributing build
    // their names the same way.
    Find("Table").Play("P" + std::to_string(seat) + "_shuffle");
    if (Sfx()) {
        Sfx()->Shuffle(true);
    }
}

void TableScreen::ShowCutting(const Truco& game) {
    if (Sfx()) {
        Sfx()->Shuffle(false);
    }
    SetImage("imgCardAux01", CardBackSprite(), engine::Color::White());
    SetImage("imgCardAux02", CardBackSprite(), engine::Color::White());
    const int seat =
        CheckedSeat(game.Mode == GameMode::Multiplayer ? game.WhoCutsMulti() : game.WhoCuts(),
                    Translate::MsgEx06());
    Find("Table").Play("P" + std::to_string(seat) + "_cut");
}

void TableScreen::ShowDistrubuting(const Truco& game) {
    SetImage("imgCardAux01", CardBackSprite(), engine::Color::White());
    SetImage("imgCardAux02", CardBackSprite(), engine::Color::White());
    // A single-player match asks WhoShuffle here, as ShowShuffing does, while a multiplayer match
    // has a separate answer for who distributes.
    const int seat = CheckedSeat(
        game.Mode == GameMode::Multiplayer ? game.WhoDistributesMulti() : game.WhoShuffle(),
        Translate::MsgEx07());
    Find("Table").Play("P" + std::to_string(seat) + "_distribute");
}

// Puts the turned card's face on the second moving card. ShowTurnCard later copies that picture to
// the resting card, so this has to run first.
void TableScreen::HideDistribution(const Truco& game) {
    Find("imgCardAux02").SetSprite(CardFaceSprite(game.TurnCard()));
    Find("Table").Play("ShowTrump");
}

// Hands over from the two moving cards to the pile and the turned card. The pictures are copied
// before the moving cards are made clear, and those keep their sprites, since only their colour
// changes.
void TableScreen::ShowTurnCard() {
    SetImage("imgPileCard", Find("imgCardAux01").AddImage().sprite, engine::Color::White());
    SetImage("imgTurnCard", Find("imgCardAux02").AddImage().sprite, engine::Color::White());
    Find("imgCardAux01").AddImage().color = engine::Color::Clear();
    Find("imgCardAux02").AddImage().color = engine::Color::Clear();
    Find("Table").Play("AnimationTable");
}

// Changes just the colours; ShowTurnCard makes both images white again.
void TableScreen::HideTurnCard() {
    Find("imgPileCard").AddImage().color = engine::Color::Clear();
    Find("imgTurnCard").AddImage().color = engine::Color::Clear();
}

// The id is a seat from 0 to 3, matching the objects RoundCardP0 to RoundCardP3. A hidden card
// shows its back, but the sound still receives the card itself.
void TableScreen::PutCardOnTable(const Card& card, int id) {
    SetImage("RoundCardP" + std::to_string(id),
             card.Hidden ? CardBackSprite() : CardFaceSprite(card), engine::Color::White());
    if (Sfx()) {
        Sfx()->SlideCard(card);
    }
}

void TableScreen::RemoveAllCardsOnTable() {
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        SetImage("RoundCardP" + std::to_string(seat), "", engine::Color::Clear());
    }
}

void TableScreen::ShowGetCardsWinnerRound(Truco& game) {
    // CurrentRound counts from 1, so round 2 is Rounds[1]. The range is tested first, which keeps
    // the index valid in the last test; a round not yet finished is refused too.
    if (game.CurrentRound < 1 || game.CurrentRound > static_cast<int>(game.Rounds.size()) ||
        game.Rounds[static_cast<std::size_t>(game.CurrentRound - 1)].Status != Status::Finish) {
        throw GameException(Translate::MsgEx04());
    }
    Round& round = game.Rounds[static_cast<std::size_t>(game.CurrentRound - 1)];
    const int winner = round.Winner();
    if (winner == Round::NO_WINNER) {
        Find("Table").Play("Round_draw");
        return;
    }
    // The winner is a position in the match, and SeatOf turns it into the seat at this table that
    // the animation needs.
    Find("Table").Play("P" + std::to_string(SeatOf(game, winner)) + "_win");
}

void TableScreen::HideGetCardsWinnerRound() {
    Find("Table").Play("AnimationTable");
}

void TableScreen::ShowWhoMustPlay(const Truco& game) {
    if (!game.HasRoundInPlay()) {
        return;
    }
    const Round& round = game.RoundInPlay();
    // While a call awaits its answer the marker goes to the player who must answer, not to the one
    // whose turn it is to play a card.
    const int position = game.Status == Status::Answering ? round.WhoAnswer : round.CurrentPlayer;
    const int seat = SeatOf(game, position);
    const int players = static_cast<int>(game.Players.size());
    // Every seat is set, not just the marked one, so the previous marker goes out: with four
    // players and seat 2 to play, P2 gets "P2_turn" and the others their "_idle" state.
    for (int other = 0; other < players && other < Truco::PLAYERS; ++other) {
        const std::string prefix = "P" + std::to_string(other);
        PlayOnce(Find("img" + prefix), prefix + (other == seat ? "_turn" : "_idle"));
    }
}

void TableScreen::HideWhoMustPlay() {
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        const std::string prefix = "P" + std::to_string(seat);
        PlayOnce(Find("img" + prefix), prefix + "_idle");
    }
}

// The drivers ask for the marker every frame; starting it again each time would keep the table
// animating, and redrawing, while it waits for the person.
void TableScreen::PlayOnce(engine::GameObject& object, const std::string& state) {
    const engine::Animator* animator = object.Animator();
    // An object without an animator counts as not yet in the state, so Play is still called.
    if (animator == nullptr || animator->CurrentState() != state) {
        object.Play(state);
    }
}

void TableScreen::ShowHourglass() {
    // The instance is found by the name it is given here, not by its template's, so repeated calls
    // keep a single hourglass and HideHourglass can find it.
    if (GetEngine().Find("hourglass") == nullptr) {
        GetEngine().Instantiate("TableHourglass", Find("PosHourglass")).SetName("hourglass");
    }
}

void TableScreen::HideHourglass() {
    if (engine::GameObject* hourglass = GetEngine().Find("hourglass")) {
        GetEngine().Destroy(*hourglass);
    }
}

void TableScreen::ShowWinEffect() {
    // The end of the match's advert comes first; the celebration is not spent behind it.
    if (Adverts* adverts = AdvertsOfScene(); adverts != nullptr && adverts->FullScreenShown()) {
        // Calls this method again from the top after the advert, so the test for an advert is
        // repeated then. The callback holds this screen's pointer, so the screen must still exist
        // when it runs.
        adverts->AfterFullScreen([this] { ShowWinEffect(); });
        return;
    }
    if (GetEngine().Find("winEffect") == nullptr) {
        GetEngine().Instantiate("TableWinEffect", Find("PosWinEffect")).SetName("winEffect");
    }
}

void TableScreen::HideWinEffect() {
    if (engine::GameObject* effect = GetEngine().Find("winEffect")) {
        GetEngine().Destroy(*effect);
    }
}

// Sending and receiving share one icon, so the later call replaces the earlier. HideAnimTransmit
// empties the picture and returns it to idle.
void TableScreen::ShowAnimTransmitSend() {
    engine::GameObject& icon = Find("imgP0SendReceive");
    icon.SetSprite("Icons/upload");
    icon.Play("RX_TX_send");
}

void TableScreen::ShowAnimTransmitReceive() {
    engine::GameObject& icon = Find("imgP0SendReceive");
    icon.SetSprite("Icons/download");
    icon.Play("RX_TX_receive");
}

void TableScreen::HideAnimTransmit() {
    engine::GameObject& icon = Find("imgP0SendReceive");
    icon.SetSprite("");
    icon.Play("RX_TX_idle");
}

}  // namespace truco
