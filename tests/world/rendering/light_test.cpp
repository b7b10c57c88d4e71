/*
 * Checks how a light object drives its engine light. The light shines only below a part in the
 * world being shown, script writes are limited before they reach the renderer, and a cookie is
 * taken only if it is square. The tests read the engine light directly, along with the list of
 * active lights, the hint event and the texture count of the profiler.
 */
#include "world/rendering/environment/light.h"

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_event_dispatcher.h"
#include "engine/render/light.h"
#include "world/materials/profiler_helper.h"
#include "world/rendering/look_test.h"

namespace qv {
namespace {

using Light = LookTest;

TEST_F(Light, ShinesOnlyUnderAnAwakePartAndMovesWithIt) {
    QVPart& lamp = AddPart({1, 2, 3});
    auto& light = Spawn<QVLight>(Workspace());
    EXPECT_TRUE(render::Light::Active().empty());

    light.SetParent(&lamp);
    // The comparison uses the distance moved, so it holds wherever the light sits relative to its
    // part.
    const Vector3 before = light.Light.EngineLight()->Placed().position;
    lamp.Transform.SetPosition({1, 12, 3});
    EXPECT_THAT(light.Light.EngineLight()->Placed().position - before, test::IsAt(0, 10, 0));

    lamp.SetParent(&Root(FrameWorkType::CommonStorage));
    EXPECT_TRUE(render::Light::Active().empty());
    lamp.SetParent(&Workspace());
    EXPECT_EQ(render::Light::Active().size(), 1u);
}

TEST_F(Light, ScriptWritesAreClampedAndReachTheRenderer) {
    auto& light = Spawn<QVLight>(AddPart());
    const render::Light& engine = *light.Light.EngineLight();
    EXPECT_EQ(std::tuple(engine.kind, engine.range, engine.intensity), std::tuple(render::LightKind::Point, 2, 10));
    EXPECT_EQ(light.Light.Tag(), 0);

    light.SetValueForLua(LightComponentIndex, 1, EnumValue{1});
    // 100 is cut to the upper limit of 60, and the spot angle of 0 below is raised to 1.
    light.SetValueForLua(LightComponentIndex, 2, 100.0f);
    light.SetValueForLua(LightComponentIndex, 5, 0.0f);
    // Script colours run from 0 to 255: 300 becomes 1, -5 becomes 0, and 51 / 255 gives 0.2.
    light.SetValueForLua(LightComponentIndex, 6, Vector3{300, -5, 51});
    EXPECT_EQ(std::tuple(engine.kind, engine.range, engine.spotAngle),
              std::tuple(render::LightKind::Directional, 60, 1));
    EXPECT_EQ(engine.color, Color(1, 0, 0.2f));
}

TEST_F(Light, ACookieSurvivesWakingButNotBeingReplaced) {
    const render::TexturePtr cookie = Cached("qvid://7");
    auto& light = Spawn<QVLight>(Workspace());
    light.Light.LightComType.Set(LightComType::Spot);
    light.Light.Cookie.Set("qvid://7");
    // The second round moves a light that has already been awake once, so the cookie has to
    // outlast going from one part to another.
    for (int waking = 0; waking < 2; ++waking) {
        light.SetParent(&AddPart());
        EXPECT_EQ(light.Light.EngineLight()->cookie, cookie);
    }

    int hints = 0;
    const Subscription listening = AppEventDispatcher::instance().Add(AppEventID::ShowHintFromQVLightComponent,
                                                                      [&](const EventData&) { ++hints; });
    // Four by two is not square, so the new cookie is refused with a single hint and the old one
    // stays.
    Cached("qvid://8", 4, 2);
    light.Light.Cookie.Set("qvid://8");
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(light.Light.EngineLight()->cookie, cookie);

    // The cookie is written again while this texture is still loading. When the load ends, its
    // late result must not land on the light.
    light.Light.Cookie.Set(kSlowTexture);
    light.Light.Cookie.Set("");
    FinishLoading(kSlowTexture);
    EXPECT_EQ(light.Light.EngineLight()->cookie, nullptr);
}

TEST_F(Light, TheEditorCountsOnlyTheCookiesThatALightTakes) {
    RunAs(ApplicationType::Studio);
    Cached("qvid://7");
    Cached("qvid://8", 4, 2);
    auto& light = Spawn<QVLight>(AddPart());
    light.Light.Cookie.Set("qvid://8");
    EXPECT_EQ(ProfilerHelper::TextureCount(), 0) << "a cookie that is not square is not used";
    light.Light.Cookie.Set("qvid://7");
    EXPECT_EQ(ProfilerHelper::TextureCount(), 1);
}

TEST_F(Light, TheHiddenWorldsLightsStayDark) {
    RunAs(ApplicationType::Studio);
    QVLightComponent& light = Spawn<QVLight>(AddPart({}, Vector3::One(), true, &Workspace(CLIENT_OWNER))).Light;
    // Switching off first makes the next write a real change. Enabling alone must not light it,
    // because its world is not the one shown until the scene changes.
    light.EnableComponent.Set(false);
    light.EnableComponent.Set(true);
    EXPECT_FALSE(light.EngineLight()->IsEnabled());
    QVEntityManager::ChangeScene(CLIENT_OWNER);
    EXPECT_TRUE(light.EngineLight()->IsEnabled());
}

}  // namespace
}  // namespace qv
