/*
 * Checks how a decal turns its image, side, layout and transparency into a face on its part, and
 * how that face follows the part. Tests that need a picture put it in the resource cache before
 * setting the texture id, so no loading has to be awaited. Most run as a client; the last one
 * switches to a room server halfway, where values are still stored but no face is built.
 */
#include "world/effects/decal.h"

#include "engine/effects/decal.h"
#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "world/effects/effects_test.h"

namespace qv {
namespace {

using Decal = EffectsTest;

TEST_F(Decal, ACentredImageKeepsItsShapeOnTheTopOfABoxAndRefits) {
    Cached("qvid://sign", 512, 256);
    QVPart& box = ClientPart({0, 0, 0}, {4, 1, 4});
    auto& decal = Spawn<QVDecal>(box);
    decal.Decal.ImageType.Set(ImageType::Center);
    decal.Texture->TextureId.Set("qvid://sign");
    const effects::Decal* face = decal.Decal.GetDecalMeshRender();
    ASSERT_NE(face, nullptr);
    const Node& node = face->GetNode();
    EXPECT_EQ(node.Name(), "Top");
    // The 512 by 256 image keeps its 2:1 shape: 0.25 of the box's 4 units is 1 unit wide, and
    // 0.125 of 4 is half a unit deep.
    EXPECT_THAT(node.LocalScale(), test::IsWithin(1e-5f, Vector3{0.25f, 1, 0.125f}));
    EXPECT_NEAR(node.Position().y, 0.005f, 1e-6f) << "lifted off the top in world units";
    EXPECT_EQ(face->GetMaterial()->GetFloat("_ImageWrapType", -1), 1);

    box.Transform.SetSize({8, 1, 8});
    // The face is asked for again because a refit may replace the one held from before. Its scale
    // halves as the box doubles, so 0.125 of 8 is still 1 unit wide.
    face = decal.Decal.GetDecalMeshRender();
    ASSERT_NE(face, nullptr);
    EXPECT_THAT(face->GetNode().LocalScale(), test::IsWithin(1e-5f, Vector3{0.125f, 1, 0.0625f})) << "refitted";

    decal.Decal.ImageType.Set(ImageType::Tiled);
    EXPECT_EQ(decal.Decal.GetDecalMeshRender()->GetMaterial()->GetFloat("_ImageWrapType", -1), 0)
        << "the shared material forgets the centred wrapping";
}

TEST_F(Decal, APartsNewSizeRebuildsTheFaceOfASleepingDecalToo) {
    Cached("qvid://sign", 512, 256);
    QVPart& box = ClientPart({0, 0, 0}, {4, 1, 4});
    auto& decal = Spawn<QVDecal>(box);
    decal.Texture->TextureId.Set("qvid://sign");
    decal.Asleep();
    ASSERT_EQ(decal.Decal.GetDecalMeshRender(), nullptr) << "sleep takes the face away";
    // The decal is not woken in between: the part's resize alone brings the face back.
    box.Transform.SetSize({8, 1, 8});
    const effects::Decal* face = decal.Decal.GetDecalMeshRender();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetNode().Name(), "Top");
}

TEST_F(Decal, SettersClampAndAChangedImageTypePutsTheLayoutBack) {
    auto& decal = Spawn<QVDecal>(ClientPart());
    QVDecalComponent& look = decal.Decal;
    look.Transparency.Set(1.5f);
    EXPECT_EQ(look.Transparency(), 1);
    EXPECT_EQ(look.Tag(), 0) << "1 is what it held";
    look.ImageType.Set(ImageType::Tiled);
    EXPECT_EQ(look.Tag(), 1 << 3) << "the layout is put back unmarked";
    // Each axis is held to 0 to 1 on its own, so -1 becomes 0 and 2 becomes 1.
    look.Offset.Set({-1, 2});
    EXPECT_EQ(look.Offset(), Vector2(0, 1));
    look.Tiling.Set({3, 3});
    look.ImageType.Set(ImageType::Center);
    EXPECT_EQ(look.Tiling(), Vector2::One());
    EXPECT_EQ(look.Offset(), Vector2());

    // A clone takes the image type before the layout that it would put back.
    look.ImageType.Set(ImageType::Tiled);
    look.Tiling.Set({3, 2});
    look.Offset.Set({0.5f, 0.25f});
    const auto& copy = static_cast<const QVDecal&>(decal.Clone());
    EXPECT_EQ(copy.Decal.ImageType(), ImageType::Tiled);
    EXPECT_EQ(copy.Decal.Tiling(), Vector2(3, 2));
    EXPECT_EQ(copy.Decal.Offset(), Vector2(0.5f, 0.25f));

    // Scripts see the colour from 0 to 255.
    decal.SetValueForLua(DecalComponentIndex, 0, Vector3(510, 51, -5));
    // 510 / 255 is 2 and is cut to 1, 51 / 255 is 0.2, and -5 is raised to 0.
    EXPECT_THAT(look.Color(), test::IsWithin(1e-6f, Vector3(1, 0.2f, 0)));
}

TEST_F(Decal, AFilledImageCoversTheTopTheRightWayRound) {
    Cached("qvid://halves", 8, 8);
    QVPart& box = ClientPart({0, 0, 6}, {4, 1, 4});
    // Grey has as much red as blue, so the differences of 60 checked below have to come from the
    // image.
    box.Material.Color.Set({0.2f, 0.2f, 0.2f});
    auto& decal = Spawn<QVDecal>(box);
    decal.Texture->TextureId.Set("qvid://halves");
    // The eye stands 0.01 off the point that it looks at, since a view straight down would have no
    // heading to turn the picture by.
    stage.Look({0, 7, 5.99f}, {0, 0, 6});
    stage.Shoot();
    // The box spans -2 to 2 in x, so both points lie well inside their half of the image and away
    // from the seam at 0.
    const Color32 left = stage.At({-1.5f, 0.5f, 6});
    const Color32 right = stage.At({1.5f, 0.5f, 6});
    EXPECT_GT(left.r, left.b + 60) << "the image's left half lies towards -x, as seen from above";
    EXPECT_GT(right.b, right.r + 60);
}

TEST_F(Decal, FadesWithAPartThatHidesTheSubjectAndShowsACamerasPicture) {
    QVPart& wall = ClientPart();
    auto& decal = Spawn<QVDecal>(wall);
    decal.Decal.Transparency.Set(0.8f);
    auto& onAChild = Spawn<QVDecal>(AddPart({0, 2, 0}, Vector3::One(), true, &wall));
    ObstacleFader fader;
    // Fading multiplies what each decal holds: 0.8 * 0.5 is 0.4 on the wall, and 1 * 0.5 is 0.5 on
    // the child part's decal.
    fader.FadeOnly({&wall}, 0.5f);
    EXPECT_FLOAT_EQ(decal.Decal.Transparency(), 0.4f);
    EXPECT_FLOAT_EQ(onAChild.Decal.Transparency(), 0.5f) << "a decal further down fades with the part too";
    fader.RestoreAll();
    EXPECT_FLOAT_EQ(decal.Decal.Transparency(), 0.8f);
    EXPECT_FLOAT_EQ(onAChild.Decal.Transparency(), 1);
    fader.FadeOnly({&wall}, 0);  // a camera's transparency of 0 hides the wall and its decal altogether
    EXPECT_FLOAT_EQ(decal.Decal.Transparency(), 0);
    // No factor leads back from 0 to 0.8, so restoring relies on the value remembered from before
    // the fade.
    fader.RestoreAll();
    EXPECT_FLOAT_EQ(decal.Decal.Transparency(), 0.8f) << "shown again once the wall no longer hides the subject";

    auto picture = std::make_shared<render::Material>();
    QVRenderTextureComponent shown(decal);
    // The component shows the given material on the decal's face until Revert, which has to put
    // another one back.
    shown.Modify(&decal, picture);
    EXPECT_EQ(decal.Decal.GetDecalMeshRender()->GetMaterial(), picture);
    shown.Revert();
    EXPECT_NE(decal.Decal.GetDecalMeshRender()->GetMaterial(), picture);
}

TEST_F(Decal, BoundsAndTheRoomServer) {
    auto& decal = Spawn<QVDecal>(ClientPart());
    decal.SetValueForLua(DecalComponentIndex, 2, 1.5f);
    EXPECT_EQ(decal.Decal.Transparency(), 1);
    decal.Decal.Transparency.Set(1.5f);
    EXPECT_EQ(decal.Decal.Transparency(), 1) << "the setter clamps too";
    decal.Decal.Tiling.Set({3, 3});
    decal.Decal.Offset.Set({-1, 2});
    EXPECT_EQ(decal.Decal.Offset(), Vector2(0, 1));
    decal.Decal.ImageType.Set(ImageType::Tiled);
    EXPECT_EQ(decal.Decal.Tiling(), Vector2::One());
    EXPECT_EQ(decal.Decal.Offset(), Vector2());
    decal.SetValueForLua(DecalComponentIndex, 1, EnumValue{9});
    EXPECT_EQ(decal.Decal.GetDecalMeshRender(), nullptr) << "no such side";

    // From here on new entities are a room server's. The part is still in the client's workspace,
    // so the decal wakes, and the lack of a texture and a face is due to the application type and
    // not to sleep.
    RunAs(ApplicationType::Server);
    Cached("qvid://sign", 512, 256);
    QVPart& box = ClientPart();
    auto& server = Spawn<QVDecal>(box);
    ASSERT_TRUE(server.IsActive);
    EXPECT_EQ(server.Texture.IfMade(), nullptr) << "the room server loads no texture";
    server.Texture->TextureId.Set("qvid://sign");
    // The id lives in the stored data, so it survives a save and load although no texture was ever
    // loaded for it.
    EXPECT_EQ(Reloaded(server).Texture->TextureId(), "qvid://sign");
    // A new side and a new part size both call for a rebuilt face on a client, so they are tried
    // here before checking that there is none.
    server.Decal.Surface.Set(SurfaceType::Front);
    box.Transform.SetSize({2, 2, 2});
    EXPECT_EQ(server.Decal.GetDecalMeshRender(), nullptr) << "a room server builds no face";
}

}  // namespace
}  // namespace qv
