#include "engine/geometry/boolean_modeller.h"

#include <gtest/gtest.h>

#include "mesh_checks.h"

namespace qv::geometry {
namespace {

using testing::IsClosed;
using testing::Place;
using testing::Volume;

TEST(BooleanModeller, OverlappingCubesGiveTheVolumesOfTheirOverlap) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    BooleanModeller modeller(Place(cube), Place(cube, {0.5f, 0.3f, 0.2f}));
    const Solid results[3] = {modeller.GetUnion(), modeller.GetIntersection(), modeller.GetDifference()};
    const double expected[3] = {1.72, 0.28, 0.72};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(Volume(results[k]), expected[k], 1e-6) << k;
        EXPECT_TRUE(IsClosed(results[k])) << k;
    }
}

TEST(BooleanModeller, IdenticalCubesAreTheirOwnUnionAndIntersectionAndLeaveNothingApart) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    BooleanModeller modeller(Place(cube), Place(cube));
    for (const SolidraFace* face : modeller.Object1().Faces()) EXPECT_EQ(face->GetStatus(), Status::SAME);
    EXPECT_TRUE(modeller.GetDifference().isEmpty());
    EXPECT_NEAR(Volume(modeller.GetUnion()), 1, 1e-12);
    EXPECT_NEAR(Volume(modeller.GetIntersection()), 1, 1e-12);
}

}  // namespace
}  // namespace qv::geometry
