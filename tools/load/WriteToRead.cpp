/*
 * Keeps the first write of each hand record by path and, when another device first reads that
 * path, adds the time between the two to the moves or to the deals. One mutex guards all of it, as
 * writes and reads come from many threads.
 */
#include "WriteToRead.h"

#include <cctype>

namespace truco::load {

namespace {

// Digits only, and at least one: "12" passes, "" and "1a" do not.
bool IsNumber(const std::string& text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool WriteToRead::IsHandRecord(const std::string& path) {
    return path.find("/Match") != std::string::npos;
}

bool WriteToRead::IsMove(const std::string& path) {
    if (path.find("/AnswersAboutTruco/") != std::string::npos ||
        path.find("/Analyse/") != std::string::npos)
        return true;
    // A card: .../Match{n}/{trick}/{seat}
    const auto last = path.rfind('/');
    if (last == std::string::npos || last == 0)
        return false;
    const auto before = path.rfind('/', last - 1);
    if (before == std::string::npos)
        return false;
    // For ".../Match3/1/2" the last two parts are "2" and "1", so it is a card.
    return IsNumber(path.substr(last + 1)) && IsNumber(path.substr(before + 1, last - before - 1));
}

void WriteToRead::Window(Clock::time_point from, Clock::time_point to) {
    std::lock_guard lock(_mutex);
    _from = from;
    _to = to;
}

void WriteToRead::Written(int device, const std::string& path, Clock::time_point when) {
    if (!IsHandRecord(path))
        return;
    std::lock_guard lock(_mutex);
    // Emplace keeps the first write; a repeated one changes neither time nor device.
    _writes.emplace(path, Write{device, when});
}

void WriteToRead::Read(int device, const std::string& path, Clock::time_point when) {
    std::lock_guard lock(_mutex);
    const auto write = _writes.find(path);
    // The write's time decides, not the read's, and the window's end is excluded.
    if (write == _writes.end() || write->second.device == device || write->second.when < _from ||
        write->second.when >= _to)
        return;
    // Polling reads a path again and again; only the first read by each device counts.
    if (!_seen.emplace(path, device).second)
        return;
    (IsMove(path) ? _moves : _deals).Add(when - write->second.when, 200);
}

LatencyHistogram WriteToRead::Moves() const {
    std::lock_guard lock(_mutex);
    return _moves;
}

LatencyHistogram WriteToRead::Deals() const {
    std::lock_guard lock(_mutex);
    return _deals;
}

}  // namespace truco::load
