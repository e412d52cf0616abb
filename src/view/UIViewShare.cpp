#include <exception>
#include <string>

#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/PngEncoder.h"
#include "platform/share/ShareSheet.h"
#include "text/Translate.h"
#include "view/UIView.h"

namespace truco {

namespace {

constexpr const char* SHARED_FILE_NAME = "shared img.png";

void LogShareResult(const ShareResult& result) {
    engine::DebugLog::Write("Share result: " + std::string(result.StatusName()) +
                            ", selected app: " + result.Target);
}

}  // namespace

void UIView::BtnShareScreenShoot() {
    PlayClick();
    ShareScreenShot();
}

// The picture of the whole screen goes to the cache folder as an RGB PNG, replacing the last
// one, and from there to the share sheet with the page about the game as its link.
void UIView::ShareScreenShot() {
    std::filesystem::path file = _services.CacheDir / SHARED_FILE_NAME;
    try {
        engine::Image picture = GetEngine().CaptureScreen();
        if (picture.Empty()) {
            LogShareResult({ShareStatus::NotShared, "no picture of the screen"});
            return;
        }
        std::filesystem::create_directories(_services.CacheDir);
        engine::PngEncoder::Write(file, picture, false);
    } catch (const std::exception& e) {
        engine::DebugLog::Write(std::string("Could not write the shared picture: ") + e.what());
        LogShareResult({ShareStatus::NotShared, ""});
        return;
    }
    if (_services.Share == nullptr) {
        LogShareResult({ShareStatus::NotShared, "no share sheet"});
        return;
    }
    _services.Share->Share({file, "", "", Translate::SiteTruco()}, &LogShareResult);
}

}  // namespace truco
