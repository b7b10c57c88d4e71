#include <gtest/gtest.h>

#include "engine/geometry/dvector3.h"

namespace qv::geometry {
namespace {

TEST(DVector3, Placeholder) {
    EXPECT_EQ(DVector3(1, 2, 3).ToString(), "[1, 2, 3]");
}

}  // namespace
}  // namespace qv::geometry
