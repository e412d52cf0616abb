// Records read from the shared database, written by other devices (or by anyone who can
// write there): rooms, users and played matches, and the dates they carry.
#include "FuzzInput.h"
#include "online/PlayedFirebase.h"
#include "online/Room.h"
#include "online/UserFirebase.h"
#include "online/UtcDateText.h"

namespace {

// What is read goes back out as a record that reads as the same thing.
template <class Record>
void RoundTrip(std::string_view text, const char* what) {
    std::optional<Record> record = Record::FromJson(text);
    if (!record) {
        return;
    }
    std::string written = record->ToJson();
    std::optional<Record> again = Record::FromJson(written);
    fuzz::Check(again.has_value() && *again == *record, what);
    fuzz::Check(again->ToJson() == written, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::Text(data, size);
    RoundTrip<truco::Room>(text, "a room changes on its way through the database");
    RoundTrip<truco::UserFirebase>(text, "a user changes on its way through the database");
    RoundTrip<truco::PlayedFirebase>(text, "a match changes on its way through the database");
    if (std::optional<truco::GameClock::TimePoint> when = truco::UtcDateText::Parse(text)) {
        std::string written = truco::UtcDateText::Format(*when);
        fuzz::Check(truco::UtcDateText::Parse(written) == when, "a date changes when written");
    }
    return 0;
}
