/*
 * Plays one hand of a four-seat match over the network, with a separate Truco game for each device
 * and the dealer's game as the reference for the cards the others must receive. Each exchange goes
 * through Retry, which sends or reads, settles the network and then looks at a status or value
 * kept in the device. That state outlasts the exchange, so a leftover Success can pass for a new
 * answer unless it is cleared first. A failed ASSERT leaves PlayOneHand only; its caller goes on.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/GameMode.h"
#include "model/Human.h"
#include "model/Truco.h"
#include "online/FirebaseGame.h"
#include "online/Room.h"

namespace truco::online_test {

// Repeats a request until its outcome is there, as the multiplayer driver does after each
// waiting window; settle carries one try through the network.
inline bool Retry(const std::function<void()>& settle, const std::function<void()>& request,
                  const std::function<bool()>& arrived, int tries = 60) {
    // The request goes out before the first check, so a result already present does not prevent
    // it, and arrived should test state that this request changes. With tries at 0 nothing is sent
    // and the result is false.
    for (int attempt = 0; attempt < tries; ++attempt) {
        request();
        settle();
        if (arrived())
            return true;
    }
    return false;
}

// One device's match state for a full room: the local person first, the others round the table.
inline std::unique_ptr<Truco> MatchOf(const Room& room, int seat) {
    auto game = std::make_unique<Truco>();
    game->Mode = GameMode::Multiplayer;
    game->CreatePlayers(room.Players, seat);
    return game;
}

// Carries one hand between four devices seated 0 to 3: the dealer's hands and turned card, a
// card play of every seat, a truco request with a raise and its acceptance, and the decisions of
// a hand of eleven. Every exchange is repeated until it arrives, so it holds on a bad network.
inline void PlayOneHand(const std::function<void()>& settle,
                        std::vector<std::unique_ptr<FirebaseGame>>& devices, const Room& room) {
    // Both vectors are indexed by seat, so devices needs four sessions and room needs four
    // players.
    std::vector<std::unique_ptr<Truco>> games;
    for (int seat = 0; seat < 4; ++seat) {
        games.push_back(MatchOf(room, seat));
        devices[static_cast<std::size_t>(seat)]->ResetAllStatusCom();
    }
    // Only the dealer's game deals; the other three take their turned card and hand from the
    // network below.
    games[0]->ShufflingCards();
    games[0]->CuttingCards();
    games[0]->DistributeCards();
    for (int seat = 1; seat < 4; ++seat)
        games[static_cast<std::size_t>(seat)]->ShufflingCardsRemote();

    auto& dealer = *devices[0];
    ASSERT_TRUE(Retry(
        settle,
        [&] {
            if (dealer.SendHandCom() != 4)
                dealer.SendAllHands(room, *games[0]);
        },
        [&] { return dealer.SendHandCom() == 4; }));
    // The wait above ends at 4, so a count left there would end the next deal's wait without
    // sending any hand.
    dealer.SetSendHandCom(0);

    for (int seat = 1; seat < 4; ++seat) {
        auto& device = *devices[static_cast<std::size_t>(seat)];
        auto& game = *games[static_cast<std::size_t>(seat)];
        // Each try sends the turned card again before reading it, so a lost write is repaired as
        // well as a lost read.
        ASSERT_TRUE(Retry(
            settle,
            [&] {
                dealer.ReSendTurnCard(room, *games[0]);
                device.ReceiveTurnCard(room, game);
            },
            [&] { return device.ReceiveTurnCardCom == StatusCom::Success; }));
        EXPECT_EQ(device.ReceiveTurnCardString(), games[0]->TurnCard().ToString());
        game.SetTurnCard(*device.ReceiveTurnCardString());
        device.SetReceiveTurnCardString(std::nullopt);

        ASSERT_TRUE(Retry(
            settle, [&] { device.ReceiveHand(room, seat, game); },
            [&] { return device.ReceiveHandCom == StatusCom::Success; }));
        const auto json = device.ReceiveHandJson();
        ASSERT_TRUE(json.has_value());
        game.LocalHuman().ReceiveCardMult(*json);
        EXPECT_EQ(game.LocalHuman().HandToString(), games[0]->PlayerAtSeat(seat).HandToString());
        device.SetReceiveHandJson(std::nullopt);
        device.ReceiveHandCom = StatusCom::StandBy;
    }

    // Every seat plays the first card of its hand in the first trick; the others see it.
    for (int seat = 0; seat < 4; ++seat) {
        auto& device = *devices[static_cast<std::size_t>(seat)];
        auto& game = *games[static_cast<std::size_t>(seat)];
        const PlayedFirebase played(0, game.PlayerAtSeat(seat).Hand().front(), seat);
        ASSERT_TRUE(Retry(
            settle,
            [&] {
                if (device.SendMyPlayedCom != StatusCom::Success)
                    device.SendMyPlayed(room, game, played);
            },
            [&] { return device.SendMyPlayedCom == StatusCom::Success; }));
        // The send above is skipped while this status is Success, so a leftover would end the wait
        // for a later play with nothing sent. Seat 1 also waits on it for its truco request.
        device.SendMyPlayedCom = StatusCom::StandBy;
        for (int other = 0; other < 4; ++other) {
            if (other == seat)
                continue;
            auto& watcher = *devices[static_cast<std::size_t>(other)];
            ASSERT_TRUE(Retry(
                settle,
                [&] {
                    // Drops the previous seat's move, so an old one cannot stand in for the move
                    // being waited for.
                    watcher.SetPlayedOthers(std::nullopt);
                    watcher.ReceivePlayedOthers(room, *games[static_cast<std::size_t>(other)], seat,
                                                false);
                },
                [&] { return watcher.ReceivePlayedOthersCom == StatusCom::Success; }));
            EXPECT_EQ(watcher.TakePlayedOthers(), played);
            // Seat 3 waits for seats 0, 1 and 2 in turn on this one status; left at Success, it
            // could end the second wait after one try even if that move had been lost.
            watcher.ReceivePlayedOthersCom = StatusCom::StandBy;
        }
    }

    // Seat 1 asks truco, seat 2 raises it (record 1), seat 1 accepts (record 2).
    const PlayedFirebase request(true, 1);
    ASSERT_TRUE(Retry(
        settle, [&] { devices[1]->SendMyPlayed(room, *games[1], request); },
        [&] { return devices[1]->SendMyPlayedCom == StatusCom::Success; }));
    ASSERT_TRUE(Retry(
        settle, [&] { devices[2]->ReceivePlayedOthers(room, *games[2], 1, true); },
        [&] { return devices[2]->ReceivePlayedOthersCom == StatusCom::Success; }));
    EXPECT_EQ(devices[2]->TakePlayedOthers(), request);
    // The arguments are answer, seat and record number: seat 2 answers 2 in record 1, then seat 1
    // answers 1 in record 2. The request itself carries number 0.
    const PlayedFirebase answers[] = {PlayedFirebase(2, 2, 1), PlayedFirebase(1, 1, 2)};
    for (const auto& answer : answers) {
        auto& sender = *devices[static_cast<std::size_t>(answer.myPosition)];
        ASSERT_TRUE(Retry(
            settle,
            [&] {
                sender.SendMyAnswerAboutTruco(
                    room, *games[static_cast<std::size_t>(answer.myPosition)], answer);
            },
            [&] { return sender.SendMyAnswerAboutTrucoCom == StatusCom::Success; }));
        for (int other = 0; other < 4; ++other) {
            if (other == answer.myPosition)
                continue;
            auto& watcher = *devices[static_cast<std::size_t>(other)];
            ASSERT_TRUE(Retry(
                settle,
                [&] {
                    watcher.ReceiveRequestOrAnswerAboutTruco(
                        room, *games[static_cast<std::size_t>(other)], answer.myCounter);
                },
                [&] { return watcher.ReceiveRequestOrAnswerAboutTrucoCom == StatusCom::Success; }));
            EXPECT_EQ(watcher.TakeAnswerOthers(), answer);
        }
    }

    // The pair of seats 0 and 2 at eleven: 0 plays, 2 runs; everybody learns both.
    games[0]->Players.front()->AnswerHandEleven = truco::Player::HAND_ELEVEN_PLAY;
    // Players.front() is the device's own person, so in games[2] it is seat 2; the list does not
    // start at seat 0 on every device.
    games[2]->Players.front()->AnswerHandEleven = truco::Player::HAND_ELEVEN_RUN;
    for (int seat : {0, 2}) {
        auto& device = *devices[static_cast<std::size_t>(seat)];
        ASSERT_TRUE(Retry(
            settle,
            [&] {
                device.SendAnalyseHandEleven(room, *games[static_cast<std::size_t>(seat)], seat);
            },
            [&] { return device.SendAnalyseHandElevenCom == StatusCom::Success; }));
    }
    for (int watcher = 0; watcher < 4; ++watcher) {
        auto& device = *devices[static_cast<std::size_t>(watcher)];
        for (int seat : {0, 2}) {
            if (seat == watcher)
                continue;
            ASSERT_TRUE(Retry(
                settle,
                [&] {
                    device.ReceiveAnalyseHandEleven(room, seat,
                                                    *games[static_cast<std::size_t>(watcher)]);
                },
                [&] {
                    // An entry without a decision is -1, and both HAND_ELEVEN values must be 500
                    // or more for this wait to end.
                    return device.ReceiveAnswersHandEleven()[static_cast<std::size_t>(seat)] >= 500;
                }));
        }
        const auto decisions = device.ReceiveAnswersHandEleven();
        // A device of the pair does not read its own decision back, so that entry is left
        // unchecked.
        if (watcher != 0) {
            EXPECT_EQ(decisions[0], truco::Player::HAND_ELEVEN_PLAY);
        }
        if (watcher != 2) {
            EXPECT_EQ(decisions[2], truco::Player::HAND_ELEVEN_RUN);
        }
        EXPECT_EQ(decisions[1], -1);
        EXPECT_EQ(decisions[3], -1);
        // Decisions left in place would satisfy the wait of a later hand of eleven at once.
        device.ClearAnalyseAnswer();
    }
}

}  // namespace truco::online_test
