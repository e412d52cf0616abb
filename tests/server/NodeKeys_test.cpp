/*
 * Makes 5000 node keys in one quick run and checks that each sorts strictly after the one before,
 * then tests the first and last for their length of 20 and for being accepted in the tree.
 */
#include "http/NodeKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "http/TreeTarget.h"

namespace truco::server {
namespace {

TEST(NodeKeysTest, KeysSortInTheOrderTheyWereMadeAndAreValidTreeKeys) {
    std::vector<std::string> keys;
    for (int i = 0; i < 5000; ++i) {
        keys.push_back(NodeKeys::Next());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        ASSERT_LT(keys[i - 1], keys[i]) << "key " << i;
    }
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const auto& key : {keys.front(), keys.back()}) {
        EXPECT_EQ(key.size(), 20u);
        // A result that converts to false means CheckKey has no objection to the key.
        EXPECT_FALSE(TreeTarget::CheckKey(key, 768)) << key;
    }
}

}  // namespace
}  // namespace truco::server
