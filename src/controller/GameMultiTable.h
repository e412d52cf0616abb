#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "controller/OnlineServices.h"
#include "controller/TableKeys.h"
#include "engine/Behaviour.h"
#include "model/GameClock.h"
#include "model/MatchObserver.h"
#include "model/SeatDecisions.h"
#include "model/Status.h"
#include "profile/User.h"
#include "view/OnlineTableDriver.h"

namespace truco {

class AutoplaySeat;
class GameMultiController;
class UIView;

// The multiplayer table scene: one online match of the room the lobby handed over, played at
// the window. The match itself, the exchange with the other three devices, the timers and the
// end are GameMultiController's; this object steps it once a frame, decides the person's seat
// from the table's buttons and keys (or, on a device nobody sits at, lets the computer decide),
// and shows every step on the table: the deal, the cards, the calls, the balloons, the send
// and receive mark while a move travels, the move timer, the alerts in the failure panel for a
// few seconds, a cross on a player who left, and the end panel once the profile is saved.
class GameMultiTable final : public engine::Behaviour,
                             public OnlineTableDriver,
                             private SeatDecisions,
                             private MatchObserver {
  public:
    static constexpr float TIME_PANEL_EXCEPTION = 3.5f;
    static constexpr float TIME_HAND_ELEVEN_BALLON = 3.0f;
    // The operation of the table's way back (Escape).
    static constexpr const char* BACK_OPERATION = "BtnBackMultiplayerTable";

    explicit GameMultiTable(OnlineServices services = {});
    ~GameMultiTable() override;
    GameMultiTable(const GameMultiTable&) = delete;
    GameMultiTable& operator=(const GameMultiTable&) = delete;

    void Start() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

    Truco* CurrentGame() override;
    void WaitRequestOrAnswer(float waitTime) override;
    void GetOutInGame() override;

    // The match of this table, or nullptr when the scene started without a room.
    GameMultiController* Match() const { return _match.get(); }
    const User& CurrentUser() const { return _user; }
    // Whether the end of the match is on the table.
    bool EndShown() const { return _endShown; }

  private:
    // The person's seat.
    bool MayStep(const Truco& game) override;
    bool WantsToCall(Truco& game, int seat) override;
    Card ChooseCard(Truco& game, int seat) override;
    int Answer(Truco& game, int seat) override;
    void DecideHandEleven(Truco& game) override;

    // What the table shows of each step.
    void OnShuffled(const Truco& game) override;
    void OnCut(const Truco& game) override;
    void OnDistributed(const Truco& game) override;
    void OnDealt(const Truco& game) override;
    void OnHandEleven(const Truco& game, HandElevenOutcome outcome) override;
    void OnCall(const Truco& game, int seat, int answeringSeat) override;
    void OnAnswer(const Truco& game, int seat, int answer, int valueAnswered,
                  CallOutcome outcome) override;
    void OnCardPlayed(const Truco& game, const Card& card) override;
    void OnRoundOver(const Truco& game, const Round& round) override;
    void OnHandOver(const Truco& game, int winningPair, int value) override;
    void OnNextHand(const Truco& game) override;

    void BeginMatch();
    // The table's side of the pace: the deal's animation and the table's shows.
    bool TableReady(Status status) const;
    void BeforeTick(UIView& view, Truco& game);
    void AfterTick(UIView& view, Truco& game, Status before);
    void ClearTableForTheDeal(UIView& view);
    void UpdateControls(UIView& view, const Truco& game);
    void ShowHandElevenDecisions(UIView& view, const Truco& game);
    void ShowPlayersWhoLeft(UIView& view, const Truco& game);
    void ShowAlert(UIView& view, const std::string& message);
    void ShowEnd(UIView& view, Truco& game);
    void ShowTimerAndTransmit(UIView& view, const Truco& game);
    void BackFromTable();
    int LocalSeat(const Truco& game, int position) const;
    User LoadProfile() const;
    void SaveProfile(const User& user) const;

    OnlineServices _services;
    User _user;
    std::unique_ptr<AutoplaySeat> _computer;
    std::unique_ptr<GameMultiController> _match;
    GameClock::TimePoint _startTime{};
    int _medalsBefore = 0;
    // The hand-of-eleven decision shown in each seat's balloon, by local seat.
    std::array<int, 4> _handElevenShown{};
    bool _blueAtEleven = false;
    // When the finished trick's marks go up, a second after it ended (just before the next
    // trick opens).
    std::optional<GameClock::TimePoint> _roundScoreAt;
    unsigned _seatsCrossed = 0;
    bool _begun = false;
    bool _endShown = false;
    std::uint64_t _alertGeneration = 0;
    TableKeys _keys;
};

}  // namespace truco
