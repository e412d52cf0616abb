/*
 * Builds the three kinds of move and carries them to and from JSON. Each constructor fills the
 * fields its kind uses and sets others to the NO_ constants, which is how IsAboutTruco later tells
 * a card play from a request or an answer. FromJson checks types first and ranges second, so a
 * caller gets a complete move or nothing.
 */
#include "online/PlayedFirebase.h"

#include <nlohmann/json.hpp>

#include "model/Card.h"
#include "online/RecordFields.h"

namespace truco {

PlayedFirebase::PlayedFirebase(int round, const Card& card, int position)
    : myCard(card.ToString()),
      currentRound(round),
      isHidden(card.Hidden),
      wantTruco(false),
      myAnswerTruco(NO_ANSWER),
      myPosition(position),
      myCounter(NO_COUNTER) {}

// The answer stays NO_ANSWER, so only a true truco flag makes this record count as being about
// truco.
PlayedFirebase::PlayedFirebase(bool truco, int position)
    : myCard(NO_CARD),
      currentRound(NO_ROUND),
      isHidden(false),
      wantTruco(truco),
      myAnswerTruco(NO_ANSWER),
      myPosition(position),
      myCounter(0) {}

PlayedFirebase::PlayedFirebase(int answer, int position, int counter)
    : myCard(NO_CARD),
      currentRound(NO_ROUND),
      isHidden(false),
      wantTruco(false),
      myAnswerTruco(answer),
      myPosition(position),
      myCounter(counter) {}

// The ordered JSON type keeps the fields in the order they are assigned here, where the plain type
// would sort them by name. The dump throws if the card text is not valid UTF-8.
std::string PlayedFirebase::ToJson() const {
    nlohmann::ordered_json json;
    json["myCard"] = myCard;
    json["currentRound"] = currentRound;
    json["isHidden"] = isHidden;
    json["wantTruco"] = wantTruco;
    json["myAnswerTruco"] = myAnswerTruco;
    json["myPosition"] = myPosition;
    json["myCounter"] = myCounter;
    return json.dump();
}

std::optional<PlayedFirebase> PlayedFirebase::FromJson(std::string_view json) {
    const auto object = RecordFields::ParseObject(json);
    if (!object)
        return std::nullopt;
    // A field missing from the text keeps the zero or false of the default constructor, not a NO_
    // constant, and zero passes the range check.
    PlayedFirebase played;
    const bool typesOk = RecordFields::Read(*object, "myCard", played.myCard) &&
                         RecordFields::Read(*object, "currentRound", played.currentRound) &&
                         RecordFields::Read(*object, "isHidden", played.isHidden) &&
                         RecordFields::Read(*object, "wantTruco", played.wantTruco) &&
                         RecordFields::Read(*object, "myAnswerTruco", played.myAnswerTruco) &&
                         RecordFields::Read(*object, "myPosition", played.myPosition) &&
                         RecordFields::Read(*object, "myCounter", played.myCounter);
    if (!typesOk)
        return std::nullopt;
    // The driver indexes seats and tricks with these numbers.
    const bool inRange = played.myPosition >= 0 && played.myPosition <= 3 &&
                         played.currentRound >= NO_ROUND && played.currentRound <= 2 &&
                         played.myAnswerTruco >= NO_ANSWER && played.myAnswerTruco <= 2 &&
                         played.myCounter >= NO_COUNTER;
    // Seat 4 or trick 3 is refused here, while trick -1 passes because requests and answers carry
    // it. The counter has no upper limit.
    if (!inRange)
        return std::nullopt;
    return played;
}

}  // namespace truco
