/*
 * Stands in for a database client wherever one is expected, measuring requests on their way to the
 * client it wraps. The figures it fills are shared between devices, while the device number tells
 * whose write or read a record was.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RequestTimes.h"
#include "WriteToRead.h"
#include "platform/database/RealtimeDatabase.h"

namespace truco::load {

// A device's database client with every request timed into the shared figures, and every
// record of a hand followed from its write to the other devices' reads.
class TimedDatabase final : public RealtimeDatabase {
  public:
    // The three pointers are used without a check, so none may be null. The device number must
    // differ between all devices sharing the records, or one device's read would pass for the
    // writer's own and be skipped.
    TimedDatabase(std::shared_ptr<RealtimeDatabase> inner, std::shared_ptr<RequestTimes> times,
                  std::shared_ptr<WriteToRead> records, int device)
        : _inner(std::move(inner)),
          _times(std::move(times)),
          _records(std::move(records)),
          _device(device) {}

    void GetValue(const std::string& path, Continuation done) override;
    void GetChildOfEach(const std::string& path, const std::string& childKey,
                        Continuation done) override;
    void SetRawJsonValue(const std::string& path, const std::string& json,
                         Continuation done) override;
    void SetValue(const std::string& path, const std::string& value, Continuation done) override;
    void SetValue(const std::string& path, const std::vector<std::string>& values,
                  Continuation done) override;
    void RemoveValue(const std::string& path, Continuation done) override;
    void SetRawJsonValueIf(const std::string& path, const std::string& json,
                           const std::string& expectedVersion, Continuation done) override;
    // Closes the wrapped client itself, so whoever else shares that client loses it too.
    void Close() override { _inner->Close(); }

  private:
    // Wraps a continuation so that the outcome is timed first and then handed on; an empty one is
    // allowed.
    Continuation Timed(bool write, Continuation done) const;

    std::shared_ptr<RealtimeDatabase> _inner;
    std::shared_ptr<RequestTimes> _times;
    std::shared_ptr<WriteToRead> _records;
    int _device;
};

}  // namespace truco::load
