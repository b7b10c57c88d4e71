// The parts' own meshes as operands of the modeller.

#include "engine/geometry/csg_operation.h"
#include "engine/geometry/mesh_checks.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "resources/formats/game_object_record.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using BuiltInMeshes = test::EngineTest;

// Loads a shape from the content folder and copies its positions and triangle indices into an
// operand. The matrix is kept beside the untouched positions, so whoever uses the mesh must apply
// localToWorld as well.
geometry::CsgMesh Part(const char* shape, const Matrix4x4& localToWorld) {
    const Bytes blob = ReadFile(ContentFolder() / fmt::format("QVMesh/{}.qv", shape)).value();
    const render::Geometry& geometry = LoadQVGOData(blob)->GetComponent<render::MeshRenderer>()->mesh->GetGeometry();
    geometry::CsgMesh mesh{.positions = geometry.positions, .localToWorld = localToWorld};
    for (const uint32_t index : geometry.Triangles()) mesh.triangles.push_back(static_cast<int32_t>(index));
    return mesh;
}

// The volume is signed by the winding of the triangles, so a closed shape wound inward would come
// out negative. That is why a test for more than zero covers the direction.
TEST_F(BuiltInMeshes, EveryShapeIsClosedAndWoundOutward) {
    for (const char* shape :
         {"Cube", "Sphere", "Capsule", "Cylinder", "Cone", "Ladder", "Triangle", "CircularCone", "Annulus", "Wheel"}) {
        const geometry::CsgMesh mesh = Part(shape, Matrix4x4::Identity());
        const geometry::Solid solid(mesh.positions, mesh.triangles, {}, {}, mesh.localToWorld);
        EXPECT_TRUE(geometry::testing::IsClosed(solid, 1e-6)) << shape;
        EXPECT_GT(geometry::testing::Volume(solid), 0) << shape;
    }
    // Flat sides keep vertices of their own, so that a cut leaves their edges sharp.
    EXPECT_EQ(Part("Cube", Matrix4x4::Identity()).positions.size(), 24u);
}

TEST_F(BuiltInMeshes, AnArchCutFromABlockIsClosedAndHasTheRightVolume) {
    // A 4 x 2 x 1 block less a rod of radius 0.8 lying along z through the middle of its bottom.
    const geometry::CsgMesh block = Part("Cube", Matrix4x4::Scale({4, 2, 1}));
    // The turn of 90 degrees about x lays the cylinder along z, and a scale of 1.6 across gives
    // the radius of 0.8.
    const geometry::CsgMesh rod =
        Part("Cylinder", Matrix4x4::TRS({0, -1, 0}, Quaternion::Euler({90, 0, 0}), {1.6f, 2, 1.6f}));
    const auto arch =
        geometry::CSGOperation(&block, &rod, geometry::CSGOperation::CSGType::SolidraKernel,
                               geometry::CSGOperation::OperatorType::Difference, Color::Gray(), Color::Gray())
            .ApplyCSG();
    ASSERT_TRUE(arch);
    // Only the upper half of the rod lies inside the block, so about 8 - 1.005 = 6.995 remains.
    // The tolerance leaves room for the flat facets of the cylinder.
    EXPECT_NEAR(geometry::testing::Volume(arch->csgObject.GetSolid()), 8 - kPi * 0.64 / 2, 0.02);
    EXPECT_TRUE(geometry::testing::IsClosed(arch->csgObject.GetSolid()));
}

TEST_F(BuiltInMeshes, UnitedBallsAreClosed) {
    const geometry::CsgMesh a = Part("Sphere", Matrix4x4::Identity());
    const geometry::CsgMesh b = Part("Sphere", Matrix4x4::Translate({0.4f, 0.1f, 0}));
    const auto both = geometry::CSGOperation(&a, &b, geometry::CSGOperation::CSGType::SolidraKernel,
                                             geometry::CSGOperation::OperatorType::Union, Color::Gray(), Color::Gray())
                          .ApplyCSG();
    ASSERT_TRUE(both);
    // A ball of diameter 1 has volume pi / 6, about 0.524. The centres are some 0.41 apart, so the
    // balls overlap and their union must exceed one ball.
    EXPECT_GT(geometry::testing::Volume(both->csgObject.GetSolid()), kPi / 6);
    EXPECT_TRUE(geometry::testing::IsClosed(both->csgObject.GetSolid()));
}

}  // namespace
}  // namespace qv
