/*
 * Exchanges the hands, the turned card, the decisions on eleven, the card plays and the truco
 * calls of a match with the other devices through the online database. A tracked request builds
 * its path from the room and the hand number, sets its status to Processing, and leaves the
 * continuation to store the value and set the final status, which the game loop polls. The ReSend
 * methods repeat a write and ignore its outcome. Resets raise an epoch number, so answers to
 * requests made before them are dropped. Values wider than one atomic are read and set under
 * Lock().
 */
#include "online/FirebaseGame.h"

#include <bit>
#include <charconv>

#include <nlohmann/json.hpp>

#include "model/Truco.h"
#include "online/ConectionException.h"
#include "text/Translate.h"

namespace truco {
namespace {

bool IsSeat(int seat) {
    return seat >= 0 && seat < Truco::PLAYERS;
}

bool IsTrickIndex(int round) {
    return round >= 0 && round < Truco::MAX_ROUNDS;
}

// The whole text is a decimal int.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // Both tests are needed: from_chars stops at the first foreign character without an error, so
    // "12a" fails only because text is left over, while empty or overflowing text sets the error.
    if (error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

}  // namespace

FirebaseGame::FirebaseGame(OnlineConnector connector, OnlineSettings settings)
    : FirebaseGeneral(std::move(connector), std::move(settings)) {
    for (auto& answer : _answersHandEleven)
        answer = NO_DECISION;
}

FirebaseGame::~FirebaseGame() {
    // Before any member of this class goes: no continuation may run on a half-destroyed session.
    EndContinuations();
}

template <class Body>
RealtimeDatabase::Continuation FirebaseGame::GuardExchange(Body body) {
    // The epoch is copied when the request is made and compared when its answer arrives. If a
    // request starts at epoch 4 and ResetExchangeLocked then makes it 5, the late answer is
    // ignored and cannot turn a StandBy status back into Success or Fail.
    return GuardDb(
        [this, epoch = _exchangeEpoch.load(), body = std::move(body)](const DbOutcome& outcome) {
            if (_exchangeEpoch.load() == epoch)
                body(outcome);
        });
}

// ---- Whole values ------------------------------------------------------------------------------

int FirebaseGame::SendHandCom() const {
    std::lock_guard lock(Lock());
    return _sendHandCom;
}

void FirebaseGame::SetSendHandCom(int value) {
    std::lock_guard lock(Lock());
    // A new batch number and an empty match detach the writes still under way: their successes no
    // longer fit the match and their failures no longer fit the batch, so neither can overwrite
    // the value set here.
    ++_handBatch;
    _handBatchMatch.clear();
    _handBatchHands = {};
    _handSeatsStored = 0;
    _handBatchFailed = false;
    _sendHandCom = value;
}

std::optional<std::string> FirebaseGame::ReceiveHandJson() const {
    std::lock_guard lock(Lock());
    return _receiveHandJson;
}

void FirebaseGame::SetReceiveHandJson(std::optional<std::string> json) {
    std::lock_guard lock(Lock());
    _receiveHandJson = std::move(json);
}

std::optional<std::string> FirebaseGame::ReceiveTurnCardString() const {
    std::lock_guard lock(Lock());
    return _receiveTurnCardString;
}

void FirebaseGame::SetReceiveTurnCardString(std::optional<std::string> card) {
    std::lock_guard lock(Lock());
    _receiveTurnCardString = std::move(card);
}

std::array<int, 4> FirebaseGame::ReceiveAnswersHandEleven() const {
    // Each seat is loaded on its own, so an answer that arrives during the loop may or may not be
    // included.
    std::array<int, 4> answers{};
    for (std::size_t seat = 0; seat < answers.size(); ++seat)
        answers[seat] = _answersHandEleven[seat].load();
    return answers;
}

std::optional<PlayedFirebase> FirebaseGame::PlayedOthers() const {
    std::lock_guard lock(Lock());
    return _playedOthers;
}

void FirebaseGame::SetPlayedOthers(std::optional<PlayedFirebase> played) {
    std::lock_guard lock(Lock());
    _playedOthers = std::move(played);
}

std::optional<PlayedFirebase> FirebaseGame::TakePlayedOthers() {
    std::lock_guard lock(Lock());
    // Reading and emptying happen under one lock, so a record is handed out once and one arriving
    // in between is not lost.
    return std::exchange(_playedOthers, std::nullopt);
}

std::optional<PlayedFirebase> FirebaseGame::AnswerOthers() const {
    std::lock_guard lock(Lock());
    return _answerOthers;
}

void FirebaseGame::SetAnswerOthers(std::optional<PlayedFirebase> answer) {
    std::lock_guard lock(Lock());
    _answerOthers = std::move(answer);
}

std::optional<PlayedFirebase> FirebaseGame::TakeAnswerOthers() {
    std::lock_guard lock(Lock());
    return std::exchange(_answerOthers, std::nullopt);
}

std::string FirebaseGame::LastConnectionError() const {
    std::lock_guard lock(Lock());
    return _lastConnectionError;
}

// ---- Paths -------------------------------------------------------------------------------------

std::optional<std::string> FirebaseGame::MatchPath(const truco::Room& room, const Truco& game) {
    const bool typeOk =
        room.Type == truco::Room::TYPE_PUBLIC || room.Type == truco::Room::TYPE_PRIVATE;
    // The room name becomes part of a database path, so a name that is no valid key yields no path
    // at all. The hand number is part of it too: sender and receiver meet only if their games have
    // counted the same number of hands.
    if (!typeOk || !FirebasePaths::IsSafeKey(room.Name))
        return std::nullopt;
    return FirebasePaths::Match(room.Type, room.Name, game.Matches());
}

std::optional<std::string> FirebaseGame::PlayedPath(const truco::Room& room, const Truco& game,
                                                    const PlayedFirebase& played, int round) const {
    const auto match = MatchPath(room, game);
    if (!match)
        return std::nullopt;
    // Calls and answers are filed by their running counter, card plays by trick and seat. The
    // trick index starts at 0, so the third trick is 2 and a hand without an open round, at -1,
    // gets no path.
    if (played.IsAboutTruco()) {
        if (played.myCounter < 0)
            return std::nullopt;
        return FirebasePaths::AboutTruco(*match, played.myCounter);
    }
    if (!IsTrickIndex(round) || !IsSeat(played.myPosition))
        return std::nullopt;
    return FirebasePaths::Played(*match, round, played.myPosition);
}

// ---- Hands and the turned card -----------------------------------------------------------------

void FirebaseGame::SendAllHands(const truco::Room& room, const Truco& game) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    RunLocked([&] {
        // The batch is fully described before the first write starts, because each continuation
        // compares its match and hand with these fields. Without a path or a database the batch is
        // marked as failed at once and nothing is written.
        ++_handBatch;
        _handBatchMatch = match.value_or("");
        _handBatchHands = {};
        _handSeatsStored = 0;
        _handBatchFailed = false;
        _sendHandCom = 0;
        if (!match || !database) {
            _handBatchFailed = true;
            _sendHandCom = HAND_WRITE_FAILED;
            return;
        }
        for (const auto& player : game.Players) {
            if (IsSeat(player->PositionTable))
                _handBatchHands[static_cast<std::size_t>(player->PositionTable)] =
                    nlohmann::json(player->HandToString()).dump();
        }
    });
    if (!match || !database)
        return;
    // Started after the lock is released, since SendHand takes it again through RunLocked to read
    // the batch number.
    for (const auto& player : game.Players)
        SendHand(database, *match, player->PositionTable, player->HandToString(), true);
}

void FirebaseGame::ReSendAllHands(const truco::Room& room, const Truco& game) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    if (!match || !database)
        return;
    for (const auto& player : game.Players)
        SendHand(database, *match, player->PositionTable, player->HandToString(), false);
}

