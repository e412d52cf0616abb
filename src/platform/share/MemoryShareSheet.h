#pragma once

#include <vector>

#include "platform/share/ShareSheet.h"

namespace truco {

// An in-process share sheet: keeps every request and answers each with a chosen result.
class MemoryShareSheet : public ShareSheet {
  public:
    explicit MemoryShareSheet(ShareResult answer = {ShareStatus::Shared, "memory"})
        : Answer(std::move(answer)) {}

    void Share(const ShareRequest& request, Done done) override {
        Requests.push_back(request);
        if (done) {
            done(Answer);
        }
    }

    ShareResult Answer;
    std::vector<ShareRequest> Requests;
};

}  // namespace truco
