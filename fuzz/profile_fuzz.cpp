// The profile file as the player's disk holds it: whatever bytes, read by the profile's reader.
#include <vector>

#include "FuzzInput.h"
#include "profile/DataUser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    std::string why;
    std::optional<truco::User> user = truco::DataUser::Deserialize(bytes, why);
    if (!user) {
        fuzz::Check(!why.empty(), "a refused profile without a reason");
        return 0;
    }
    // What loads is saved as the same profile, and that file reads back unchanged.
    std::vector<std::uint8_t> saved = truco::DataUser::Serialize(*user);
    std::optional<truco::User> again = truco::DataUser::Deserialize(saved, why);
    fuzz::Check(again.has_value() && *again == *user, "a loaded profile does not survive a save");
    fuzz::Check(truco::DataUser::Serialize(*again) == saved, "saving twice gives two files");
    return 0;
}