void FirebaseGame::SendHand(std::shared_ptr<RealtimeDatabase> database, const std::string& match,
                            int seat, const std::vector<std::string>& hand, bool counted) {
    if (!IsSeat(seat))
        return;
    const std::string path = FirebasePaths::Hand(match, seat);
    // A repeat is not counted: its outcome changes neither the seats stored nor the failure mark.
    if (!counted) {
        database->SetValue(path, hand, Ignore);
        return;
    }
    std::uint64_t batch = 0;
    RunLocked([&] { batch = _handBatch; });
    database->SetValue(
        path, hand,
        GuardExchange([this, batch, match, seat,
                       stored = nlohmann::json(hand).dump()](const DbOutcome& outcome) {
            // A success is matched by content and not by batch number: if the same hands of the
            // same match are sent again, the answer to an earlier write still proves that the seat
            // is stored. A hand dealt differently has another text and does not count.
            const auto at = static_cast<std::size_t>(seat);
            if (outcome.IsCompleted()) {
                // Each seat counts once, however many times its write is answered.
                if (!_handBatchFailed && _handBatchMatch == match &&
                    _handBatchHands[at] == stored) {
                    // One bit for each seat: seats 0 and 2 give binary 101 and a count of 2, and a
                    // second answer for seat 2 leaves it at 2. All four seats give 4.
                    _handSeatsStored |= 1u << at;
                    _sendHandCom = std::popcount(_handSeatsStored);
                }
                return;
            }
            // A failure counts only for the batch that made the write, because a newer batch may
            // be storing the same hand. Once set, the mark keeps later successes from replacing
            // HAND_WRITE_FAILED with a count.
            if (batch == _handBatch && !_handBatchFailed) {
                _handBatchFailed = true;
                _sendHandCom = HAND_WRITE_FAILED;
                // The exception is built for its text and not thrown: the method that started the
                // write has long returned.
                _lastConnectionError = ConectionException(Translate::MsgFBExSendCards()).what();
            }
        }));
}

