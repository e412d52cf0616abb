#pragma once

namespace truco::art {

// The faces of the bundled DejaVu family that the art writes with.
enum class Typeface { Sans, SansBold, SansCondensedBold, SerifBold, MonoBold };

}  // namespace truco::art
