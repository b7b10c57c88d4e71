/*
 * Builds meshes of images without drawing them and checks area, corners and texture coordinates
 * for filled, tiled and aspect-preserving images. The tests start from MakeImage, change its
 * settings and ask for Mesh() again after a change.
 */
#include "engine/ui/image.h"

#include <gmock/gmock.h>

#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"

namespace qv::ui {
namespace {

using ImageTest = test::EngineTest;

/// An image of 100 by 100 with its pivot at the bottom left, showing a texture of 10 by 10.
Image& MakeImage() {
    Node& node = Node::Create("Image");
    RectTransform& rect = node.AddComponent<RectTransform>();
    // Puts the local origin in the corner, so the mesh runs from 0 to 100 both ways and positions
    // read as percentages.
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({100, 100});
    Image& image = node.AddComponent<Image>();
    image.SetSprite(Sprite::Make(std::make_shared<render::Texture>(render::Image(10, 10, {255, 255, 255, 255}))));
    return image;
}

/// The area that the triangles of the image cover.
float Area(Image& image) {
    float area = 0;
    for (const MeshPiece& piece : image.Mesh().pieces) {
        // Four vertices make a quad, split into the triangles 0, 1, 2 and 0, 2, 3. Adding 3 to k,
        // not taking it from the size, keeps the unsigned count of an empty piece from wrapping.
        for (size_t k = 0; k + 3 < piece.vertices.size(); k += 4) {
            const auto& v = piece.vertices;
            const auto cross = [](Vector2 a, Vector2 b, Vector2 c) {
                return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
            };
            area += cross(v[k].position, v[k + 1].position, v[k + 2].position) +
                    cross(v[k].position, v[k + 2].position, v[k + 3].position);
        }
    }
    return area;
}

TEST_F(ImageTest, FilledImagesCoverTheirShareFromTheirOrigin) {
    Image& image = MakeImage();
    image.SetType(Image::Type::Filled);
    const struct {
        Image::FillMethod method;
        int origin;
        float amount;
        float area;
    } kCases[] = {
        {Image::FillMethod::Horizontal, 0, 0.3f, 3000},  {Image::FillMethod::Vertical, 1, 0.5f, 5000},
        {Image::FillMethod::Radial90, 0, 0.5f, 5000},    {Image::FillMethod::Radial180, 2, 0.25f, 1250},
        {Image::FillMethod::Radial360, 3, 0.125f, 1250}, {Image::FillMethod::Radial360, 0, 1, 10000},
        {Image::FillMethod::Radial360, 0, 0, 0},
    };
    // The whole area is 10000. Radial90 at 0.5 sweeps 45 degrees about a corner and covers half.
    // Radial180 at 0.25 and Radial360 at 0.125 sweep 45 degrees too, but about the middle of an
    // edge and the centre, leaving a triangle of 50 * 50 / 2 = 1250.
    for (const auto& test : kCases) {
        image.SetFillMethod(test.method);
        image.SetFillOrigin(test.origin);
        image.SetFillAmount(test.amount);
        EXPECT_NEAR(Area(image), test.area, 1) << static_cast<int>(test.method) << " " << test.amount;
    }
    // A horizontal fill from the right ends at the right edge.
    image.SetFillMethod(Image::FillMethod::Horizontal);
    image.SetFillOrigin(1);
    image.SetFillAmount(0.25f);
    // A quarter taken from the right starts at 100 - 25 = 75, and the picture is cut there as
    // well, not squeezed.
    const MeshPiece& piece = image.Mesh().pieces.front();
    EXPECT_FLOAT_EQ(piece.vertices[0].position.x, 75);
    EXPECT_FLOAT_EQ(piece.vertices[0].uv.x, 0.75f);
}

TEST_F(ImageTest, RadialFillsTurnTheWayTheyAreTold) {
    Image& image = MakeImage();
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(Image::FillMethod::Radial360);
    image.SetFillOrigin(2);  // from the top
    image.SetFillAmount(0.25f);
    const auto covers = [&](Vector2 point) {
        for (const MeshPiece& piece : image.Mesh().pieces) {
            for (size_t k = 0; k + 3 < piece.vertices.size(); k += 4) {
                const Vector2 a = piece.vertices[k].position, b = piece.vertices[k + 1].position,
                              c = piece.vertices[k + 2].position;
                const auto side = [](Vector2 p, Vector2 q, Vector2 r) {
                    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
                };
                const float d1 = side(a, b, point), d2 = side(b, c, point), d3 = side(c, a, point);
                // Three signs alike mean that the point is inside, whichever way the triangle
                // winds. A zero puts it on an edge's line and fits either case.
                if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(covers({70, 90})) << "clockwise from the top goes right";
    EXPECT_FALSE(covers({30, 90}));
    image.SetFillClockwise(false);
    EXPECT_TRUE(covers({30, 90}));
    EXPECT_FALSE(covers({70, 90}));
}

TEST_F(ImageTest, TilesRepeatThePictureAndCutTheLastOnes) {
    Image& image = MakeImage();
    RectTransform::Of(image.GetNode())->SetSizeDelta({25, 10});
    image.SetType(Image::Type::Tiled);
    const MeshPiece& piece = image.Mesh().pieces.front();
    // Tiles of 10 start at 0, 10 and 20. Vertex 8 is the first of the third quad and vertex 10 its
    // opposite corner.
    ASSERT_EQ(piece.vertices.size(), 3u * 4);
    EXPECT_FLOAT_EQ(piece.vertices[8].position.x, 20);
    EXPECT_FLOAT_EQ(piece.vertices[10].position.x, 25);
    EXPECT_FLOAT_EQ(piece.vertices[10].uv.x, 0.5f) << "the last tile shows half of the picture";
    EXPECT_NEAR(Area(image), 250, 0.01f);
}

TEST_F(ImageTest, PreservedAspectFitsThePictureInside) {
    Image& image = MakeImage();
    RectTransform::Of(image.GetNode())->SetSizeDelta({200, 100});
    image.SetPreserveAspect(true);
    // The height of 100 limits the square picture, which takes 100 by 100 of the 200 by 100
    // rectangle.
    EXPECT_NEAR(Area(image), 100 * 100, 0.01f);
    image.SetNativeSize();
    EXPECT_EQ(RectTransform::Of(image.GetNode())->SizeDelta(), Vector2(10, 10));
}

}  // namespace
}  // namespace qv::ui
