// Web addresses the game is asked to open (from records, scene files, the settings): only
// absolute http and https addresses of printable ASCII without blanks may reach the opener.
#include <string>

#include "FuzzInput.h"
#include "engine/Browser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view url = fuzz::Text(data, size);
    if (!engine::Browser::IsWebAddress(url)) {
        return 0;
    }
    std::string scheme(url.substr(0, url.find(':')));
    for (char& c : scheme) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    fuzz::Check((scheme == "http" || scheme == "https") && url.substr(scheme.size(), 3) == "://" &&
                    url.size() > scheme.size() + 3,
                "an address of another scheme, or without a host");
    for (char c : url) {
        fuzz::Check(c > ' ' && c < 0x7F, "an address with a blank, a control or non-ASCII byte");
    }
    fuzz::Check(url[0] != '-', "an address the opener could take for an option");
    return 0;
}
