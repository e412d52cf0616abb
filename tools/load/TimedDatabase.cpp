/*
 * Passes each request on to the inner client with its continuation wrapped, so that the answer is
 * timed before the caller hears of it. Plain writes are also noted by path when they are sent, and
 * single reads when they bring a value, which lets the shared records match the two across
 * devices.
 */
#include "TimedDatabase.h"

#include <chrono>

namespace truco::load {

RealtimeDatabase::Continuation TimedDatabase::Timed(bool write, Continuation done) const {
    // The clock starts while the wrapper is built, just before the request is passed on. The
    // figures are captured as a shared pointer, so an answer may arrive after this object is gone.
    return [times = _times, write, start = std::chrono::steady_clock::now(),
            done = std::move(done)](const DbOutcome& outcome) {
        const int status = outcome.IsCompleted() ? 200 : outcome.IsConflict() ? 409 : -1;
        // Cancelled requests are left out of the figures, but the caller is still told.
        if (!outcome.IsCancelled())
            times->Add(write, std::chrono::steady_clock::now() - start, status);
        if (done)
            done(outcome);
    };
}

void TimedDatabase::GetValue(const std::string& path, Continuation done) {
    auto seen = [records = _records, device = _device, path,
                 done = std::move(done)](const DbOutcome& outcome) {
        // A completed read of a path with nothing there yet does not count as seeing the record.
        if (outcome.IsCompleted() && outcome.Snapshot.Exists())
            records->Read(device, path, std::chrono::steady_clock::now());
        if (done)
            done(outcome);
    };
    _inner->GetValue(path, Timed(false, std::move(seen)));
}

void TimedDatabase::GetChildOfEach(const std::string& path, const std::string& childKey,
                                   Continuation done) {
    _inner->GetChildOfEach(path, childKey, Timed(false, std::move(done)));
}

void TimedDatabase::SetRawJsonValue(const std::string& path, const std::string& json,
                                    Continuation done) {
    // Noted before sending, so another device's read cannot come in ahead of the write it saw.
    _records->Written(_device, path, std::chrono::steady_clock::now());
    _inner->SetRawJsonValue(path, json, Timed(true, std::move(done)));
}

void TimedDatabase::SetValue(const std::string& path, const std::string& value, Continuation done) {
    _records->Written(_device, path, std::chrono::steady_clock::now());
    _inner->SetValue(path, value, Timed(true, std::move(done)));
}

void TimedDatabase::SetValue(const std::string& path, const std::vector<std::string>& values,
                             Continuation done) {
    _records->Written(_device, path, std::chrono::steady_clock::now());
    _inner->SetValue(path, values, Timed(true, std::move(done)));
}

void TimedDatabase::RemoveValue(const std::string& path, Continuation done) {
    _inner->RemoveValue(path, Timed(true, std::move(done)));
}

void TimedDatabase::SetRawJsonValueIf(const std::string& path, const std::string& json,
                                      const std::string& expectedVersion, Continuation done) {
    _inner->SetRawJsonValueIf(path, json, expectedVersion, Timed(true, std::move(done)));
}

}  // namespace truco::load
