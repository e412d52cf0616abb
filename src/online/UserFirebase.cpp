/*
 * Flattens a profile into a record of names, scores and login time, and carries it to and from
 * JSON. The constructor copies the values once, so later changes to the profile need a new copy.
 * FromJson checks types but not ranges, so a negative score is read as it stands.
 */
#include "online/UserFirebase.h"

#include <nlohmann/json.hpp>

#include "online/RecordFields.h"
#include "online/UtcDateText.h"
#include "profile/User.h"

namespace truco {

// The recovery field is set to zero and still written out by ToJson. The login time is fixed here,
// so turning the same copy into JSON twice gives the same text.
UserFirebase::UserFirebase(const User& user)
    : id(user.Id()),
      recoveryPassword(0),
      name(user.Name),
      winSingle(user.WinSingle()),
      winMultiplayer(user.WinMultiplayer()),
      rankPoints(user.RankPoints()),
      gameSingle(user.GamesSingle()),
      gameMultiplayer(user.GamesMultiplayer()),
      avatar(user.CurrentAvatarName()),
      lastLogin(UtcDateText::Format(GameClock::UtcNow())) {}

std::string UserFirebase::ToJson() const {
    // These names must match those in FromJson letter for letter: a key that is not found counts
    // as a successful read, so a mismatch would leave the default in place without any error.
    nlohmann::ordered_json json;
    json["id"] = id;
    json["recoveryPassword"] = recoveryPassword;
    json["name"] = name;
    json["winSingle"] = winSingle;
    json["winMultiplayer"] = winMultiplayer;
    json["rankPoints"] = rankPoints;
    json["gameSingle"] = gameSingle;
    json["gameMultiplayer"] = gameMultiplayer;
    json["avatar"] = avatar;
    json["lastLogin"] = lastLogin;
    return json.dump();
}

std::optional<UserFirebase> UserFirebase::FromJson(std::string_view json) {
    const auto object = RecordFields::ParseObject(json);
    if (!object)
        return std::nullopt;
    UserFirebase copy;
    // Reading stops at the first field of the wrong type, and the partly filled copy is then
    // dropped.
    const bool typesOk = RecordFields::Read(*object, "id", copy.id) &&
                         RecordFields::Read(*object, "recoveryPassword", copy.recoveryPassword) &&
                         RecordFields::Read(*object, "name", copy.name) &&
                         RecordFields::Read(*object, "winSingle", copy.winSingle) &&
                         RecordFields::Read(*object, "winMultiplayer", copy.winMultiplayer) &&
                         RecordFields::Read(*object, "rankPoints", copy.rankPoints) &&
                         RecordFields::Read(*object, "gameSingle", copy.gameSingle) &&
                         RecordFields::Read(*object, "gameMultiplayer", copy.gameMultiplayer) &&
                         RecordFields::Read(*object, "avatar", copy.avatar) &&
                         RecordFields::Read(*object, "lastLogin", copy.lastLogin);
    if (!typesOk)
        return std::nullopt;
    return copy;
}

}  // namespace truco