void FirebaseGame::ReceiveHand(const truco::Room& room, int myPosition, const Truco& game) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    if (!match || !database || !IsSeat(myPosition)) {
        ReceiveHandCom = StatusCom::Fail;
        return;
    }
    ReceiveHandCom = StatusCom::Processing;
    database->GetValue(FirebasePaths::Hand(*match, myPosition),
                       GuardExchange([this](const DbOutcome& outcome) {
                           if (!outcome.IsCompleted()) {
                               ReceiveHandCom = StatusCom::Fail;
                               _lastConnectionError =
                                   ConectionException(Translate::MsgFBExNotReceiveCards()).what();
                               return;
                           }
                           // ReturnNull tells the poller that the read worked but no hand is
                           // stored there, unlike Fail, which stands for a read that did not
                           // complete.
                           if (!outcome.Snapshot.Exists()) {
                               ReceiveHandCom = StatusCom::ReturnNull;
                               return;
                           }
                           // The value goes in before the status, so a poller that sees Success
                           // finds the hand in place.
                           _receiveHandJson = outcome.Snapshot.GetRawJsonValue();
                           ReceiveHandCom = StatusCom::Success;
                       }));
}

void FirebaseGame::ReSendTurnCard(const truco::Room& room, const Truco& game) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    // HasTurnCard is asked first because TurnCard() throws while no card has been turned.
    if (!match || !database || !game.HasTurnCard())
        return;
    database->SetValue(FirebasePaths::TurnCard(*match), game.TurnCard().ToString(), Ignore);
}

void FirebaseGame::ReceiveTurnCard(const truco::Room& room, const Truco& game) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    if (!match || !database) {
        ReceiveTurnCardCom = StatusCom::Fail;
        return;
    }
    ReceiveTurnCardCom = StatusCom::Processing;
    database->GetValue(
        FirebasePaths::TurnCard(*match), GuardExchange([this](const DbOutcome& outcome) {
            const auto& raw = outcome.Snapshot.GetRawJsonValue();
            // A JSON string starts with a quotation mark, so a number, an object or a missing
            // value is refused here. These cases and a failed read leave `card` empty, and the
            // length check below turns them into Fail.
            const bool isText = outcome.IsCompleted() && !raw.empty() && raw.front() == '"';
            const std::string card = isText ? outcome.Snapshot.Value() : "";
            if (card.size() != 2 && card.size() != 3) {
                ReceiveTurnCardCom = StatusCom::Fail;
                return;
            }
            _receiveTurnCardString = card;
            ReceiveTurnCardCom = StatusCom::Success;
        }));
}

// ---- The hand of eleven ------------------------------------------------------------------------

void FirebaseGame::SendAnalyseHandEleven(const truco::Room& room, const Truco& game,
                                         int myPosition) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    if (!match || !database || !IsSeat(myPosition) || game.Players.empty()) {
        SendAnalyseHandElevenCom = StatusCom::Fail;
        return;
    }
    SendAnalyseHandElevenCom = StatusCom::Processing;
    // Online, the first entry of Players is the local person, whose decision is stored as decimal
    // text under myPosition; ReceiveAnalyseHandEleven parses it back with ParseInt.
    database->SetValue(FirebasePaths::Analyse(*match, myPosition),
                       std::to_string(game.Players.front()->AnswerHandEleven),
                       GuardExchange([this](const DbOutcome& outcome) {
                           SendAnalyseHandElevenCom =
                               outcome.IsCompleted() ? StatusCom::Success : StatusCom::Fail;
                       }));
}

void FirebaseGame::ReSendAnalyseHandEleven(const truco::Room& room, const Truco& game,
                                           int myPosition) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    if (!match || !database || !IsSeat(myPosition) || game.Players.empty())
        return;
    database->SetValue(FirebasePaths::Analyse(*match, myPosition),
                       std::to_string(game.Players.front()->AnswerHandEleven), Ignore);
}

