/*
 * Settles whether a window draws with SDL's software renderer: an explicit wish wins, then a named
 * driver, and last whether the machine lists a graphics device.
 */
#include "engine/sdl/RendererChoice.h"

#include <system_error>

namespace engine {

bool ParseRendererKind(std::string_view text, RendererKind& kind) {
    if (text == "auto") {
        kind = RendererKind::Automatic;
    } else if (text == "gpu") {
        kind = RendererKind::Gpu;
    } else if (text == "software") {
        kind = RendererKind::Software;
    } else {
        // kind keeps its earlier value here.
        return false;
    }
    return true;
}

bool UseSoftwareRenderer(RendererKind asked, bool gpuPresent, std::string_view driverHint) {
    switch (asked) {
        case RendererKind::Software:
            return true;
        case RendererKind::Gpu:
            return false;
        case RendererKind::Automatic:
            break;
    }
    if (!driverHint.empty()) {
        return driverHint == "software";
    }
    return !gpuPresent;
}

bool GpuPresent(const std::filesystem::path& devices) {
    std::error_code error;
    // A folder that is absent or cannot be read sets error, which ends the loop and counts as no
    // GPU.
    for (std::filesystem::directory_iterator it(devices, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // rfind from position 0 tests only the start of the name, so card0 and renderD128 both
        // match.
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
