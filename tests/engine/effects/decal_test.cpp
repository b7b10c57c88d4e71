/*
 * Checks how a decal's geometry is cut from a mesh, how it is scaled and lifted, and how it looks
 * when drawn. Projection picks triangles by how closely their normals match a side and lays the
 * image across the extent of those picked. Scale and lift are then worked out from the size of the
 * part that carries the decal. The last test joins these steps and reads colours from the rendered
 * picture.
 */
#include "engine/effects/decal.h"

#include "engine/render/builtin_assets.h"
#include "engine/render/picture_test.h"
#include "engine/render/shapes.h"

namespace qv::effects {
namespace {

using render::IsColor;
using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::FloatEq;
using testing::Pointwise;

TEST(DecalProjection, TakesTheTrianglesThatFaceTheSideAndSpansThemOnce) {
    const render::Geometry cube = render::MakeCube();
    const render::Geometry top = ProjectDecal(cube, DecalSide::Top, 0.01f);
    ASSERT_EQ(top.positions.size(), 4) << "the two triangles share their vertices";
    EXPECT_EQ(top.subMeshes.at(0).size(), 6);
    EXPECT_THAT(top.positions, Each(Field(&Vector3::y, 0.5f)));
    for (size_t i = 0; i < top.positions.size(); ++i) {
        // The cube runs from -0.5 to 0.5, so adding a half maps its top onto 0 to 1.
        EXPECT_EQ(top.uvs[i], Vector2(top.positions[i].x + 0.5f, top.positions[i].z + 0.5f));
        EXPECT_EQ(top.normals[i], Vector3::Up());
    }

    // Seen from outside, the image reads left to right: on the front its left edge lies at the largest x.
    const render::Geometry front = ProjectDecal(cube, DecalSide::Front, 0.01f);
    ASSERT_EQ(front.positions.size(), 4);
    for (size_t i = 0; i < front.positions.size(); ++i) {
        EXPECT_EQ(front.positions[i].z, 0.5f);
        EXPECT_EQ(front.uvs[i], Vector2(0.5f - front.positions[i].x, front.positions[i].y + 0.5f));
    }
    for (const DecalSide side : {DecalSide::Back, DecalSide::Left, DecalSide::Right, DecalSide::Bottom}) {
        const render::Geometry face = ProjectDecal(cube, side, 0.01f);
        EXPECT_EQ(face.positions.size(), 4);
        // The distance along the side's own direction is a half for each corner, so all of them
        // lie in that face's plane.
        for (const Vector3& point : face.positions) EXPECT_EQ(Vector3::Dot(point, DirectionOf(side)), 0.5f);
    }
}

TEST(DecalProjection, ASphereGivesOnlyItsCapAndBadInputGivesNothing) {
    const render::Geometry ball = render::MakeSphere();
    const render::Geometry cap = ProjectDecal(ball, DecalSide::Top, 0.6f);
    ASSERT_FALSE(cap.positions.empty());
    // A triangle whose normal passes 0.6 can have corners a little lower than that, so the bound
    // is 0.55 of the radius: 0.275 instead of 0.3.
    for (const Vector3& point : cap.positions) EXPECT_GT(point.y, 0.5f * 0.55f);

    EXPECT_TRUE(ProjectDecal(ball, static_cast<DecalSide>(6), 0.01f).positions.empty());
    // The threshold is compared with the cosine between normal and side, which cannot exceed 1, so
    // 2 leaves no triangle.
    EXPECT_TRUE(ProjectDecal(ball, DecalSide::Top, 2).positions.empty()) << "an empty face";
    EXPECT_TRUE(ProjectDecal({}, DecalSide::Top, 0).positions.empty());
}

TEST(DecalProjection, AFaceFlatAcrossAnAxisGetsZeroThereNotNaN) {
    // A wall taken for the top, as a threshold below -1 takes every triangle: it has no width along x.
    const render::Geometry wall{.positions = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}}, .subMeshes = {{0, 1, 2}}};
    // With x the same at all corners, scaling by the width would divide zero by zero. That
    // coordinate becomes 0, while z still runs from 0 to 1.
    const render::Geometry face = ProjectDecal(wall, DecalSide::Top, -2);
    ASSERT_EQ(face.uvs.size(), 3);
    EXPECT_THAT(face.uvs, ElementsAre(Vector2(0, 0), Vector2(0, 0), Vector2(0, 1)));
}

