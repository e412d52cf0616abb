// Names of the catalog's entries, as scene files and records name a text to show.
#include "FuzzInput.h"
#include "text/Translate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view name = fuzz::Text(data, size);
    static int language = 0;
    // Once: the catalog keeps every provider it was given (readers on other threads may hold
    // one), as the game sets one at start-up.
    static const bool provided = [] {
        truco::Translate::SetLanguageProvider([] { return language; });
        return true;
    }();
    (void)provided;
    // Languages beyond the six, and negative ones, as a damaged setting may hold.
    for (language = -1; language <= 7; ++language) {
        std::optional<std::string> text = truco::Translate::ByName(name);
        if (text) {
            fuzz::Check(fuzz::IsStrictUtf8(*text, true), "a catalog text that is not UTF-8");
        }
    }
    bool listed = false;
    for (std::string_view entry : truco::Translate::EntryNames()) {
        listed = listed || entry == name;
    }
    language = 0;
    fuzz::Check(listed || !truco::Translate::ByName(name).has_value(),
                "a text found by a name that is no entry");
    return 0;
}
