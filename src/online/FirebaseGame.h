#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/FirebaseGeneral.h"
#include "online/PlayedFirebase.h"

namespace truco {

class Truco;

// The session of a running online match: the dealer's hands and turned card, every card play,
// the truco requests and answers, and the decisions on a hand of eleven, each one request under
// the current hand's node of the room. The multiplayer driver polls the fields, takes what
// arrived and puts each StatusCom back to StandBy; the ReSend operations repeat a write without
// touching any field, to heal lost messages.
class FirebaseGame final : public FirebaseGeneral {
  public:
    static constexpr int HAND_WRITE_FAILED = -100;
    static constexpr int NO_DECISION = -1;
    static constexpr int HAND_ELEVEN_MIN_DECISION = 500;

    explicit FirebaseGame(OnlineConnector connector, OnlineSettings settings = {});
    ~FirebaseGame() override;

    std::atomic<StatusCom> ReceiveHandCom{StatusCom::StandBy};
    std::atomic<StatusCom> SendMyPlayedCom{StatusCom::StandBy};
    std::atomic<StatusCom> ReceivePlayedOthersCom{StatusCom::StandBy};
    std::atomic<StatusCom> ReceiveTurnCardCom{StatusCom::StandBy};
    std::atomic<StatusCom> SendAnalyseHandElevenCom{StatusCom::StandBy};
    std::atomic<StatusCom> ReceiveAnalyseHandElevenCom{StatusCom::StandBy};
    std::atomic<StatusCom> SendMyAnswerAboutTrucoCom{StatusCom::StandBy};
    std::atomic<StatusCom> ReceiveRequestOrAnswerAboutTrucoCom{StatusCom::StandBy};

    // Seats whose hand of the last SendAllHands is stored: 4 when all are, HAND_WRITE_FAILED
    // once one of them failed. Setting it (the driver puts 0 back) ends that batch, so a late
    // answer of an old batch never counts for the next one.
    int SendHandCom() const;
    void SetSendHandCom(int value);

    std::optional<std::string> ReceiveHandJson() const;
    void SetReceiveHandJson(std::optional<std::string> json);
    std::optional<std::string> ReceiveTurnCardString() const;
    void SetReceiveTurnCardString(std::optional<std::string> card);
    // Per seat 0 to 3, the decision on the hand of eleven received from it, -1 when none.
    std::array<int, 4> ReceiveAnswersHandEleven() const;
    std::optional<PlayedFirebase> PlayedOthers() const;
    void SetPlayedOthers(std::optional<PlayedFirebase> played);
    // The record and null in its place, in one step.
    std::optional<PlayedFirebase> TakePlayedOthers();
    std::optional<PlayedFirebase> AnswerOthers() const;
    void SetAnswerOthers(std::optional<PlayedFirebase> answer);
    std::optional<PlayedFirebase> TakeAnswerOthers();
    // The message of the last failed hand write or read, for the log.
    std::string LastConnectionError() const;

    void SendAllHands(const truco::Room& room, const Truco& game);
    void ReSendAllHands(const truco::Room& room, const Truco& game);
    // Reads the hand of the given seat (the device's own, or its partner's in a hand of eleven).
    void ReceiveHand(const truco::Room& room, int myPosition, const Truco& game);
    void ReSendTurnCard(const truco::Room& room, const Truco& game);
    void ReceiveTurnCard(const truco::Room& room, const Truco& game);
    void SendAnalyseHandEleven(const truco::Room& room, const Truco& game, int myPosition);
    void ReSendAnalyseHandEleven(const truco::Room& room, const Truco& game, int myPosition);
    void ReceiveAnalyseHandEleven(const truco::Room& room, int playerPosition, const Truco& game);
    void SendMyPlayed(const truco::Room& room, const Truco& game, const PlayedFirebase& myPlayed);
    void ReSendMyPlayed(const truco::Room& room, const Truco& game, const PlayedFirebase& myPlayed);
    // ctrl true reads the hand's truco request, ctrl false the card of whoShouldPlay.
    void ReceivePlayedOthers(const truco::Room& room, const Truco& game, int whoShouldPlay,
                             bool ctrl);
    void SendMyAnswerAboutTruco(const truco::Room& room, const Truco& game,
                                const PlayedFirebase& myPlayed);
    void ReceiveRequestOrAnswerAboutTruco(const truco::Room& room, const Truco& game, int count);
    // Keeps only the current and the previous hand under the room.
    void DeleteMatch(const truco::Room& room, const Truco& game);

    // Before every new hand: no decision sent, none received.
    void ClearAnalyseAnswer();
    // When the match scene starts: every exchange back to StandBy.
    void ResetAllStatusCom();

  protected:
    void ResetRequestsLocked() override;

  private:
    // The node of the hand being played, or nothing for a room that is no safe key.
    static std::optional<std::string> MatchPath(const truco::Room& room, const Truco& game);
    std::optional<std::string> PlayedPath(const truco::Room& room, const Truco& game,
                                          const PlayedFirebase& played, int round) const;
    void SendHand(std::shared_ptr<RealtimeDatabase> database, const std::string& match, int seat,
                  const std::vector<std::string>& hand, bool counted);
    // A write whose outcome goes to status, dropped when the exchange was reset since.
    void WriteWithStatus(const std::string& path, const std::string& json,
                         std::atomic<StatusCom>& status);
    template <class Body>
    RealtimeDatabase::Continuation GuardExchange(Body body);
    void ResetExchangeLocked();

    std::array<std::atomic<int>, 4> _answersHandEleven;
    // Changed by ResetAllStatusCom and ClearAnalyseAnswer: answers of requests made before are
    // dropped, so a decision of the last hand never lands in the next.
    std::atomic<std::uint64_t> _exchangeEpoch{0};
    std::atomic<std::uint64_t> _analyseEpoch{0};

    // Under the lock:
    std::uint64_t _handBatch = 0;
    // What the batch stores: a write of the same hand to the same node counts for it even when
    // an earlier SendAllHands made it.
    std::string _handBatchMatch;
    std::array<std::string, 4> _handBatchHands;
    unsigned _handSeatsStored = 0;
    bool _handBatchFailed = false;
    int _sendHandCom = 0;
    std::optional<std::string> _receiveHandJson;
    std::optional<std::string> _receiveTurnCardString;
    std::optional<PlayedFirebase> _playedOthers;
    std::optional<PlayedFirebase> _answerOthers;
    std::string _lastConnectionError;
};

}  // namespace truco
