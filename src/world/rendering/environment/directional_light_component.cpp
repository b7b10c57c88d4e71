/*
 * Describes the sun's properties and carries them to three places: the engine light, the
 * renderer's shared shadow settings and the node's place. Each row names the method that its
 * change calls, so one edit refreshes only its own group. Awake creates the light and then runs
 * OnReset, which applies all groups together. The shadow settings belong to the whole renderer, so
 * the sun that applied them last determines them.
 */
#include "world/rendering/environment/directional_light_component.h"

#include "core/object_model/placed/scene_info.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/environment_records.h"
#include "engine/render/light.h"
#include "engine/render/settings.h"

namespace qv {
namespace {

constexpr int kSmallestShadowMap = 512;
constexpr int kFallbackShadowMap = 2048;

}  // namespace

// Soft shadows, a strength of 0.7 and a bias of 2 replace the defaults of the base class, which
// would leave these three at their empty values.
QVDirectionalLightComponent::QVDirectionalLightComponent(QVEntity& entity)
    : QVBaseLightComponent(entity, SchemaOf<QVDirectionalLightComponent>()) {
    LightShadows.Store(ShadowKind::Soft);
    LightShadowStrength.Store(0.7f);
    LightShadowBias.Store(2);
}

void QVDirectionalLightComponent::Describe(Schema<QVDirectionalLightComponent>& s) {
    using Self = QVDirectionalLightComponent;
    using Old = legacy::DirectionalLightComponent;
    // Ties name, key, property and the matching field of the old record together in one call. Keys
    // must stay unique within the component, so a new row needs a number not used below.
    const auto row = [&](std::string_view name, int key, auto field, auto old) {
        return s.Field(name, Key{key}, field).Legacy(old);
    };
    // Named through Self because the method is protected: C++ lets a derived class form a pointer
    // to such a member only through its own type, not through the base.
    constexpr auto light = &Self::ApplyCommon;
    s.Component("DirectionalLight", DirectionalLightComponentIndex);
    row("EnableComponent", 0, &Self::EnableComponent, &Old::EnableComponent).Apply(light);
    row("LightIntensity", 1, &Self::LightIntensity, &Old::LightIntensity).Range(0, 10).Apply(light);
    row("LightIntensityMultiplier", 2, &Self::LightIntensityMultiplier, &Old::LightIntensityMultiplier).Apply(light);
    row("LightColor", 3, &Self::LightColor, &Old::LightColor).Color255().Apply(light);
    row("LightColorA", 4, &Self::LightColorA, &Old::LightColorA).Apply(light);
    row("Cookie", 5, &Self::Cookie, &Old::Cookie);
    row("CookieSize", 6, &Self::CookieSize, &Old::CookieSize).Apply(light);
    row("LightShadows", 7, &Self::LightShadows, &Old::LightShadows).Apply(light);
    row("LightShadowStrength", 8, &Self::LightShadowStrength, &Old::LightShadowStrength).Range(0, 1).Apply(light);
    row("LightShadowResolution", 9, &Self::LightShadowResolution, &Old::LightShadowResolution)
        .Apply(&Self::ApplyShadowMapSize);
    row("LightShadowBias", 10, &Self::LightShadowBias, &Old::LightShadowBias).OnChange(&Self::ApplyShadowBias);
    row("LightShadowNormalBias", 11, &Self::LightShadowNormalBias, &Old::LightShadowNormalBias)
        .OnChange(&Self::ApplyShadowBias);
    row("LightShadowNearPlane", 12, &Self::LightShadowNearPlane, &Old::LightShadowNearPlane).Apply(light);
    row("LightDrawHalo", 13, &Self::LightDrawHalo, &Old::LightDrawHalo);
    row("Position", 14, &Self::Position, &Old::Position).Apply(&Self::ApplyPlace);
    row("Direction", 15, &Self::Direction, &Old::Direction).Apply(&Self::ApplyPlace);
}

void QVDirectionalLightComponent::Awake() {
    // Must come before OnReset; without an engine light ApplyCommon returns null and the kind
    // would not be set.
    AddEngineLight();
    OnReset();
}

void QVDirectionalLightComponent::OnReset() {
    if (render::Light* light = ApplyCommon()) {
        // ApplyCommon leaves the kind alone, since it is shared with lights of other kinds.
        light->kind = render::LightKind::Directional;
    }
    ApplyShadowMapSize();
    ApplyShadowBias();
    ApplyPlace();
}

void QVDirectionalLightComponent::ApplyShadowMapSize() const {
    if (!CoreFunction::IsServerAppType()) {
        const ShadowDetail detail = LightShadowResolution();
        // Checked because the value becomes a shift count, and shifting by a negative or too large
        // number is undefined. A detail numbered 1 gives 512 << 1 = 1024 and one numbered 2 gives
        // 2048; anything outside the range falls back to 2048.
        const bool known = detail >= ShadowDetail::Low && detail <= ShadowDetail::VeryHigh;
        render::GetEnvironment().sunShadowMapSize =
            known ? kSmallestShadowMap << static_cast<int>(detail) : kFallbackShadowMap;
    }
}

void QVDirectionalLightComponent::ApplyShadowBias() const {
    if (!CoreFunction::IsServerAppType()) {
        render::GetEnvironment().shadowDepthBias = LightShadowBias();
        render::GetEnvironment().shadowNormalBias = LightShadowNormalBias();
    }
}

// Unlike the shadow settings this also runs on the server, so the node stands and points the same
// way there. Without a node nothing happens, and OnReset applies the stored values later.
void QVDirectionalLightComponent::ApplyPlace() const {
    if (Node* node = Entity().As<QVSceneInfo>()->GetGameObject()) {
        node->SetPosition(Position());
        node->SetLocalEulerAngles(Direction());
    }
}

}  // namespace qv
