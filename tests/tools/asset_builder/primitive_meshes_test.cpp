/*
 * Checks the stored primitive meshes by geometry and by picture. Load turns a shape's file into a
 * game object and gives its renderer, and the tests go through the table of shapes or pick one
 * from it. The first test examines bounds, volume, edges, normals and texture coordinates, the
 * second renders all shapes in a row and samples the cube, and the third looks at the wheel's
 * vertices. The wheel has to stay last in the table, since it is found by position.
 */
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "fixtures/render/stage.h"
#include "resources/formats/game_object_record.h"
#include "resources/formats/mesh_data.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using PrimitiveMeshesTest = test::EngineTest;

// What a shape must measure. Width and depth are not stored because the bounds test takes both as
// 1. The volume is that of the ideal solid: the ring's, for instance, is 2 * pi^2 * R * r^2 with R
// = 5/12 and r = 1/12, which also gives its height of 2r = 1/6.
struct Shape {
    const char* name;
    float height;
    float volume;
};

// The wheel is a cylinder with its rims rounded off by a tenth.
constexpr Shape kShapes[] = {
    {"Cube", 1, 1},           {"Sphere", 1, kPi / 6},        {"Capsule", 2, kPi / 6 + kPi / 4},
    {"Cylinder", 1, kPi / 4}, {"Cone", 1, 1.0f / 3},         {"Ladder", 1, 0.39f},
    {"Triangle", 1, 0.5f},    {"CircularCone", 1, kPi / 12}, {"Annulus", 1.0f / 6, 2 * kPi* kPi * 5 / (12 * 12 * 12)},
    {"Wheel", 1, 0.7725f}};

render::MeshRenderer& Load(const Shape& shape) {
    const Bytes blob = ReadFile(ContentFolder() / fmt::format("QVMesh/{}.qv", shape.name)).value();
    return *LoadQVGOData(blob)->GetComponent<render::MeshRenderer>();
}

TEST_F(PrimitiveMeshesTest, AreClosedFaceOutwardsAndHaveTheirSizeAndVolume) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const render::MeshPtr mesh = Load(shape).mesh;
        EXPECT_TRUE(Approximately(mesh->GetBounds().Max(), Vector3(1, shape.height, 1) / 2));
        EXPECT_TRUE(Approximately(mesh->GetBounds().Min(), Vector3(1, shape.height, 1) / -2));
        // Flat triangles only approximate a curved surface, hence the tolerance of six percent.
        EXPECT_NEAR(MeshData(mesh).volumes, shape.volume, shape.volume * 0.06f);

        // In a closed surface, each edge is walked as often one way as the other.
        const render::Geometry& geometry = mesh->GetGeometry();
        const std::vector<uint32_t> indices = geometry.Triangles();
        // Edges are compared by position rather than by index, because vertices at one place may
        // be separate entries with different normals. The multisets keep how often each edge
        // occurs.
        std::multiset<std::array<float, 6>> forwards, backwards;
        for (size_t i = 0; i < indices.size(); ++i) {
            // Corners count on from i within its own triangle: for i = 4 they are the indices at
            // 4, 5 and 3. Each pass thus covers one edge and one vertex.
            const auto corner = [&](size_t step) { return geometry.positions[indices[i - i % 3 + (i + step) % 3]]; };
            const Vector3 a = corner(0), b = corner(1);
            forwards.insert({a.x, a.y, a.z, b.x, b.y, b.z});
            backwards.insert({b.x, b.y, b.z, a.x, a.y, a.z});
            const Vector3 normal = geometry.normals[indices[i]];
            // The winding must agree with the stored normal to within about 26 degrees, since the
            // cosine of that is 0.9.
            ASSERT_GT(Vector3::Dot(Vector3::Cross(b - a, corner(2) - a).Normalized(), normal), 0.9f);
            const Vector2 uv = geometry.uvs[indices[i]];
            // Keeps both coordinates within 0 to 1, with 0.001 to spare for rounding.
            ASSERT_LT(std::max(std::abs(uv.x - 0.5f), std::abs(uv.y - 0.5f)), 0.501f);
        }
        EXPECT_TRUE(forwards == backwards);
    }
}

TEST_F(PrimitiveMeshesTest, ShowTheirOutsideUpright) {
    test::Stage stage({900, 300});
    render::Image quarters(2, 2, {255, 255, 255, 255});
    quarters.At(0, 0) = {255, 0, 0, 255};
    const auto material = std::make_shared<render::Material>(render::kUnlitShader);
    const auto texture = std::make_shared<render::Texture>(quarters);
    // Without blending between texels, each quarter of a face keeps one exact colour to compare.
    texture->filter = render::TextureFilter::Nearest;
    material->SetTexture(render::kBaseMap, texture);
    float x = -6;
    for (const Shape& shape : kShapes) {
        render::MeshRenderer& renderer = Load(shape);
        renderer.SetMaterial(material);
        // exchange gives the old x and moves on, so the shapes stand at -6, -4.5 and so on up to
        // 7.5.
        renderer.GetNode().SetPosition({std::exchange(x, x + 1.5f), 0, 0});
    }
    stage.Look({0, 2, -5}, {});
    stage.Shoot();
    // Both points lie on the upper half of the cube's front face, a quarter either side of its
    // centre at x = -6. A mirrored or upside-down texture would move the red quarter away from the
    // first.
    EXPECT_THAT(stage.At({-6.25f, 0.25f, -0.5f}), test::IsColor({255, 0, 0, 255}));
    EXPECT_THAT(stage.At({-5.75f, 0.25f, -0.5f}), test::IsColor({255, 255, 255, 255}));
}

TEST_F(PrimitiveMeshesTest, TheWheelIsRoundAboutTheZAxis) {
    const render::Geometry& geometry = Load(kShapes[std::size(kShapes) - 1]).mesh->GetGeometry();
    int tread = 0, sides = 0;
    for (size_t i = 0; i < geometry.positions.size(); ++i) {
        const Vector3 position = geometry.positions[i], normal = geometry.normals[i];
        const float radius = std::hypot(position.x, position.y);
        ASSERT_LT(radius, 0.5001f);
        // Vertices that are in neither band belong to the rounded rim, and only their radius is
        // checked.
        if (std::abs(position.z) < 0.41f) {
            // The tread: on the rim, facing straight out from the axle.
            EXPECT_NEAR(radius, 0.5f, 1e-5f);
            EXPECT_TRUE(Approximately(normal, Vector3{position.x, position.y, 0}.Normalized()));
            ++tread;
        } else if (radius < 0.4f) {
            // The flat sides face along the axle.
            EXPECT_NEAR(std::abs(position.z), 0.5f, 1e-6f);
            // On a flat side z is 0.5 or -0.5, so twice that is the unit normal.
            EXPECT_TRUE(Approximately(normal, Vector3{0, 0, position.z * 2}));
            ++sides;
        }
    }
    // The counts show that the checks above really met vertices of both kinds.
    EXPECT_GT(tread, 32);
    EXPECT_GT(sides, 32);
}

}  // namespace
}  // namespace qv