void FirebaseGame::ReceiveAnalyseHandEleven(const truco::Room& room, int playerPosition,
                                            const Truco& game) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    if (!match || !database || !IsSeat(playerPosition)) {
        ReceiveAnalyseHandElevenCom = StatusCom::Fail;
        return;
    }
    ReceiveAnalyseHandElevenCom = StatusCom::Processing;
    // A second epoch is checked on top of the one in GuardExchange, because ClearAnalyseAnswer
    // clears the decisions without a full reset. A decision requested before the clearing must not
    // fill a slot of the next hand.
    database->GetValue(FirebasePaths::Analyse(*match, playerPosition),
                       GuardExchange([this, playerPosition,
                                      epoch = _analyseEpoch.load()](const DbOutcome& outcome) {
                           if (_analyseEpoch.load() != epoch)
                               return;
                           const auto decision = outcome.IsCompleted()
                                                     ? ParseInt(outcome.Snapshot.Value())
                                                     : std::nullopt;
                           // Text that is not a whole number, or a number below the smallest
                           // decision, leaves the seat's slot untouched.
                           if (!decision || *decision < HAND_ELEVEN_MIN_DECISION) {
                               ReceiveAnalyseHandElevenCom = StatusCom::Fail;
                               return;
                           }
                           _answersHandEleven[static_cast<std::size_t>(playerPosition)] = *decision;
                           ReceiveAnalyseHandElevenCom = StatusCom::Success;
                       }));
}

// ---- Card plays and truco ----------------------------------------------------------------------

void FirebaseGame::WriteWithStatus(const std::string& path, const std::string& json,
                                   std::atomic<StatusCom>& status) {
    // The continuation keeps a reference to `status`, so it must be a member of this object and
    // not a local variable; the destructor ends the continuations before the members go.
    const auto database = DbRef();
    if (!database) {
        status = StatusCom::Fail;
        return;
    }
    status = StatusCom::Processing;
    database->SetRawJsonValue(path, json, GuardExchange([&status](const DbOutcome& outcome) {
                                  status =
                                      outcome.IsCompleted() ? StatusCom::Success : StatusCom::Fail;
                              }));
}

void FirebaseGame::SendMyPlayed(const truco::Room& room, const Truco& game,
                                const PlayedFirebase& myPlayed) {
    // CurrentRound counts from 1 and the path from 0, so the second round is written under trick
    // 1. For a record about truco the index is not used.
    const auto path = PlayedPath(room, game, myPlayed, game.CurrentRound - 1);
    if (!path) {
        SendMyPlayedCom = StatusCom::Fail;
        return;
    }
    WriteWithStatus(*path, myPlayed.ToJson(), SendMyPlayedCom);
}

// No status is touched, so a repeat cannot disturb the polling of the first send.
void FirebaseGame::ReSendMyPlayed(const truco::Room& room, const Truco& game,
                                  const PlayedFirebase& myPlayed) {
    // The trick comes from the record: a late repeat lands where the card was played.
    const auto path = PlayedPath(room, game, myPlayed, myPlayed.currentRound);
    const auto database = DbRef();
    if (!path || !database)
        return;
    database->SetRawJsonValue(*path, myPlayed.ToJson(), Ignore);
}

void FirebaseGame::ReceivePlayedOthers(const truco::Room& room, const Truco& game,
                                       int whoShouldPlay, bool ctrl) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    const int round = game.CurrentRound - 1;
    // With `ctrl` set, the request reads the entry at counter 0 of the truco exchange, which
    // depends on neither seat nor trick, so those two are checked only for a card play.
    if (!match || !database || (!ctrl && (!IsSeat(whoShouldPlay) || !IsTrickIndex(round)))) {
        ReceivePlayedOthersCom = StatusCom::Fail;
        return;
    }
    const std::string path = ctrl ? FirebasePaths::AboutTruco(*match, 0)
                                  : FirebasePaths::Played(*match, round, whoShouldPlay);
    ReceivePlayedOthersCom = StatusCom::Processing;
    database->GetValue(path, GuardExchange([this](const DbOutcome& outcome) {
                           // A failed read, a missing record and one that FromJson cannot turn
                           // into a play all end as Fail, and the record stored before is kept.
                           const auto played =
                               outcome.IsCompleted() && outcome.Snapshot.Exists()
                                   ? PlayedFirebase::FromJson(outcome.Snapshot.GetRawJsonValue())
                                   : std::nullopt;
                           if (!played) {
                               ReceivePlayedOthersCom = StatusCom::Fail;
                               return;
                           }
                           _playedOthers = played;
                           ReceivePlayedOthersCom = StatusCom::Success;
                       }));
}

