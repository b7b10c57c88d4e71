/*
 * Checks lights, shadows, ambient light, fog and sky by reading single points of a rendered
 * picture. Each test adds its lights to a black world with a white floor, shoots, and asks the
 * stage for the colour at a world position. Expected values are worked out in linear space and
 * turned to sRGB, as the picture holds them. A shot is a snapshot, so a change to the scene needs
 * a new one before the next reading.
 */
#include "engine/render/picture_test.h"

namespace qv::render {
namespace {

/// A white floor at y = 0, seen from above with +z up the picture.
class Lighting : public PictureTest {
protected:
    // The small step back keeps the view off the exact vertical, which gives the picture a
    // definite up direction.
    Lighting() { stage.Look({0, 12, -0.5f}, {}); }

    MeshRenderer& floor = AddBox({0, -0.5f, 0}, {400, 1, 400}, Paint(Color::White(), kLitShader));
};

TEST_F(Lighting, TheSunsShadowFallsAwayFromItAndLeavesTheRestClean) {
    MeshRenderer& box = AddBox({0, 3, 0}, Vector3::One(), Paint(Color::White(), kLitShader));
    // The light falls at 45 degrees towards +x, so a box 3 units up throws its shadow 3 units
    // along, onto (3, 0, 0).
    Light& sun = AddLight({.kind = LightKind::Directional, .shadows = ShadowKind::Soft}, {}, {45, 90, 0});
    for (int cascades : {1, 4}) {
        GetQuality().shadowCascades = cascades;
        stage.Shoot();
        EXPECT_THAT(stage.At({3, 0, 0}), IsColor(Color::Black())) << cascades;
        // Walks a strip on the sunny side in small steps to catch stray shadow on the floor. Light
        // at 45 degrees leaves cos 45 = 0.707 of the white.
        for (float z = -5; z < 5; z += 0.1f) {
            ASSERT_THAT(stage.At({-3, 0, z}), IsColor((Color::White() * 0.707f).ToSrgb(), 6)) << z;
        }
    }

    sun.shadowStrength = 0.5f;
    stage.Shoot();
    // Half strength takes away half the light: 0.707 * 0.5 = 0.354.
    EXPECT_THAT(stage.At({3, 0, 0}), IsColor((Color::White() * 0.354f).ToSrgb(), 6));

    const auto isShadowed = [&] {
        stage.Shoot();
        // At half strength the shadow is about 160 of 255 and the lit floor about 219, so 200
        // tells them apart.
        return Brightness(stage.At({3, 0, 0})) < 200;
    };
    // Each switch alone must remove the shadow, so it is put back before the next one is tried.
    for (bool* flag : {&box.castsShadows, &floor.receivesShadows, &stage.Camera().shadows, &GetQuality().shadows}) {
        *flag = false;
        EXPECT_FALSE(isShadowed());
        *flag = true;
    }
    // 100 up and 100 back along the 45 degree light still lands on x = 3, while the box is far
    // above the camera.
    box.GetNode().SetPosition({-97, 100, 0});
    EXPECT_TRUE(isShadowed()) << "a caster need not be in view";
    box.GetMaterial()->SetPassEnabled(kShadowCasterPass, false);
    EXPECT_FALSE(isShadowed());
}

TEST_F(Lighting, CutOutTexelsLetTheLightThrough) {
    Image halves(2, 1, {255, 255, 255, 0});
    // The left texel is opaque and the right one clear. The leaf spans x from -2 to 2, so -1 and 1
    // lie under the texel centres. It hangs at 20, above the camera, and cannot block the view.
    halves.At(0, 0).a = 255;
    const MaterialPtr leaf = Paint(Color::White(), kLitShader);
    leaf->SetTexture(kBaseMap, std::make_shared<Texture>(halves));
    leaf->SetKeyword("_ALPHATEST_ON", true);
    leaf->SetFloat("_Cutoff", 0.5f);
    AddBox({0, 20, 0}, {4, 0.1f, 4}, leaf);
    AddLight({.kind = LightKind::Directional, .shadows = ShadowKind::Hard}, {}, {90, 0, 0});
    stage.Shoot();
    EXPECT_LT(Brightness(stage.At({-1, 0, 0})), 10);
    EXPECT_GT(Brightness(stage.At({1, 0, 0})), 240);
}

TEST_F(Lighting, APointLightReachesOnlyItsRangeAndLayers) {
    Light& lamp = AddLight({.color = Color::Red(), .intensity = 10, .range = 2}, {3, 1, 2});
    AddLight({.color = Color::Blue(), .intensity = 10, .range = 2}, {-3, 1, -2});
    stage.Shoot();
    EXPECT_THAT(stage.At({3, 0, 2}), IsColor(Color::Red()));
    EXPECT_THAT(stage.At({-3, 0, -2}), IsColor(Color::Blue()));
    // The lamp is sqrt(2 * 2 + 1) = 2.24 away, just past its range of 2.
    EXPECT_THAT(stage.At({1, 0, 2}), IsColor(Color::Black()));

    // Clears bit 0, the layer that the floor is on.
    lamp.cullingMask = ~1u;
    stage.Shoot();
    EXPECT_THAT(stage.At({3, 0, 2}), IsColor(Color::Black()));
}

TEST_F(Lighting, APointLightCastsShadowsAllRound) {
    AddLight({.intensity = 50, .range = 20, .shadows = ShadowKind::Soft}, {0, 1, 0}, {0, 10, 0});
    const Vector3 sides[] = {Vector3::Right(), Vector3::Left(), Vector3::Forward(), Vector3::Back()};
    // The boxes reach up to the height of the light. Its ray to a point 4 units out passes the box
    // at half height, while the diagonals between the boxes stay open.
    for (Vector3 side : sides) AddBox(side * 2 + Vector3::Up() / 2, {0.6f, 1, 0.6f}, floor.GetMaterial());
    stage.Shoot();
    for (Vector3 side : sides) {
        EXPECT_LT(Brightness(stage.At(side * 4)), 5);
        EXPECT_GT(Brightness(stage.At(Quaternion::Euler(0, 45, 0) * side * 4)), 150);
    }
}

TEST_F(Lighting, ASpotLightThrowsItsCookieWithinItsCone) {
    AddLight({.kind = LightKind::Spot, .intensity = 40, .range = 30, .spotAngle = 90, .cookie = Quarters()}, {0, 4, 0},
             {90, 0, 0});
    stage.Shoot();
    // Channels are compared with each other, since the brightness also falls off with distance and
    // angle.
    EXPECT_GT(stage.At({-2, 0, 2}).r, 2 * stage.At({-2, 0, 2}).g);
    EXPECT_GT(stage.At({2, 0, 2}).g, 2 * stage.At({2, 0, 2}).r);
    EXPECT_GT(stage.At({-2, 0, -2}).b, 2 * stage.At({-2, 0, -2}).r);
    // Half of 90 degrees from a height of 4 lights a circle of radius 4, so 4.3 is outside.
    EXPECT_THAT(stage.At({4.3f, 0, 0}), IsColor(Color::Black()));
}

TEST_F(Lighting, AmbientColoursFollowTheNormalAndTheGradientSky) {
    Environment& environment = GetEnvironment();
    // Assigning the whole struct also drops the zero ambient intensity that the fixture set.
    environment = {
        .ambientSkyColor = Color::Red(), .ambientEquatorColor = Color::Black(), .ambientGroundColor = Color::Blue()};
    stage.Shoot();
    EXPECT_THAT(stage.At({}), IsColor(Color(0.64f, 0, 0).ToSrgb(), 5));

    // A top colour in the gradient sky takes the place of ambientSkyColor.
    environment.gradientSky.top = Color::Green();
    stage.Shoot();
    EXPECT_THAT(stage.At({}), IsColor(Color(0, 0.64f, 0).ToSrgb(), 5));

    stage.Look({0, -5, -1}, {});
    stage.Shoot();
    // The underside of the floor faces down and takes the ground colour, which the gradient's top
    // leaves alone.
    EXPECT_THAT(stage.At({0, -1, 0}), IsColor(Color(0, 0, 0.64f).ToSrgb(), 5));
}

TEST_F(Lighting, FogGrowsWithTheDistance) {
    GetEnvironment().fog = {.enabled = true, .color = Color::Green(), .start = 10, .end = 30};
    stage.Look({0, 1, 0}, {0, 1, 10});
    stage.Camera().fieldOfView = 20;
    AddBox({0, 1, 20.5f}, Vector3::One(), floor.GetMaterial());
    stage.Shoot();
    EXPECT_THAT(stage.At({0, 0, 8}), IsColor(Color::Black()));
    // The front face is at 20, halfway from 10 to 30. The box is unlit and so black, which leaves
    // half the fog colour.
    EXPECT_THAT(stage.At({0, 1, 20}), IsColor(Color(0, 0.5f, 0).ToSrgb()));
    EXPECT_THAT(stage.At({5, 0, 50}), IsColor(Color::Green()));
}

TEST_F(Lighting, TheSkyShowsItsFacesAndMetalMirrorsThem) {
    const MaterialPtr sky = GetEnvironment().sky = std::make_shared<Material>(kSkyShader);
    const auto setFace = [&](std::string_view face, Color color) {
        sky->SetTexture(face, std::make_shared<Texture>(Image(4, 4, Color32::FromColor(color))));
    };
    sky->SetTexture("_FrontTex", Quarters());
    setFace("_RightTex", {1, 1, 0});
    setFace("_UpTex", {0, 1, 1});
    floor.GetMaterial()->SetFloat("_Metallic", 1);
    floor.GetMaterial()->SetFloat("_Glossiness", 1);
    stage.Camera().fieldOfView = 80;

    stage.Look({0, 1, 0}, {0, 1, 1});
    stage.Shoot();
    EXPECT_THAT(stage.At({-6, 7, 10}), IsColor(Color::Red()));
    // This line of sight meets the mirror floor and goes on upwards, to the green upper right
    // quarter of the front face, not the white one below.
    EXPECT_THAT(stage.At({6, -5, 10}), IsColor(Color::Green(), 30));
    stage.Look({0, 1, 0}, {1, 1, 0});
    stage.Shoot();
    EXPECT_THAT(stage.At({10, 5, 0}), IsColor({1, 1, 0}));

    // The face was already drawn in another colour, so the reflection has to follow the new
    // texture.
    setFace("_UpTex", {1, 0, 1});
    stage.Look({0, 5, -1}, {});
    stage.Shoot();
    EXPECT_THAT(stage.At({}), IsColor({1, 0, 1}));
}

}  // namespace
}  // namespace qv::render
