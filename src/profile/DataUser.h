#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/User.h"

namespace truco {

// The profile file: the only code that reads or writes it. There is no cache; every
// action loads the profile, and an action that changed it saves it before it ends.
//
// The file lives in the folder the app hands over with SetStorage (the user's data folder,
// or the command line's), with the writer that replaces a file whole; the settings are
// written by the same writer, so both stores make folders and files alike. It holds one
// CBOR-encoded profile and nothing else. Without a folder the game is played unsaved.
class DataUser {
  public:
    // Larger files are refused unread: a profile with every item of the store is a few
    // kilobytes.
    static constexpr std::size_t MAX_FILE_BYTES = 1U << 20U;

    // Appended to the data folder as it stands, separator included.
    static std::string FileNameUser();

    // Writes the profile. A failure is logged and never reaches the caller, whose change
    // is then lost at the next Load; TakeSaveFailure tells the screens of it.
    static void Save(const User& user);

    // The first profile write of this run that failed (a new profile that could not be
    // stored counts too), handed out once, so the player is told once; nothing when every
    // write went through or it was told already.
    static std::optional<std::string> TakeSaveFailure();

    // Whether a profile file is there that holds no readable profile, and then why.
    static std::optional<std::string> Damage();
    // Moves a damaged profile file aside, beside it under a name of its own (the file's name
    // with ".damaged", or ".damaged-2" and on when that is taken), so that the next Load
    // starts a new profile, and gives the name it now has. A file that is no longer damaged
    // stays; GameException when the file cannot be moved.
    static std::string SetDamagedAside();

    // The stored profile, or on the first start a new one, stored at once. A file that
    // holds no readable profile fails with "Failed - Load file" and is left as it is.
    static User Load();

    // Replaces a file whole (the old one or the new one, never half a file), making its
    // folder when missing; throws std::exception saying why when it cannot.
    using FileWriter = std::function<void(const std::string& file, std::string_view content)>;

    // Where the profile lives and how it is written; an empty folder means nowhere. A new
    // place has no failed write yet.
    static void SetStorage(std::string folder, FileWriter writer);
    static std::string DataFolder();
    // Empty without a folder.
    static std::string FilePath();

    // The file's content, exposed for tests and benchmarks.
    static std::vector<std::uint8_t> Serialize(const User& user);
    // Empty when the bytes hold no profile; why then tells what was wrong.
    static std::optional<User> Deserialize(const std::vector<std::uint8_t>& bytes,
                                           std::string& why);

  private:
    static bool TrySave(const User& user, std::string& why);
    static void NoteSaveFailure(const std::string& why);
    static std::optional<User> TryRead(const std::string& path, std::string& why);
};

}  // namespace truco
