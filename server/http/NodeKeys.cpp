/*
 * Builds 20-character keys that sort by time: 8 base-64 digits of the current millisecond, then 12
 * digits that are drawn at random when the millisecond changes and otherwise counted up by one.
 * The clock reading and the last tail are static and shared by all callers, so one mutex covers
 * the whole step.
 */
#include "http/NodeKeys.h"

#include <openssl/rand.h>

#include <array>
#include <chrono>
#include <mutex>

namespace truco::server {
namespace {

constexpr char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
constexpr int kDigits = 64;

}  // namespace

std::string NodeKeys::Next() {
    static std::mutex mutex;
    static long long lastMillis = -1;
    static std::array<int, 12> tail{};
    std::lock_guard lock(mutex);
    const long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (millis != lastMillis) {
        std::array<unsigned char, 12> random{};
        RAND_bytes(random.data(), static_cast<int>(random.size()));
        for (std::size_t i = 0; i < tail.size(); ++i) {
            // 256 is a multiple of 64, so the remainder favours no digit.
            tail[i] = random[i] % kDigits;
        }
        // The first digit starts low, so a millisecond has room to count up without wrapping.
        tail[0] %= kDigits / 2;
        lastMillis = millis;
    } else {
        // Adds one with carry from the right: a tail ending 5, 63 becomes 6, 0.
        for (std::size_t i = tail.size(); i-- > 0;) {
            if (++tail[i] < kDigits) {
                break;
            }
            tail[i] = 0;
        }
    }
    std::string key(20, '-');
    long long time = millis;
    // Least significant digit last, so text order is number order: 130 is 2 * 64 + 2 and ends in
    // "11".
    for (int i = 7; i >= 0; --i) {
        key[static_cast<std::size_t>(i)] = kAlphabet[time % kDigits];
        time /= kDigits;
    }
    for (std::size_t i = 0; i < tail.size(); ++i) {
        key[8 + i] = kAlphabet[tail[i]];
    }
    return key;
}

}  // namespace truco::server
