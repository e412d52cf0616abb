/*
 * Hashes and checks passwords through libsodium, starting the library before either step. The hash
 * string carries its own salt and cost, so Verify needs neither as an argument and still accepts
 * hashes made at another cost.
 */
#include "online/RoomPassword.h"

#include <stdexcept>

#include <sodium.h>

namespace truco {
namespace {

void StartLibrary() {
    // Safe to call from several threads at once, and more than once.
    if (sodium_init() < 0)
        throw std::runtime_error("The password library could not start");
}

}  // namespace

RoomPassword::Cost RoomPassword::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

RoomPassword::Cost RoomPassword::Minimum() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::string RoomPassword::Hash(std::string_view password, Cost cost) {
    StartLibrary();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.Operations,
                              cost.MemoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("The room password could not be hashed");
    // The library ends the text with a zero byte, so the returned string stops there and not at
    // the buffer's full size.
    return out;
}

bool RoomPassword::Verify(std::string_view stored, std::string_view typed) {
    StartLibrary();
    // The library's size includes the closing zero, so a stored text of that length or more cannot
    // be a hash.
    if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    // A string view need not end in a zero byte, but the library reads a C string, hence the copy.
    const std::string terminated(stored);
    return crypto_pwhash_str_verify(terminated.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace truco
