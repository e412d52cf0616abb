#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Human.h"
#include "model/Truco.h"

namespace truco::testing {

// Card texts of a hand, in the order they are listed.
using HandTexts = std::vector<std::string>;

inline std::vector<std::string> Texts(std::span<const Card> cards) {
    std::vector<std::string> texts;
    for (const Card& card : cards)
        texts.push_back(card.ToString());
    return texts;
}

// A single-play match whose four seats are people, so that a test chooses every card.
inline void SeatFourPeople(Truco& game) {
    game.Players.clear();
    for (int seat = 0; seat < Truco::PLAYERS; ++seat)
        game.Players.push_back(std::make_unique<Human>("P" + std::to_string(seat), seat));
    game.Mode = GameMode::Single;
}

// Starts a hand with the dealer at the given seat, fixed hands (by seat) and turned card, and
// opens its first round.
inline void DealFixedHand(Truco& game, int dealer, const std::array<HandTexts, 4>& hands,
                          std::string_view turnCard) {
    game.SetDealer(dealer);
    game.ShufflingCardsRemote();
    game.CleanHandOfPlayers();
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        for (const std::string& text : hands[static_cast<std::size_t>(seat)])
            game.PlayerAtSeat(seat).ReceiveCard(Card(text));
    }
    game.SetTurnCard(turnCard);
    game.Status = Status::StartingRound;
    game.CreateRound();
}

// The seat due in the round being played puts down the named card of its hand.
inline Card Play(Truco& game, std::string_view cardText, bool faceDown = false) {
    Round& round = game.RoundInPlay();
    auto& person = dynamic_cast<Human&>(game.PlayerAtSeat(round.CurrentPlayer));
    Card card = person.PlayCard(cardText.substr(0, 1), cardText.substr(1), game);
    if (faceDown)
        card.Hide();
    round.ReceiveCards(card, game);
    return card;
}

// A finished round led by `leader` and won by `winner`, or drawn between seats 0 and 1 when
// `winner` is -1 (cards of made-up strengths, owned by nobody's hand).
inline Round FinishedRound(Truco& game, int number, int leader, int winner) {
    Round round(number, leader, game.Mode, game.MyPositionMulti());
    for (int i = 0; i < Round::CARDS_IN_ROUND; ++i) {
        const int seat = round.CurrentPlayer;
        const bool top = winner < 0 ? (seat == 0 || seat == 1) : seat == winner;
        const int points = top ? 9 : 1;
        round.ReceiveCards(Card(0, Suit::Clubs, points + 4, points, seat), game);
    }
    return round;
}

// Plays a whole round, the cards listed in play order, and opens the next round or ends the
// hand as the table does a second later.
inline void PlayRound(Truco& game, const std::array<std::string_view, 4>& cards) {
    for (const std::string_view text : cards)
        Play(game, text);
    game.UpdateMatchLog();
    game.CreateRound();
}

}  // namespace truco::testing
