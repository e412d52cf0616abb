#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace truco {

class Card;

// One move of an online match as the devices exchange it: a card play, a truco request or an
// answer to one. Stored as raw JSON, a card play under its trick and seat, a request or answer
// under the hand's sequence of truco records.
class PlayedFirebase {
  public:
    static constexpr const char* NO_CARD = "NA";
    static constexpr int NO_ROUND = -1;
    static constexpr int NO_ANSWER = -1;
    static constexpr int NO_COUNTER = -1;

    PlayedFirebase() = default;
    // A card play of the trick with index round (0 to 2) by the given seat.
    PlayedFirebase(int round, const Card& card, int position);
    // A truco request: always the first of the hand's truco records.
    PlayedFirebase(bool truco, int position);
    // The answer (0 run, 1 accept, 2 raise) that is the counter-th truco record of the hand.
    PlayedFirebase(int answer, int position, int counter);

    std::string myCard;
    int currentRound = 0;
    bool isHidden = false;
    bool wantTruco = false;
    int myAnswerTruco = 0;
    int myPosition = 0;
    int myCounter = 0;

    // Requests and answers live in the hand's sequence of truco records, card plays under
    // their trick.
    bool IsAboutTruco() const { return wantTruco || myAnswerTruco != NO_ANSWER; }

    std::string ToJson() const;
    // Nothing when the text is not a JSON object, a field has the wrong type, or a number is
    // outside what a move can hold (a seat 0 to 3, a trick -1 to 2, an answer -1 to 2, a
    // counter from -1 up).
    static std::optional<PlayedFirebase> FromJson(std::string_view json);

    friend bool operator==(const PlayedFirebase&, const PlayedFirebase&) = default;
};

}  // namespace truco
