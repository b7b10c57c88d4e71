#include <gmock/gmock.h>

#include <set>
#include <sstream>

#include "engine/render/gl/material_state.h"

namespace qv::render::gl {
namespace {

// Each feature bit switches one shader variant: two features on one bit would switch each other's on.
TEST(MaterialFeatures, EachBitNamesAtMostOneShaderSwitchAndNoSwitchHasTwoBits) {
    std::set<std::string> seen;
    for (int bit = 0; bit < 32; ++bit) {
        std::istringstream names(DefinesOf(uint32_t{1} << bit));
        std::vector<std::string> words{std::istream_iterator<std::string>(names), {}};
        EXPECT_LE(words.size(), 1u) << "bit " << bit << ": " << DefinesOf(uint32_t{1} << bit);
        for (const std::string& word : words) EXPECT_TRUE(seen.insert(word).second) << word;
    }
    EXPECT_GT(seen.size(), 20u);
}

}  // namespace
}  // namespace qv::render::gl
