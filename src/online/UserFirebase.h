#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace truco {

class User;

// The leaderboard copy of a profile, stored under the users node by the profile's Id.
class UserFirebase {
  public:
    UserFirebase() = default;
    // A copy of the profile made now (UTC). The profile's recovery number stays on the device.
    explicit UserFirebase(const User& user);

    int id = 0;
    int recoveryPassword = 0;
    std::string name;
    int winSingle = 0;
    int winMultiplayer = 0;
    int rankPoints = 0;
    int gameSingle = 0;
    int gameMultiplayer = 0;
    std::string avatar;
    std::string lastLogin;

    // Only a profile that has won a game is listed.
    bool HasWins() const { return winSingle > 0 || winMultiplayer > 0; }

    std::string ToJson() const;
    // Nothing when the text is not a JSON object or a field has the wrong type.
    static std::optional<UserFirebase> FromJson(std::string_view json);

    friend bool operator==(const UserFirebase&, const UserFirebase&) = default;
};

}  // namespace truco