void FirebaseGame::SendMyAnswerAboutTruco(const truco::Room& room, const Truco& game,
                                          const PlayedFirebase& myPlayed) {
    const auto match = MatchPath(room, game);
    // The path is built from the counter whatever the record holds, without the IsAboutTruco test
    // of PlayedPath. A reader finds the record by passing the same number as `count` to
    // ReceiveRequestOrAnswerAboutTruco.
    if (!match || myPlayed.myCounter < 0) {
        SendMyAnswerAboutTrucoCom = StatusCom::Fail;
        return;
    }
    WriteWithStatus(FirebasePaths::AboutTruco(*match, myPlayed.myCounter), myPlayed.ToJson(),
                    SendMyAnswerAboutTrucoCom);
}

void FirebaseGame::ReceiveRequestOrAnswerAboutTruco(const truco::Room& room, const Truco& game,
                                                    int count) {
    const auto match = MatchPath(room, game);
    const auto database = DbRef();
    if (!match || !database || count < 0) {
        ReceiveRequestOrAnswerAboutTrucoCom = StatusCom::Fail;
        return;
    }
    ReceiveRequestOrAnswerAboutTrucoCom = StatusCom::Processing;
    database->GetValue(
        FirebasePaths::AboutTruco(*match, count), GuardExchange([this](const DbOutcome& outcome) {
            const auto answer = outcome.IsCompleted() && outcome.Snapshot.Exists()
                                    ? PlayedFirebase::FromJson(outcome.Snapshot.GetRawJsonValue())
                                    : std::nullopt;
            // As with card plays, an entry that is not there yet counts as Fail, so the polling
            // side has to ask again.
            if (!answer) {
                ReceiveRequestOrAnswerAboutTrucoCom = StatusCom::Fail;
                return;
            }
            _answerOthers = answer;
            ReceiveRequestOrAnswerAboutTrucoCom = StatusCom::Success;
        }));
}

void FirebaseGame::DeleteMatch(const truco::Room& room, const Truco& game) {
    // The current hand and the one before it stay in the database: at hand 5, hand 3 is removed.
    // Up to hand 2 there is nothing old enough. One call removes one hand, so it has to run in
    // each hand to leave none behind.
    constexpr int KEPT_HANDS = 2;
    const auto database = DbRef();
    const bool typeOk =
        room.Type == truco::Room::TYPE_PUBLIC || room.Type == truco::Room::TYPE_PRIVATE;
    if (game.Matches() <= KEPT_HANDS || !database || !typeOk ||
        !FirebasePaths::IsSafeKey(room.Name))
        return;
    database->RemoveValue(FirebasePaths::Match(room.Type, room.Name, game.Matches() - KEPT_HANDS),
                          Ignore);
}

// ---- Resets ------------------------------------------------------------------------------------

void FirebaseGame::ClearAnalyseAnswer() {
    // The epoch rises before the slots are cleared, so a decision that arrives afterwards is
    // recognised as old and dropped.
    _analyseEpoch.fetch_add(1);
    SendAnalyseHandElevenCom = StatusCom::StandBy;
    for (auto& answer : _answersHandEleven)
        answer = NO_DECISION;
}

// Takes the lock itself, so it must not be called with the lock held; ResetRequestsLocked does the
// same work without taking it.
void FirebaseGame::ResetAllStatusCom() {
    std::lock_guard lock(Lock());
    ResetExchangeLocked();
}

void FirebaseGame::ResetRequestsLocked() {
    ResetExchangeLocked();
}

void FirebaseGame::ResetExchangeLocked() {
    // Raised before the statuses go back to StandBy, so that an answer still on its way finds a
    // different epoch. The values already received, such as the hand, the turned card and the
    // decisions on eleven, are left as they are.
    _exchangeEpoch.fetch_add(1);
    SendAnalyseHandElevenCom = StatusCom::StandBy;
    ReceiveAnalyseHandElevenCom = StatusCom::StandBy;
    SendMyAnswerAboutTrucoCom = StatusCom::StandBy;
    ReceiveRequestOrAnswerAboutTrucoCom = StatusCom::StandBy;
    ReceiveHandCom = StatusCom::StandBy;
    SendMyPlayedCom = StatusCom::StandBy;
    ReceivePlayedOthersCom = StatusCom::StandBy;
    ReceiveTurnCardCom = StatusCom::StandBy;
    // The hand batch is reset along with the statuses: with no match and no stored hands, the
    // count starts again from 0 at the next SendAllHands.
    ++_handBatch;
    _handBatchMatch.clear();
    _handBatchHands = {};
    _handSeatsStored = 0;
    _handBatchFailed = false;
    _sendHandCom = 0;
}

}  // namespace truco
