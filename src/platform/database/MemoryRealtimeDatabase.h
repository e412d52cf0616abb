#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/database/MemoryJsonTree.h"
#include "platform/database/RealtimeDatabase.h"
#include "platform/database/TaskWorker.h"

namespace truco {

// The database held in the process: each request is carried out on the tree at once, in the
// order of the calls, and its outcome is delivered on this client's worker thread. Several
// clients made on one tree see each other's writes, as devices on one server do.
class MemoryRealtimeDatabase final : public RealtimeDatabase {
  public:
    MemoryRealtimeDatabase();
    explicit MemoryRealtimeDatabase(std::shared_ptr<MemoryJsonTree> tree);
    ~MemoryRealtimeDatabase() override;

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
    void Close() override;

    const std::shared_ptr<MemoryJsonTree>& Tree() const { return _tree; }

  private:
    // Carries out the request (unless closed) and queues its outcome for the worker.
    void Answer(Continuation done, const std::function<DbOutcome()>& request);
    void Write(const std::string& path, nlohmann::json value, Continuation done);

    std::shared_ptr<MemoryJsonTree> _tree;
    TaskWorker _worker;
};

}  // namespace truco
