#include "store/NodeVersion.h"

#include <openssl/evp.h>

#include <array>

namespace truco::server {

std::string NodeVersion(const std::optional<std::string>& value) {
    if (!value || *value == "null") {
        return "0";
    }
    const std::string& text = *value;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string version;
    // 96 bits tell versions apart well beyond any number of writes a node sees.
    for (unsigned int i = 0; i < 12 && i < length; ++i) {
        version += kHex[digest[i] >> 4];
        version += kHex[digest[i] & 0xF];
    }
    return version;
}

}  // namespace truco::server
