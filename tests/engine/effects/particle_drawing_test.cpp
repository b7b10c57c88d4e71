/*
 * Renders particle systems into a small stage and judges them by the colours at chosen points in
 * the world. Most tests start from Still, which removes motion and automatic emission, change a
 * few settings, and let AddSystem emit at once, so that the expected outline can be worked out by
 * hand. Others step frames to cover emission over time, stop actions and fading. The picture is
 * black where nothing is drawn, so a black reading means that no particle covers that point.
 */
#include "engine/effects/particle_system.h"
#include "engine/physics/body.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/picture_test.h"
#include "support/frames.h"

namespace qv::effects {
namespace {

using render::IsColor;

// Adds its colour to what lies behind, so over the black background a particle shows exactly its
// own colour.
constexpr std::string_view kAdditive = "Mobile/Particles/Additive";
// In view of the stage's starting camera, so tests that never call Look can still see it.
constexpr Vector3 kAhead{0, 0, 5};

/// Particles that stand still where they are made, and are made only by Emit.
ParticleSettings Still() {
    // With the shape off, particles start at the node itself, and the fixed seed makes each run
    // alike.
    ParticleSettings settings;
    settings.main.autoRandomSeed = false;
    settings.main.startSpeed = MinMaxCurve::Constant(0);
    settings.emission.rateOverTime = MinMaxCurve::Constant(0);
    settings.shape.enabled = false;
    return settings;
}

class ParticleDrawing : public render::PictureTest {
protected:
    // Emits before returning, while the node is still unturned. Tests that turn the node
    // afterwards rely on the particles turning with it.
    ParticleSystem& AddSystem(Vector3 at, ParticleSettings settings, render::MaterialPtr material, int count = 1) {
        Node& node = Node::Create();
        node.SetPosition(at);
        auto& system = node.AddComponent<ParticleSystem>(stage.renderer, std::move(settings));
        system.SetMaterial(std::move(material));
        system.Emit(count);
        return system;
    }
};

TEST_F(ParticleDrawing, EachRenderModeTurnsItsParticlesItsOwnWay) {
    struct Case {
        RenderMode mode;
        bool seenFromAhead;  ///< By the camera on the z axis.
        bool seenFromAbove;
    };
    // Seen from above, an upright billboard is edge-on and covers nothing, as is a horizontal one
    // seen from ahead. Plain billboards turn to the camera, and a mesh has sides to show either
    // way.
    for (const auto& [mode, fromAhead, fromAbove] :
         {Case{RenderMode::Billboard, true, true}, Case{RenderMode::HorizontalBillboard, false, true},
          Case{RenderMode::VerticalBillboard, true, false}, Case{RenderMode::Mesh, true, true},
          Case{RenderMode::None, false, false}}) {
        ParticleSettings settings = Still();
        settings.renderer.mode = mode;
        ParticleSystem& system = AddSystem(kAhead, settings, Paint(Color::Red(), kAdditive));
        stage.Look({}, kAhead);
        stage.Shoot();
        EXPECT_THAT(stage.At(kAhead), IsColor(fromAhead ? Color::Red() : Color::Black())) << static_cast<int>(mode);
        // Slightly off the vertical, since looking straight down would leave the camera's up
        // direction undefined.
        stage.Look(kAhead + Vector3{0, 5, 0.01f}, kAhead);
        stage.Shoot();
        EXPECT_THAT(stage.At(kAhead), IsColor(fromAbove ? Color::Red() : Color::Black())) << static_cast<int>(mode);
        // Otherwise this particle would still show in the next mode's picture.
        system.GetNode().DestroyImmediate();
    }
}

TEST_F(ParticleDrawing, BillboardsTakeTheirSizeAndRollAndMeshesTheirTurn) {
    ParticleSettings settings = Still();
    // Sizes of 2 and 0.5 reach 1 sideways and 0.25 up from the middle, so 0.8 along x is covered
    // and 0.5 along y is not.
    settings.main.startSize[0] = MinMaxCurve::Constant(2);
    settings.main.startSize[1] = MinMaxCurve::Constant(0.5f);
    ParticleSystem& wide = AddSystem(kAhead, settings, Paint(Color::Red(), kAdditive));
    stage.Shoot();
    EXPECT_THAT(stage.At(kAhead + Vector3{0.8f, 0, 0}), IsColor(Color::Red()));
    EXPECT_THAT(stage.At(kAhead + Vector3{0, 0.5f, 0}), IsColor(Color::Black()));

    // Rotations are in radians, unlike the node's angles, which are in degrees.
    settings.main.startRotation[2] = MinMaxCurve::Constant(kPi / 2);
    // The system was given its own copy of the settings, so a changed roll needs a new system.
    wide.GetNode().DestroyImmediate();
    AddSystem(kAhead, settings, Paint(Color::Red(), kAdditive));
    stage.Shoot();
    EXPECT_THAT(stage.At(kAhead + Vector3{0, 0.8f, 0}), IsColor(Color::Red())) << "a quarter turn stands it up";
    EXPECT_THAT(stage.At(kAhead + Vector3{0.5f, 0, 0}), IsColor(Color::Black()));

    settings = Still();
    settings.renderer.mode = RenderMode::Mesh;
    settings.main.startRotation[2] = MinMaxCurve::Constant(kPi / 4);
    Node::Create().AddComponent<ParticleSystem>(stage.renderer);  // Another system alongside changes nothing.
    AddSystem({0, 0, 8}, settings, Paint(Color::Green(), kAdditive));
    stage.Shoot();
    // Turned by 45 degrees, a unit cube reaches 0.5 x 1.414 = 0.707 along x, so 0.62 is covered,
    // though it lies past the 0.5 of an unturned one. At 0.62 on both axes the point is outside
    // the turned square but would be closer to an unturned corner. The front lies at 8 - 0.5 =
    // 7.5.
    EXPECT_THAT(stage.At({0.62f, 0, 7.5f}), IsColor(Color::Green())) << "the cube's corner";
    EXPECT_THAT(stage.At({0.62f, 0.62f, 7.5f}), IsColor(Color::Black()));
}

TEST_F(ParticleDrawing, StretchedParticlesRunAlongTheirVelocity) {
    ParticleSettings settings = Still();
    settings.main.startSpeed = MinMaxCurve::Constant(2);
    settings.main.startSize[0] = settings.main.startSize[1] = MinMaxCurve::Constant(0.5f);
    settings.renderer.mode = RenderMode::Stretched;
    settings.renderer.lengthScale = 3;
    settings.renderer.velocityScale = 0.5f;
    ParticleSystem& system = AddSystem(kAhead, settings, Paint(Color::Red(), kAdditive));
    // Particles fly along the node's +z, which a quarter turn about y brings to +x, across the
    // picture. Left unturned, they would be seen end-on.
    system.GetNode().SetEulerAngles({0, 90, 0});  // It flies along +x.
    stage.Shoot();
    // 0.5 wide, and 3 x 0.5 + 2 x 0.5 = 2.5 long.
    EXPECT_THAT(stage.At(kAhead + Vector3{1.1f, 0, 0}), IsColor(Color::Red()));
    // Half the length is 1.25, so 1.1 is covered to either side and 1.4 is not. Half the width is
    // 0.25, so 0.4 above is clear.
    EXPECT_THAT(stage.At(kAhead + Vector3{-1.1f, 0, 0}), IsColor(Color::Red()));
    EXPECT_THAT(stage.At(kAhead + Vector3{1.4f, 0, 0}), IsColor(Color::Black()));
    EXPECT_THAT(stage.At(kAhead + Vector3{0, 0.4f, 0}), IsColor(Color::Black()));
}

TEST_F(ParticleDrawing, TheThreeParticleShadersBlendOverWhatLiesBehind) {
    struct Case {
        std::string_view shader;
        Color color;
        Color expected;
    };
    AddBox({0, 0, 9}, {20, 20, 1}, Paint(Color::Blue()));
    // Over blue, adding red gives magenta and adding green gives cyan. Alpha blending mixes half
    // of each in linear light, hence the conversion to sRGB. Multiplying by grey keeps only the
    // blue channel, at half strength.
    for (const auto& [shader, color, expected] :
         {Case{kAdditive, Color::Red(), {1, 0, 1}},
          Case{"Mobile/Particles/Alpha Blended", {1, 0, 0, 0.5f}, Color(0.5f, 0, 0.5f).ToSrgb()},
          Case{"Mobile/Particles/Multiply", Color::Gray(), {0, 0, 0.5f}},
          Case{"Mobile/Particles/Instance/Additive", Color::Green(), {0, 1, 1}}}) {
        ParticleSystem& system = AddSystem(kAhead, Still(), Paint(color, shader));
        stage.Shoot();
        EXPECT_THAT(stage.At(kAhead), IsColor(expected)) << shader;
        system.GetNode().DestroyImmediate();
    }
}

// The two factors swap roles between the systems, so a renderer that dropped either one would show
// the wrong colour.
TEST_F(ParticleDrawing, ColoursComeFromTheStartColourTimesTheColourOverLifetime) {
    ParticleSettings settings = Still();
    settings.main.startColor = MinMaxGradient::Constant({255, 255, 255, 1});  // Stored full colours may read 255.
    settings.colorOverLifetime = {.enabled = true, .color = MinMaxGradient::Of({{}, {}})};
    AddSystem({-1, 0, 5}, settings, Paint(Color::White(), kAdditive));
    // Now the start colour is the keyless white one, and the green must come from the colour over
    // lifetime.
    settings.main.startColor = MinMaxGradient::Of({{}, {}});
    settings.colorOverLifetime.color = MinMaxGradient::Of({{{Color::Green(), 0}}, {{1, 0}}});
    AddSystem({1, 0, 5}, settings, Paint(Color::White(), kAdditive));
    test::StepFrames();
    stage.Shoot();
    EXPECT_THAT(stage.At({-1, 0, 5}), IsColor(Color::White())) << "gradients without keys are white";
    EXPECT_THAT(stage.At({1, 0, 5}), IsColor(Color::Green()));
}

TEST_F(ParticleDrawing, TextureSheetsShowOneTileAtATime) {
    const render::MaterialPtr sheet = Paint(Color::White(), kAdditive);
    sheet->SetTexture(render::kBaseMap, Quarters());
    // On a billboard one unit wide, a quarter unit from the middle along both axes is the centre
    // of one quarter of the image.
    const Vector3 topLeft = kAhead + Vector3{-0.25f, 0.25f, 0};
    const Vector3 bottomRight = kAhead + Vector3{0.25f, -0.25f, 0};
    struct Case {
        int32_t tiles;
        float frame;  ///< Of the four, a share of the sheet.
        Color atTopLeft;
        Color atBottomRight;
    };
    // With no tiles set, the whole sheet shows, so the two points differ. With 2 x 2 tiles a
    // single one fills the billboard and both points agree. A frame of 0.25 x 4 = 1 is the second
    // tile, to the right in the top row, and 0.75 x 4 = 3 is the last.
    for (const auto& [tiles, frame, topLeftColor, bottomRightColor] :
         {Case{0, 0, Color::Red(), Color::White()}, Case{2, 0, Color::Red(), Color::Red()},
          Case{2, 0.25f, Color::Green(), Color::Green()}, Case{2, 0.75f, Color::White(), Color::White()}}) {
        ParticleSettings settings = Still();
        settings.textureSheetAnimation = {
            .enabled = true, .tilesX = tiles, .tilesY = tiles, .frameOverTime = MinMaxCurve::Constant(frame)};
        ParticleSystem& system = AddSystem(kAhead, settings, sheet);
        stage.Shoot();
        EXPECT_THAT(stage.At(topLeft), IsColor(topLeftColor)) << tiles << " " << frame;
        EXPECT_THAT(stage.At(bottomRight), IsColor(bottomRightColor)) << tiles << " " << frame;
        system.GetNode().DestroyImmediate();
    }
}

TEST_F(ParticleDrawing, TheDefaultTextureGlowsInTheMiddleAndFadesAtTheRim) {
    const render::MaterialPtr glow = Paint(Color::White(), kAdditive);
    glow->SetTexture(render::kBaseMap, render::LoadBuiltinTexture("Texture/Particle/prticle_default"));
    // Without its texture the billboard would be plain white and still pass the check of the
    // middle.
    ASSERT_TRUE(glow->GetTexture(render::kBaseMap));
    ParticleSettings settings = Still();
    settings.main.startSize[0] = settings.main.startSize[1] = MinMaxCurve::Constant(2);
    AddSystem(kAhead, settings, glow);
    stage.Shoot();
    EXPECT_GT(test::Brightness(stage.At(kAhead)), 240);
    // The billboard reaches 1 from its middle, so this point is inside its corner, about 0.99 out,
    // where the round glow has faded.
    EXPECT_LT(test::Brightness(stage.At(kAhead + Vector3{0.7f, 0.7f, 0})), 20);
    EXPECT_GT(test::Brightness(stage.At(kAhead + Vector3{0.4f, 0, 0})),
              test::Brightness(stage.At(kAhead + Vector3{0.8f, 0, 0})));
}

TEST_F(ParticleDrawing, EachSystemIsOneDrawCallAndSimulatesUnseen) {
    ParticleSettings settings;
    settings.main.autoRandomSeed = false;
    settings.emission.rateOverTime = MinMaxCurve::Constant(100);
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 3; ++i) {
        Node& node = Node::Create();
        node.SetPosition({static_cast<float>(i) * 3 - 3, -2, 20});
        // Turns the node's +z upward, so the particles rise.
        node.SetEulerAngles({-90, 0, 0});
        systems.push_back(&node.AddComponent<ParticleSystem>(stage.renderer, settings));
        // The middle system gets another shader, so the bound on draw calls must hold across a
        // change of material.
        systems.back()->SetMaterial(Paint(Color::Red(), i == 1 ? "Mobile/Particles/Alpha Blended" : kAdditive));
    }
    test::StepSeconds(1);
    stage.Shoot();
    // One second at 100 a second, with a little room for where the frames fall.
    EXPECT_NEAR(systems[0]->ParticleCount(), 100, 2);
    EXPECT_LE(stage.renderer.Stats().drawCalls, 3);
    EXPECT_GE(stage.renderer.Stats().instances, 290u);

