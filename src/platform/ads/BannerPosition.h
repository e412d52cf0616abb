#pragma once

namespace truco {

enum class BannerPosition { TopCenter, BottomCenter };

}  // namespace truco
