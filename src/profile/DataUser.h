#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/User.h"

namespace truco {

// The profile file: the only code that reads or writes it. There is no cache; every
// action loads the profile, and an action that changed it saves it before it ends.
//
// The file lives in the user's data folder ($XDG_DATA_HOME, else ~/.local/share, under
// "truco-paulista"), unless SetDataFolder points the game elsewhere (the command line and
// the tests do). It holds one CBOR-encoded profile and nothing else; it is always replaced
// whole, through a temporary file in the same folder, so a crash never leaves half a file.
class DataUser {
  public:
    // Larger files are refused unread: a profile with every item of the store is a few
    // kilobytes.
    static constexpr std::size_t MAX_FILE_BYTES = 1U << 20U;

    // Appended to the data folder as it stands, separator included.
    static std::string FileNameUser();

    // Writes the profile. A failure is logged and never reaches the caller, whose change
    // is then lost at the next Load.
    static void Save(const User& user);

    // The stored profile, or on the first start a new one, stored at once. A file that
    // holds no readable profile fails with "Failed - Load file" and is left as it is.
    static User Load();

    // An empty folder means the default one.
    static void SetDataFolder(std::string folder);
    static std::string DataFolder();
    static std::string FilePath();

    // The file's content, exposed for tests and benchmarks.
    static std::vector<std::uint8_t> Serialize(const User& user);
    // Empty when the bytes hold no profile; why then tells what was wrong.
    static std::optional<User> Deserialize(const std::vector<std::uint8_t>& bytes,
                                           std::string& why);

  private:
    static bool TrySave(const User& user, std::string& why);
    static std::optional<User> TryRead(const std::string& path, std::string& why);
};

}  // namespace truco
