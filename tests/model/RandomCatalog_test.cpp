#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/Random.h"
#include "text/Translate.h"

namespace truco {
namespace {

// The answer phrases come from the game's random source: the same seed gives the same phrases.
TEST(RandomCatalog, AnswerPhrasesReplayWithTheSeed) {
    auto phrases = [] {
        Random::Seed(11);
        std::string all;
        for (int i = 0; i < 40; ++i)
            all += Translate::AgreeChallenge() + "|" + Translate::DisagreeChallenge() + "|";
        return all;
    };
    EXPECT_EQ(phrases(), phrases());

    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Translate::DisagreeChallenge());
    EXPECT_EQ(seen.size(), 4U);
}

}  // namespace
}  // namespace truco