    // Looks the opposite way, leaving all three systems behind the camera.
    stage.Look({}, {0, 0, -1});
    test::StepSeconds(1);
    stage.Shoot();
    EXPECT_EQ(stage.renderer.Stats().drawCalls, 0);
    // None of the first hundred has died yet, so the count doubles only if the unseen second was
    // simulated.
    EXPECT_NEAR(systems[0]->ParticleCount(), 200, 2) << "out of sight it simulates on";
}

TEST_F(ParticleDrawing, BillboardsTurnByTheirAlignment) {
    struct Case {
        RenderAlignment alignment;
        Vector3 nodeTurn;  ///< Degrees.
        bool seenFromAbove;
    };
    // The node's +z points down after a quarter turn about x, and so do the particles' flight and its local axes.
    for (const auto& [alignment, turn, fromAbove] :
         {Case{RenderAlignment::View, {}, true}, Case{RenderAlignment::World, {}, false},
          Case{RenderAlignment::Local, {90, 0, 0}, true}, Case{RenderAlignment::Local, {}, false},
          Case{RenderAlignment::Facing, {}, true}, Case{RenderAlignment::Velocity, {90, 0, 0}, true},
          Case{RenderAlignment::Velocity, {}, false}}) {
        ParticleSettings settings = Still();
        // Too slow to move visibly, yet enough to give the velocity a direction, which alignment
        // by velocity needs.
        settings.main.startSpeed = MinMaxCurve::Constant(0.001f);
        settings.renderer.alignment = alignment;
        ParticleSystem& system = AddSystem(kAhead, settings, Paint(Color::Red(), kAdditive));
        system.GetNode().SetEulerAngles(turn);
        stage.Look(kAhead + Vector3{0, 5, 0.01f}, kAhead);
        stage.Shoot();
        // From above, a billboard shows when it faces the camera or points along the vertical.
        // World alignment keeps it facing along z and so edge-on from here, and so do local and
        // velocity alignment until the node is turned.
        EXPECT_THAT(stage.At(kAhead), IsColor(fromAbove ? Color::Red() : Color::Black()))
            << static_cast<int>(alignment) << " turned " << turn.x;
        system.GetNode().DestroyImmediate();
    }
}

TEST_F(ParticleDrawing, TheStopActionRunsOnceTheLastParticleHasDied) {
    static_assert(!std::is_default_constructible_v<ParticleSystem>, "only a renderer makes one");
    ParticleSettings settings;
    settings.main.looping = false;
    settings.main.duration = 0.5f;
    // The last particle is born before 0.5 seconds and lives for 0.5 more, so the system is still
    // busy at 0.9 and finished by 1.1.
    settings.main.startLifetime = MinMaxCurve::Constant(0.5f);
    for (const StopAction action : {StopAction::Callback, StopAction::Disable, StopAction::Destroy}) {
        settings.main.stopAction = action;
        Node& node = Node::Create();
        // Tells whether the node still exists. The plain reference must not be used after the
        // second wait, since one of the actions destroys the node.
        const Handle<Node> handle = node;
        auto& system = node.AddComponent<ParticleSystem>(stage.renderer, settings);
        int calls = 0;
        const Subscription counting = system.stopped.Connect([&] { ++calls; });
        test::StepSeconds(0.9);
        ASSERT_TRUE(handle);
        EXPECT_TRUE(node.IsActiveSelf());
        test::StepSeconds(0.2);
        EXPECT_EQ(calls, action == StopAction::Callback ? 1 : 0);
        // The handle is tested first, because a destroyed node cannot be asked whether it is
        // active.
        EXPECT_EQ(handle && handle->IsActiveSelf(), action == StopAction::Callback);
        EXPECT_EQ(!handle, action == StopAction::Destroy);
        if (handle) {
            handle->DestroyImmediate();
        }
    }
}

TEST_F(ParticleDrawing, EmittingByBodyVelocityCountsTheDistanceTheCarryingBodyTravels) {
    ParticleSettings settings = Still();
    settings.emission.rateOverDistance = MinMaxCurve::Constant(1);
    settings.main.emitterVelocity = EmitterVelocity::Body;
    // The body sits on the parent, not on the node that emits, so the system has to find it
    // further up.
    Node& car = Node::Create();
    auto& body = car.AddComponent<physics::Body>();
    body.SetUseGravity(false);
    body.SetVelocity({10, 0, 0});
    Node& exhaust = Node::Create();
    exhaust.SetParent(&car);
    auto& carried = exhaust.AddComponent<ParticleSystem>(stage.renderer, settings);
    // Same node, same rate: only the source of the velocity differs between the two systems.
    settings.main.emitterVelocity = EmitterVelocity::Transform;
    auto& byTransform = exhaust.AddComponent<ParticleSystem>(stage.renderer, settings);
    carried.Play(true);
    byTransform.Play(true);
    // Simulate advances the particles but not the physics, so the car stays where it is. Distance
    // counted from the body's velocity is 10 x 1 = 10, while the transform reports none.
    carried.Simulate(1);
    byTransform.Simulate(1);
    EXPECT_NEAR(static_cast<double>(carried.ParticleCount()), 10, 1) << "ten metres at one particle a metre";
    EXPECT_EQ(byTransform.ParticleCount(), 0) << "the node itself has not moved";
}

TEST_F(ParticleDrawing, ACloneCarriesTheSettingsAndPlaysAfresh) {
    ParticleSettings settings = Still();
    settings.main.startColor = MinMaxGradient::Constant(Color::Green());
    ParticleSystem& system = AddSystem({-1, 0, 5}, settings, Paint(Color::White(), kAdditive));
    // The clone is given no material or settings here, so the green seen at the end must have come
    // with it from the original.
    Node& copy = system.GetNode().Clone();
    copy.SetPosition({1, 0, 5});
    ParticleSystem* cloned = copy.GetComponent<ParticleSystem>();
    ASSERT_TRUE(cloned);
    // The original already holds one particle; the clone copies the setup but not the particles.
    EXPECT_EQ(cloned->ParticleCount(), 0);
    cloned->Emit(1);
    stage.Shoot();
    EXPECT_THAT(stage.At({1, 0, 5}), IsColor(Color::Green()));
}

TEST_F(ParticleDrawing, PivotsShiftAndTheLargestSizeShrinksBillboards) {
    ParticleSettings settings = Still();
    // The pivot counts in particle sizes: 1 x 0.5 moves the billboard to between 0.25 and 0.75
    // along x, which leaves the node's own place empty.
    settings.renderer.pivot = {1, 0, 0};
    settings.main.startSize[0] = settings.main.startSize[1] = MinMaxCurve::Constant(0.5f);
    ParticleSystem& shifted = AddSystem(kAhead, settings, Paint(Color::Red(), kAdditive));
    stage.Shoot();
    EXPECT_THAT(stage.At(kAhead), IsColor(Color::Black()));
    EXPECT_THAT(stage.At(kAhead + Vector3{0.5f, 0, 0}), IsColor(Color::Red())) << "one size to the right";
    shifted.GetNode().DestroyImmediate();

    // Ten units wide at five units away would fill the picture; a tenth of its height is about 0.58 units there.
    settings = Still();
    settings.main.startSize[0] = settings.main.startSize[1] = MinMaxCurve::Constant(10);
    settings.renderer.maxParticleSize = 0.1f;
    AddSystem(kAhead, settings, Paint(Color::Red(), kAdditive));
    stage.Shoot();
    // A width of 0.58 reaches 0.29 from the middle, so 0.2 is covered and 0.4 is not. Without the
    // limit, both points would be red.
    EXPECT_THAT(stage.At(kAhead + Vector3{0.2f, 0, 0}), IsColor(Color::Red()));
    EXPECT_THAT(stage.At(kAhead + Vector3{0.4f, 0, 0}), IsColor(Color::Black()));
}

TEST_F(ParticleDrawing, APlumeOfGlowsRisesGrowsAndFades) {
    const render::MaterialPtr glow = Paint(Color::White(), "Mobile/Particles/Alpha Blended");
    glow->SetTexture(render::kBaseMap, render::LoadBuiltinTexture("Texture/Particle/prticle_default"));
    ParticleSettings settings;
    settings.main.autoRandomSeed = false;
    // At 1.5 units a second for 2 to 3 seconds, particles climb 3 to 4.5 units and end between y =
    // 0.5 and 2.
    settings.main.startSpeed = MinMaxCurve::Constant(1.5f);
    settings.main.startLifetime = MinMaxCurve::Between(2, 3);
    settings.main.startSize[0] = settings.main.startSize[1] = MinMaxCurve::Constant(0.6f);
    settings.emission.rateOverTime = MinMaxCurve::Constant(30);
    settings.shape = {.radius = 0.2f, .angle = 10};
    // Width and height follow the same curve, rising from 3 x 0.5 = 1.5 to 3, so the glows stay
    // round as they grow.
    settings.sizeOverLifetime = {.enabled = true,
                                 .size = {MinMaxCurve::OfCurve(3, Curve::Linear(0, 0.5f, 1, 1)),
                                          MinMaxCurve::OfCurve(3, Curve::Linear(0, 0.5f, 1, 1)),
                                          {}}};
    // Opacity falls from 0.8 to nothing over a life while the colour turns from warm to grey.
    settings.colorOverLifetime = {
        .enabled = true,
        .color = MinMaxGradient::Of(
            {.colorKeys = {{Color{1, 0.8f, 0.5f}, 0}, {Color::Gray(), 1}}, .alphaKeys = {{0.8f, 0}, {0, 1}}})};
    Node& node = Node::Create();
    node.SetPositionAndRotation({0, -2.5f, 8}, Quaternion::Euler(-90, 0, 0));
    node.AddComponent<ParticleSystem>(stage.renderer, settings).SetMaterial(glow);
    // As long as the longest life, so the plume has reached its full height.
    test::StepSeconds(3);
    stage.Shoot();
    // One unit above the source, passed after about 0.7 seconds while still quite opaque. The
    // upper point is four units up, reached after about 2.7 seconds, by which time the
    // shorter-lived particles have died and the rest have nearly faded.
    const int low = test::Brightness(stage.At({0, -1.5f, 8}));
    const int high = test::Brightness(stage.At({0, 1.5f, 8}));
    EXPECT_GT(low, 60) << "thick near the source";
    EXPECT_GT(low, high) << "and thinner as it fades";
    EXPECT_LT(test::Brightness(stage.At({3, -1.5f, 8})), 5) << "within its cone";
}

TEST_F(ParticleDrawing, SoftParticlesFadeWhereTheyMeetASurface) {
    AddBox({0, -2, 6}, {9, 4, 1}, Paint(Color::Blue()));  // Its front lies at z = 5.5, below the middle.
    ParticleSettings settings = Still();
    // Three units tall and centred at y = 0, the particle has the box behind its lower half and
    // empty space behind its upper half.
    settings.main.startSize[0] = settings.main.startSize[1] = MinMaxCurve::Constant(3);
    AddSystem({0, 0, 5.45f}, settings, Paint(Color::Red(), kAdditive));
    stage.Shoot();
    EXPECT_THAT(stage.At({0, -1, 5.45f}), IsColor({1, 0, 1})) << "hard unless the quality asks";

    // The same particle is drawn again with only this setting changed, so any difference comes
    // from the softening.
    render::GetQuality().softParticles = true;
    stage.Shoot();
    EXPECT_LT(stage.At({0, -1, 5.45f}).r, 110) << "0.05 in front of the wall";
    // A wide tolerance, since a little red may remain this close to the wall.
    EXPECT_THAT(stage.At({0, -1, 5.45f}), IsColor(Color::Blue(), 110));
    EXPECT_THAT(stage.At({0, 1, 5.45f}), IsColor(Color::Red())) << "with nothing close behind it";
}

}  // namespace
}  // namespace qv::effects
