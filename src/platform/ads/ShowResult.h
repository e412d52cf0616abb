#pragma once

namespace truco {

// How a shown advert ended, as the advertising service reports it to its listener.
enum class ShowResult { Failed, Skipped, Finished };

const char* ShowResultName(ShowResult result);

}  // namespace truco
