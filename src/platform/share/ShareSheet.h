#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace truco {

// What is handed to the share sheet: a file, a subject, a text and a link.
struct ShareRequest {
    std::filesystem::path File;
    std::string Subject;
    std::string Text;
    std::string Link;
};

enum class ShareStatus { Unknown, Shared, NotShared };

// How a share ended: whether the file went somewhere and to which target.
struct ShareResult {
    ShareStatus Status = ShareStatus::Unknown;
    std::string Target;

    std::string_view StatusName() const {
        switch (Status) {
            case ShareStatus::Shared:
                return "Shared";
            case ShareStatus::NotShared:
                return "NotShared";
            case ShareStatus::Unknown:
                break;
        }
        return "Unknown";
    }
};

// The system share sheet: offers a file to the player's choice of target and reports back.
class ShareSheet {
  public:
    using Done = std::function<void(const ShareResult& result)>;

    virtual ~ShareSheet() = default;
    virtual void Share(const ShareRequest& request, Done done) = 0;
};

}  // namespace truco
