#include "core/helpers/secrets.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Secrets, AreFreshEachTimeAndTwoDigitsAByte) {
    const std::string first = RandomSecret(16), second = RandomSecret(16);
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}

TEST(Secrets, MatchOnlyThemselvesAndAnEmptySecretNothing) {
    EXPECT_TRUE(IsSameSecret("k3y", "k3y"));
    for (const char* given : {"k3", "k3y!", "k3Y", ""}) EXPECT_FALSE(IsSameSecret(given, "k3y")) << given;
    EXPECT_FALSE(IsSameSecret("", ""));
}

}  // namespace
}  // namespace qv
