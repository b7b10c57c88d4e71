/*
 * Checks how an environment entity's components (sun, sky, fog, ambient light and post-processing)
 * write into the renderer's one shared environment. Tests spawn an environment, set keys on its
 * components and read GetEnvironment, the engine light or the volume's profile; many also read
 * Tag, which tells which keys count as changed. Since the renderer's state is shared, the tests
 * also cover who may write it: the room server largely holds back, and the editor shows the world
 * chosen by ChangeScene. Saving, replication and older records go through helpers that return a
 * second environment to compare with.
 */
#include "world/rendering/environment/environment.h"

#include "core/object_model/entity_manager.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/environment_records.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/settings.h"
#include "support/console_capture.h"
#include "world/materials/quality_setting_service.h"
#include "world/rendering/look_test.h"

namespace qv {
namespace {

using render::GetEnvironment;
using Environment = LookTest;

TEST_F(Environment, ANewOneSetsUpTheSunSkyAndAmbientLightUntilTheWorldIsCleared) {
    auto& environment = Spawn<QVEnvironment>(Workspace());
    const render::PlacedLight sun = environment.DirectionalLight.EngineLight()->Placed();
    EXPECT_EQ(sun.kind, render::LightKind::Directional);
    // Compares by angle, since a rotation that has gone through quaternions need not match to the
    // last digit.
    EXPECT_LT(Quaternion::Angle(sun.rotation, Quaternion::Euler(60, 160, 0)), 0.1f);
    EXPECT_EQ(sun.shadows, render::ShadowKind::Soft);
    EXPECT_EQ(GetEnvironment().sunShadowMapSize, 512);
    EXPECT_EQ(GetEnvironment().gradientSky.top, Color::Black());
    EXPECT_NE(GetEnvironment().sky->GetTexture("_UpTex"), nullptr);
    EXPECT_GT(environment.TryGetComponent<render::PostProcessVolume>()->profile->bloomIntensity, 0);
    // The tags are bit masks, so their union is zero only if none of the three components has a
    // mark: applying defaults counts as no change.
    EXPECT_EQ(environment.SkyMaterial.Tag() | environment.Lighting.Tag() | environment.DirectionalLight.Tag(), 0);

    environment.DirectionalLight.LightShadowResolution.Set(ShadowDetail::FromQualitySettings);
    EXPECT_EQ(GetEnvironment().sunShadowMapSize, 2048);
    // Taking the entities away must also clear what they wrote into the renderer, or the sky and
    // the sun would outlive their world.
    QVEntityManager::ClearAllQVEntity();
    EXPECT_EQ(GetEnvironment().sky, nullptr);
    EXPECT_TRUE(render::Light::Active().empty());
}

TEST_F(Environment, TheRoomServerKeepsTheValuesAndDrawsNothing) {
    // Set before the spawn, because waking is when an environment would otherwise draw.
    RunAs(ApplicationType::Server);
    auto& environment = Spawn<QVEnvironment>(Workspace());
    environment.FogMaterial.EnableFog.Set(true);
    environment.FogMaterial.FogStartDistance.Set(60);
    environment.DirectionalLight.Direction.Set({10, 20, 0});
    EXPECT_FALSE(GetEnvironment().fog.enabled);
    EXPECT_EQ(GetEnvironment().sky, nullptr);
    EXPECT_EQ(environment.DirectionalLight.EngineLight(), nullptr);
    // The start of 60 is past the end of 50 and yet pushes nothing here; the ends are adjusted
    // only where the fog is drawn.
    EXPECT_EQ(environment.FogMaterial.FogEndDistance(), 50);
    // The direction still turns the node, which does not depend on an engine light.
    EXPECT_NEAR(environment.GetGameObject()->EulerAngles().y, 20, 0.01f);

    RunAs(ApplicationType::Client);
    // The client's copy receives the plain values and applies them on its own side.
    EXPECT_EQ(Replicated(environment).DirectionalLight.Direction(), Vector3(10, 20, 0));
    EXPECT_TRUE(GetEnvironment().fog.enabled);
    EXPECT_EQ(GetEnvironment().fog.start, 60);
}

TEST_F(Environment, TheEndsOfTheFogPushEachOther) {
    auto& environment = Spawn<QVEnvironment>(Workspace());
    QVFogMaterialComponent& fog = environment.FogMaterial;
    fog.FogStartDistance.Set(60);
    // The end is kept at least 0.01 beyond the start, so a start of 60 moves it from 50 to 60.01.
    EXPECT_FLOAT_EQ(GetEnvironment().fog.end, 60.01f);
    // The pushed end is marked along with the start that was written.
    EXPECT_EQ(fog.Tag(), Keys({2, 3}));

    environment.SetValueForLua(FogMaterialComponentIndex, 2, 200.0f);
    // A start of 200 written by a script takes the end only as far as 128.
    EXPECT_FLOAT_EQ(fog.FogEndDistance(), 128);
    environment.SetValueForLua(FogMaterialComponentIndex, 3, 0.0f);
    // An end of 0 would ask for a start of -0.01; the start stops at 0 and the end gives way to
    // 0.01.
    EXPECT_EQ(GetEnvironment().fog.start, 0);
    EXPECT_EQ(GetEnvironment().fog.end, 0.01f);

    fog.FogStartDistance.Set(1e30f);
    // A write from code is not held to 128. At this size a float cannot hold the added 0.01, so
    // both ends are equal.
    EXPECT_EQ(fog.FogEndDistance(), 1e30f);
}

TEST_F(Environment, TheFlatModeLastsOnlyUntilItIsStored) {
    auto& environment = Spawn<QVEnvironment>(Workspace());
    QVLightingComponent& lighting = environment.Lighting;
    lighting.AmbientLight.Set({1, 0, 0});
    lighting.LightingMode.Set(LightingComType::Flat);
    EXPECT_EQ(GetEnvironment().ambientMode, render::AmbientMode::Flat);
    EXPECT_EQ(GetEnvironment().ambientLight, Color::Red());
    // The flat mode carries its one colour over into the sky colour as well.
    EXPECT_EQ(lighting.AmbientSkyColor(), Vector3(1, 0, 0));
    EXPECT_EQ(lighting.Tag(), Keys({5, 12}));
    EXPECT_EQ(Reloaded(environment).Lighting.LightingMode(), LightingComType::Trilight);

    legacy::LightingComponent old;
    // An older record's sky box mode is taken as the three-colour mode too, and its ground colour
    // reaches the gradient.
    old.LightingMode = LightingComType::Skybox;
    old.AmbientGroundColor = {0, 1, 0};
    EXPECT_TRUE(environment.IComponentToQVComponent(old));
    EXPECT_EQ(GetEnvironment().ambientMode, render::AmbientMode::Trilight);
    EXPECT_EQ(GetEnvironment().gradientSky.bottom, Color::Green());
}

TEST_F(Environment, EachAmbientKeyReachesOnlyItsOwnColour) {
    auto& environment = Spawn<QVEnvironment>(Workspace());
    QVLightingComponent& lighting = environment.Lighting;
    // Taken before any write, to show that the next three leave the renderer's sky colour alone.
    const Color skyBefore = GetEnvironment().ambientSkyColor;
    lighting.AmbientSkyColor.Set({0, 0, 1});
    // The colour key reaches the gradient at once, but not the ambient sky colour.
    EXPECT_EQ(GetEnvironment().gradientSky.top, Color::Blue());
    lighting.AmbientGroundColorA.Set(0.5f);
    lighting.AmbientLightA.Set(0.5f);
    EXPECT_EQ(GetEnvironment().ambientSkyColor, skyBefore);
    // Only the sky's own alpha key brings the waiting blue over, together with the alpha of 0.5.
    lighting.AmbientSkyColorA.Set(0.5f);
    EXPECT_EQ(GetEnvironment().ambientSkyColor, Color(0, 0, 1, 0.5f));

    // The sky box mode leaves every colour as it was.
    const Color flatBefore = GetEnvironment().ambientLight;
    // Store keeps the value without applying it, so red is waiting when the mode changes. The sky
    // box mode must neither apply it nor copy it into the sky colour, as the flat mode would.
    lighting.AmbientLight.Store({1, 0, 0});
    lighting.LightingMode.Set(LightingComType::Skybox);
    EXPECT_EQ(GetEnvironment().ambientMode, render::AmbientMode::Sky);
    EXPECT_EQ(GetEnvironment().ambientLight, flatBefore);
    EXPECT_EQ(lighting.AmbientSkyColor(), Vector3(0, 0, 1));
}

TEST_F(Environment, ChangingOneFaceOfAPresetKeepsTheOtherFiveWhenSaved) {
    auto& environment = Spawn<QVEnvironment>(Workspace());
    QVSkyMaterialComponent& sky = environment.SkyMaterial;
    // The faces load over several frames; waiting keeps a late one from disturbing the checks
    // below.
    ASSERT_TRUE(test::StepUntil([&] { return sky.CheckAllTextureFinished(); }));
    EXPECT_EQ(sky.SkyMaterialID(), 1);
    EXPECT_EQ(sky.Tag(), 0);

    const render::TexturePtr own = Cached("qvid://7");
    sky.LeftTexture.Set("qvid://7");
    EXPECT_EQ(GetEnvironment().sky->GetTexture("_LeftTex"), own);
    const QVSkyMaterialComponent& reloaded = Reloaded(environment).SkyMaterial;
    // With one face changed the set is no longer preset 1, so it is saved as 0 with every face
    // written out. The up face stands for the five untouched ones, which keep the preset's ids.
    EXPECT_EQ(reloaded.SkyMaterialID(), 0);
    EXPECT_EQ(reloaded.LeftTexture(), "qvid://7");
    EXPECT_EQ(reloaded.UpTexture(), "qvasset://QVTexture/Skybox/sunday_up");

    sky.SkyMaterialID.Set(1);
    // Choosing the preset again replaces the single face that was set by hand.
    EXPECT_NE(GetEnvironment().sky->GetTexture("_LeftTex"), own);
}

TEST_F(Environment, AFaceThatArrivesLateIsDropped) {
    QVSkyMaterialComponent& sky = Spawn<QVEnvironment>(Workspace()).SkyMaterial;
    // The test needs a default face that is still loading when its replacement is set.
    ASSERT_EQ(sky.DownTexture(), kSlowTexture);
    const render::TexturePtr own = Cached("qvid://7");
    sky.DownTexture.Set("qvid://7");
    // The slow texture arrives for an id that the face no longer has, and must not cover the newer
    // one.
    FinishLoading(kSlowTexture);
    EXPECT_EQ(GetEnvironment().sky->GetTexture("_DownTex"), own);
}

TEST_F(Environment, ASkyMaterialReplacesTheSkyOncePerIdAndAnEmptyIdLeavesIt) {
    constexpr const char* kSunday = "qvasset://Skybox/sky_sunday";
    QVLightingComponent& lighting = Spawn<QVEnvironment>(Workspace()).Lighting;
    lighting.SkyMaterial.Set(kSunday);
    const render::MaterialPtr sunday = GetEnvironment().sky;
    ASSERT_NE(sunday, nullptr);
    EXPECT_EQ(lighting.LastSkyMaterial, kSunday);
    lighting.SkyMaterial.Set("");
    EXPECT_EQ(GetEnvironment().sky, sunday);
    // The empty id is not remembered either, so setting the same sky again below still counts as a
    // repeat.
    EXPECT_EQ(lighting.LastSkyMaterial, kSunday);

    // Waking again with the id that was loaded last loads nothing, since every load makes a material of its own.
    lighting.SkyMaterial.Set(kSunday);
    lighting.Awake();
    EXPECT_EQ(GetEnvironment().sky, sunday);

    // An id that yields no material clears the sky, and is not tried again.
    for (const char* none : {"qvid://1", "qvasset://Skybox/no_such_sky"}) {
        // Puts a working sky back in each round, so that the null below is the doing of the bad id
        // and not left from the round before.
        lighting.SkyMaterial.Set(kSunday);
        ASSERT_NE(GetEnvironment().sky, nullptr);
        lighting.SkyMaterial.Set(none);
        EXPECT_EQ(GetEnvironment().sky, nullptr) << none;
        // The failed id is remembered like a good one, and that is what stops another attempt.
        EXPECT_EQ(lighting.LastSkyMaterial, none);
    }
}

TEST_F(Environment, TheRoomServerLoadsTheSkyMaterialToo) {
    RunAs(ApplicationType::Server);
    QVLightingComponent& lighting = Spawn<QVEnvironment>(Workspace()).Lighting;
    lighting.SkyMaterial.Set("qvasset://Skybox/sky_sunday");
    EXPECT_EQ(lighting.LastSkyMaterial, "qvasset://Skybox/sky_sunday");
    // Unlike the six-faced sky, which stays null on the room server, a sky named by id is set
    // there as well.
    EXPECT_NE(GetEnvironment().sky, nullptr);
}

TEST_F(Environment, TheEditorShowsOneWorldsSunAndFogAtATime) {
    RunAs(ApplicationType::Studio);
    auto& server = Spawn<QVEnvironment>(Workspace());
    auto& client = Spawn<QVEnvironment>(Workspace(CLIENT_OWNER));
    client.FogMaterial.EnableFog.Set(true);
    // Written while neither world has been chosen yet; the values have to be kept and applied when
    // the client's scene is shown.
    client.Lighting.AmbientSkyColor.Set({0, 0, 1});
    for (QVEnvironment* shown : {&server, &client}) {
        // Each change must bring in the chosen world's sun and also take out the other's, as both
        // environments stay alive.
        QVEntityManager::ChangeScene(shown->owner);
        EXPECT_THAT(render::Light::Active(), testing::ElementsAre(shown->DirectionalLight.EngineLight()));
        EXPECT_EQ(GetEnvironment().fog.enabled, shown == &client);
        // Blue is 1 for the client and 0 for the server, so the comparison with true or false
        // covers both.
        EXPECT_EQ(GetEnvironment().gradientSky.top->b, shown == &client);
    }
}

TEST_F(Environment, AQualityLevelAppliesItsRowAndChoosesTheProfile) {
    using namespace QualitySettingService;
    SetQualityLevel(EQualityLevel::Medium);
    EXPECT_EQ(QualityConfig()->Id, 5);
    EXPECT_EQ(render::GetQuality().graphicsTier, 2);
    EXPECT_TRUE(render::GetQuality().shadows);

    SetQualityLevel(EQualityLevel::Low);
    EXPECT_FALSE(render::GetQuality().shadows);
    auto& environment = Spawn<QVEnvironment>(Workspace());
    // A reference to the volume's own profile, so it also sees the switches made in the loop.
    const auto& profile = environment.TryGetComponent<render::PostProcessVolume>()->profile;
    EXPECT_EQ(profile.value().bloomIntensity, 0);
    for (const char* name : {"PostProcessingProfile-Medium_Low", "PostProcessingProfile-HumanChangeCloth"}) {
        environment.ForceSwitchToEnvironmentProfile(name);
        EXPECT_TRUE(profile) << name;
    }

    // A level given as a bare number still gets a row and the low profile.
    SetQualityLevel(EQualityLevel{7});
    EXPECT_EQ(QualityConfig()->Id, 6);
    EXPECT_EQ(GetPostPrecessingProfile(), "PostProcessingProfile-Low");
}

TEST_F(Environment, TheVolumeTakesTheLevelsProfileOrAForcedOneAndNeedsANode) {
    QualitySettingService::SetQualityLevel(EQualityLevel::Low);
    auto& environment = Spawn<QVEnvironment>(Workspace());
    ASSERT_TRUE(environment.Volume);
    EXPECT_EQ(environment.Volume.Get(), environment.TryGetComponent<render::PostProcessVolume>());
    EXPECT_EQ(environment.Volume->profile.value().bloomIntensity, 0) << "the low level's profile has no bloom";
    environment.ForceSwitchToEnvironmentProfile("SampleSceneProfile");
    // The forced profile wins over the one that the low level chose, as the bloom shows.
    EXPECT_GT(environment.Volume->profile.value().bloomIntensity, 0);

    // A failed ASSERT leaves the test early; the destructor still turns the log off for the tests
    // that follow.
    struct LogOn {
        LogOn() { LogService::EnableLog = true; }
        ~LogOn() { LogService::EnableLog = false; }
    } logOn;
    test::ConsoleCapture log;
    // Made but not brought into the world, so it has no node to hold a volume. Both calls must
    // report that and return without creating either.
    auto& asleep = MakeEntity<QVEnvironment>(SERVER_OWNER);
    asleep.LoadEnvironmentProfile();
    asleep.ForceSwitchToEnvironmentProfile("SampleSceneProfile");
    EXPECT_FALSE(asleep.Volume);
    EXPECT_EQ(asleep.GetGameObject(), nullptr);
    const std::string said = log.Text();
    const std::string_view error = "添加后处理组件失败，场景对象不存在";
    const size_t first = said.find(error);
    ASSERT_NE(first, std::string::npos) << said;
    // Searches on from behind the first match, so that one message cannot count for both calls.
    EXPECT_NE(said.find(error, first + error.size()), std::string::npos) << "both operations say it: " << said;

    RunAs(ApplicationType::Server);
    EXPECT_FALSE(Spawn<QVEnvironment>(Workspace()).Volume) << "the room server draws nothing";
}

TEST_F(Environment, TheSunsBiasesReachTheRendererBeforeWakingAndItsCookieIsOnlyKept) {
    auto& asleep = MakeEntity<QVEnvironment>(SERVER_OWNER);
    QVDirectionalLightComponent& sun = asleep.DirectionalLight;
    // Each key by itself, as the two handlers write both biases.
    sun.LightShadowNormalBias.Set(0.5f);
    // The sun is still asleep and has no light, yet its biases are settings of the whole renderer
    // and apply at once.
    EXPECT_EQ(GetEnvironment().shadowNormalBias, 0.5f);
    sun.LightShadowBias.Set(5);
    EXPECT_EQ(GetEnvironment().shadowDepthBias, 5);
    // The handler for the depth bias writes both values, so it has to pass on the normal bias set
    // before and not a default.
    EXPECT_EQ(GetEnvironment().shadowNormalBias, 0.5f);
    sun.LightDrawHalo.Set(sun.LightDrawHalo());
    EXPECT_EQ(sun.Tag(), Keys({10, 11})) << "an equal write marks nothing";

    auto& environment = Spawn<QVEnvironment>(Workspace());
    // Makes the texture available beforehand, so that a missing cookie cannot be put down to
    // loading.
    Cached("qvid://7");
    environment.DirectionalLight.Cookie.Set("qvid://7");
    EXPECT_EQ(environment.DirectionalLight.Tag(), Keys({5}));
    EXPECT_EQ(environment.DirectionalLight.EngineLight()->Placed().cookie, nullptr) << "the sun shows no cookie";
}

TEST_F(Environment, OneGradientColourChangesAtATime) {
    using Type = QVEnvironment::SkyColorType;
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    render::GradientSky& gradient = GetEnvironment().gradientSky;
    // Empties all three colours, since the gradient is shared and may hold values from before.
    gradient = {};
    QVEnvironment::ChangeGISkyHemiSphereColor(Type::MiddleColor, grey);
    EXPECT_EQ(gradient.middle, grey);
    // The colours are optional, and this asks whether they are set at all; black would count as
    // set.
    EXPECT_FALSE(gradient.top || gradient.bottom);
    // A value outside the three named ones must leave the gradient as it is.
    QVEnvironment::ChangeGISkyHemiSphereColor(Type{3}, Color::White());
    EXPECT_EQ(gradient.middle, grey);
    EXPECT_FALSE(gradient.top || gradient.bottom);
    QVEnvironment::ChangeGISkyHemiSphereColor(Type::TopColor, Color::White());
    QVEnvironment::ChangeGISkyHemiSphereColor(Type::BottomColor, Color::Black());
    EXPECT_EQ(gradient.top, Color::White());
    EXPECT_EQ(gradient.bottom, Color::Black());
}

}  // namespace
}  // namespace qv
