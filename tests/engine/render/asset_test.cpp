/*
 * Checks meshes, images and materials as plain data, without drawing anything. Geometry is
 * recalculated and compared with values worked out by hand, damaged input has to raise a
 * DecodeError, and a material's revision and clone show what counts as a change.
 */
#include <gtest/gtest.h>

#include "engine/base/decode_error.h"
#include "engine/render/material.h"
#include "engine/render/shapes.h"
#include "engine/render/texture.h"

namespace qv::render {
namespace {

TEST(Geometry, RecalculatesWhatAClockwiseFaceImplies) {
    // Seen from -z the corners run bottom left, top left, top right, which is clockwise, so the
    // normal points to -z. Texture u grows along +x and gives the tangent. The cross product of
    // normal and tangent is -y while v grows along +y, hence the w of -1.
    Geometry wall{
        .positions = {{1, 0, 5}, {1, 2, 5}, {3, 2, 5}}, .uvs = {{0, 0}, {0, 1}, {1, 1}}, .subMeshes = {{0, 1, 2}}};
    wall.RecalculateNormals();
    wall.RecalculateTangents();
    EXPECT_EQ(wall.normals[1], Vector3::Back());
    EXPECT_EQ(wall.tangents[1], Vector4(1, 0, 0, -1));
    EXPECT_EQ(Mesh(wall).GetBounds(), Bounds({2, 1, 5}, {2, 2, 0}));
}

TEST(Geometry, ShapesAreWoundOutwards) {
    for (const Geometry& shape : {MakeQuad(), MakeCube(), MakeSphere()}) {
        Geometry recalculated = shape;
        recalculated.RecalculateNormals();
        const size_t middle = shape.positions.size() / 2;
        // A shape wound inwards would give about -1 here. The limit is below 1 because normals
        // averaged from a sphere's flat faces differ a little from the exact ones.
        EXPECT_GT(Vector3::Dot(recalculated.normals[middle], shape.normals[middle]), 0.99f);
    }
}

TEST(Mesh, RefusesBadIndicesAndDropsShortChannels) {
    // One uv for three positions cannot cover the vertices, so the channel is dropped and the mesh
    // is still accepted.
    Mesh mesh({.positions = {{}, {}, {}}, .uvs = {{}}, .subMeshes = {{0, 1, 2}}});
    EXPECT_TRUE(mesh.GetGeometry().uvs.empty());
    // Three positions allow indices 0 to 2, so 3 is out of range. The next case has two indices,
    // which make no whole triangle.
    EXPECT_THROW(mesh.SetGeometry({.positions = {{}, {}, {}}, .subMeshes = {{0, 1, 3}}}), DecodeError);
    EXPECT_THROW(mesh.SetGeometry({.positions = {{}, {}, {}}, .subMeshes = {{0, 1}}}), DecodeError);
    EXPECT_EQ(mesh.TriangleCount(), 1u);

    // Lines take two indices a segment, and no three.
    Geometry lines{.positions = {{}, {}, {}}, .subMeshes = {{0, 1, 1, 2}}, .topology = Topology::Lines};
    EXPECT_NO_THROW(mesh.SetGeometry(lines));
    lines.subMeshes = {{0, 1, 2}};
    EXPECT_THROW(mesh.SetGeometry(lines), DecodeError);
}

TEST(Image, SurvivesPngAndRefusesDamagedFiles) {
    Image image(3, 2, {10, 20, 30, 255});
    image.At(2, 0) = {200, 100, 0, 128};
    Bytes file = image.EncodePng();
    EXPECT_EQ(Image::Decode(file), image);
    EXPECT_EQ(image.FlippedVertically().At(2, 1), image.At(2, 0));
    // JPEG loses detail, so the pixels are not compared, only the width.
    EXPECT_EQ(Image::Decode(image.EncodeJpeg()).Width(), 3);

    file.resize(file.size() / 2);
    EXPECT_THROW(Image::Decode(file), DecodeError);
    EXPECT_THROW(Image::Decode(AsBytes("P6 1 1 255 abc")), DecodeError);
}

TEST(Material, ACopyIsIndependentAndOnlyRealChangesCount) {
    Material original;
    original.SetColor(kBaseColor, Color::Red());
    original.SetKeyword("_EMISSION", true);
    const uint64_t revision = original.Revision();
    // Setting the values they already have must leave the revision alone, so that it tells real
    // changes apart.
    original.SetColor(kBaseColor, Color::Red());
    original.SetKeyword("_EMISSION", true);
    EXPECT_EQ(original.Revision(), revision);

    const MaterialPtr copy = original.Clone();
    copy->SetColor(kBaseColor, Color::Blue());
    EXPECT_NE(copy->Id(), original.Id());
    EXPECT_TRUE(copy->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(original.GetColor(kBaseColor), Color::Red());
}

}  // namespace
}  // namespace qv::render
