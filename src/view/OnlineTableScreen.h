#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}  // namespace engine

namespace truco {

class TableScreen;
class Truco;
class UIView;
class User;

// What the multiplayer table shows beyond the single-player one, drawn on the same table
// (TableScreen): the avatars and the deck of the room, a cross on a player who left, the person
// giving the match up, the send and receive mark while a move travels, and the move timer. It
// keeps no state of its own: everything it shows is in the scene's objects, so the driver and
// the table's buttons each make one when they need it.
class OnlineTableScreen {
  public:
    // The picture of a player who left the match.
    static constexpr const char* CROSS_RED = "Icons/crossred";
    // The avatar shown for a player whose avatar is unknown, followed by the seat.
    static constexpr const char* BASIC_AVATAR = "Basico";

    explicit OnlineTableScreen(UIView& view);

    // When the match scene starts: the person's avatar and balances, the room's deck, avatars
    // and names, the score at nothing and the controls at rest; the table's single-player
    // controls (pause, restart) are put away.
    void UpdateGameMultTable(const Truco& game, const User& user);

    // The avatars of the three other players of the room on their seats and in the match log.
    void UpdateAvatarPlayersMult(const Truco& game);
    // A red cross on the avatars of the room positions that left.
    void UpdateAvatarGetOutMult(const std::vector<int>& playersOut, const Truco& game);
    // The room's deck ("name;colour") replaces the person's own; a deck text without both
    // parts leaves the deck as it is.
    void UpdateCurrentDeckMult();

    // The give-up panel's OK on the multiplayer table: the person leaves the room and the match
    // ends as lost, on this table, which then shows the end of the match. Once the match is
    // over there is nothing left to give up, and the way back to the main menu is taken.
    void BtnConfirmGetOutInGame(engine::GameObject* obj);

    // The mark beside the person's seat: sending (true), receiving (false) or nothing. Started
    // only when it changes, so that a wait that lasts keeps one steady animation.
    void ShowTransmit(std::optional<bool> sending);
    // The move timer of a waiting state, or nothing.
    void ShowTimer(std::optional<int> secondsLeft, int timeStart);

  private:
    UIView& _view;
    TableScreen& _table;
};

}  // namespace truco