TEST(DecalPlacement, ACentredImageIsAUnitWideWithTheTexturesShape) {
    // Returns the parts as a list, so that each can be compared with a float tolerance.
    const auto scale = [](DecalSide side, Vector3 part, float aspect) {
        const Vector3 s = CenteredDecalScale(side, part, aspect);
        return std::vector<float>{s.x, s.y, s.z};
    };
    // The aspect is height over width. One unit on a part 4 wide is 1 / 4 = 0.25 of it, and half a
    // unit of height is 0.5 / 4 = 0.125.
    EXPECT_THAT(scale(DecalSide::Top, {4, 1, 4}, 256.0f / 512),
                Pointwise(FloatEq(), std::vector<float>{0.25f, 1, 0.125f}));
    EXPECT_THAT(scale(DecalSide::Top, {0.5f, 1, 0.5f}, 256.0f / 512),
                Pointwise(FloatEq(), std::vector<float>{1, 1, 0.5f}))
        << "shrunk to fit a face smaller than a unit";
    EXPECT_THAT(scale(DecalSide::Front, {2, 4, 9}, 1), Pointwise(FloatEq(), std::vector<float>{0.5f, 0.25f, 1}));
    // On the left side the width runs along z and the height along y: 1 / 4 = 0.25 and 2 / 2 = 1.
    EXPECT_THAT(scale(DecalSide::Left, {9, 2, 4}, 2), Pointwise(FloatEq(), std::vector<float>{1, 1, 0.25f}));

    EXPECT_EQ(DecalLift(DecalSide::Top, 1), Vector3(0, 0.005f, 0));
    EXPECT_EQ(DecalLift(DecalSide::Left, 2), Vector3(-0.0025f, 0, 0)) << "0.005 in the world on a larger part";
    EXPECT_EQ(DecalLift(DecalSide::Bottom, 0.25f), Vector3(0, -0.005f, 0)) << "0.005 x 0.25 on a smaller one";
}

using DecalDrawing = render::PictureTest;

TEST_F(DecalDrawing, ADecalLiesOnItsFaceAndDepthKeepsItInFrontOfTheSurface) {
    // Two thick and centred at y = -1, the box has its top at y = 0, the height at which the
    // colours are read below.
    render::MeshRenderer& part = AddBox({0, -1, 12}, {16, 2, 16}, Paint(Color::White()));
    // A clone, so that the shader and texture set next do not change the built-in material itself.
    const render::MaterialPtr sign = render::LoadBuiltinMaterial("BaseMaterials/decalLit")->Clone();
    ASSERT_TRUE(sign);
    sign->SetShader(render::kUnlitShader);  // So that no light is needed to see its colour.
    sign->SetTexture(render::kBaseMap, Quarters());
    stage.Look({0, 3, -6}, {0, 0, 12});

    for (const float lift : {kDecalLift, 0.0015f}) {
        Node& face = Node::Create("Top", &part.GetNode());
        auto& decal = face.AddComponent<Decal>(stage.renderer);
        ASSERT_TRUE(decal.Project(*part.mesh, DecalSide::Top, 0.01f));
        decal.SetMaterial(sign);
        // The face is a child of the box, so the lift is given in the box's units: 0.0015 on a
        // thickness of 2 becomes 0.00075.
        face.SetLocalPosition(DecalLift(DecalSide::Top, 2, lift));
        stage.Shoot();
        // The image spans the top; the red quarter lies at the far left, the blue one at the near left.
        EXPECT_THAT(stage.At({-4, 0, 16}), IsColor(Color::Red())) << lift;
        EXPECT_THAT(stage.At({4, 0, 16}), IsColor(Color::Green())) << lift;
        EXPECT_THAT(stage.At({-4, 0, 8}), IsColor(Color::Blue())) << lift;
        EXPECT_THAT(stage.At({-7.5f, 0, 19.5f}), IsColor(Color::Red())) << "far off, the depth still resolves it";
        // Left in place, the decal with the larger lift would cover the next one and hide a
        // failure of its smaller lift.
        face.DestroyImmediate();
    }
}

}  // namespace
}  // namespace qv::effects
