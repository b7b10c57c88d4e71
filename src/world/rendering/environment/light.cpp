/*
 * Turns the stored settings of a placed light into an engine light, and decides when such a light
 * wakes or sleeps. Most property changes run Apply, which writes the whole set of values again,
 * and so does a change of the shown world. The cookie takes its own path, because its texture
 * comes through a callback: lastCookie_ prevents repeated requests, and the callback refuses a
 * texture that is no longer wanted.
 */
#include "world/rendering/environment/light.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/environment_records.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "world/materials/texture_requests.h"

namespace qv {

QVLightComponent::QVLightComponent(QVEntity& entity) : QVBaseLightComponent(entity, SchemaOf<QVLightComponent>()) {
    // Starting values for fields of the base class. Store runs no hook, so nothing is applied
    // while the component is still being built.
    LightIntensity.Store(10);
    LightColor.Store({1, 0.7647059f, 0.3411765f});
    LightShadowStrength.Store(0.1f);
    LightShadowBias.Store(0.1f);
    LightShadowNormalBias.Store(0.1f);
}

void QVLightComponent::Describe(Schema<QVLightComponent>& s) {
    using Self = QVLightComponent;
    using Old = legacy::LightComponent;
    const auto applied = [&](std::string_view name, int key, auto field, auto old) {
        return s.Field(name, Key{key}, field).Apply(&Self::Apply).Legacy(old);
    };
    s.Component("Light", LightComponentIndex);
    applied("EnableComponent", 0, &Self::EnableComponent, &Old::EnableComponent);
    applied("LightComType", 1, &Self::LightComType, &Old::LigthComType).Apply(&Self::OnLightComType);
    applied("LightRange", 2, &Self::LightRange, &Old::LigthRange).Range(0, 60);
    applied("LightIntensity", 3, &Self::LightIntensity, &Old::LightIntensity).Range(0, 100);
    applied("LightIntensityMultiplier", 4, &Self::LightIntensityMultiplier, &Old::LightIntensityMultiplier)
        .Range(0, 10);
    applied("LightSpotAngle", 5, &Self::LightSpotAngle, &Old::LigthSpotAngle).Range(1, 180);
    applied("LightColor", 6, &Self::LightColor, &Old::LigthColor).Color255();
    applied("LightColorA", 7, &Self::LightColorA, &Old::LigthColorA).Range(0, 1);
    s.Field("Cookie", Key{8}, &Self::Cookie).OnChange(&Self::OnCookie).Legacy(&Old::Cookie);
    applied("CookieSize", 9, &Self::CookieSize, &Old::CookieSize).Range(0, 100);
    applied("LightShadows", 10, &Self::LightShadows, &Old::LigthShadows);
    applied("LightShadowStrength", 11, &Self::LightShadowStrength, &Old::LigthShadowStrength).Range(0, 1);
    applied("LightShadowResolution", 12, &Self::LightShadowResolution, &Old::LigthShadowResolution);
    applied("LightShadowBias", 13, &Self::LightShadowBias, &Old::LigthShadowBias).Range(0, 2);
    applied("LightShadowNormalBias", 14, &Self::LightShadowNormalBias, &Old::LigthShadowNormalBias).Range(0, 3);
    applied("LightShadowNearPlane", 15, &Self::LightShadowNearPlane, &Old::LigthShadowNearPlane).Range(0.1, 10);
    s.Field("LightDrawHalo", Key{16}, &Self::LightDrawHalo).Always().Legacy(&Old::LigthDrawHalo);
    // Key 17 remains taken by a dropped field, so a new field needs another number.
    s.Dropped<int64_t>("GoodsID_Cookie", Key{17});
}

void QVLightComponent::Awake() {
    // The engine light has to exist first, as both Apply and OnCookie write to it.
    AddEngineLight();
    Apply();
    // The engine light is new, so whatever cookie arrived before has not reached it.
    lastCookie_.clear();
    OnCookie();
}

void QVLightComponent::Apply() {
    render::Light* light = ApplyCommon();
    if (!light) {
        return;
    }
    // This only ever switches a light off. It follows ApplyCommon so that it has the last word on
    // a light of the hidden world.
    if (CoreFunction::IsStudioOrLocalClientApp() && Owner() != QVEntityManager::CurSceneType()) {
        light->SetEnabled(false);
    }
    // The number is cast as it stands, so the stored light types and render::LightKind must keep
    // the same values.
    light->kind = static_cast<render::LightKind>(LightComType());
    light->range = LightRange();
    light->spotAngle = LightSpotAngle();
    light->shadowResolution = static_cast<int>(LightShadowResolution());
    light->shadowBias = LightShadowBias();
    light->shadowNormalBias = LightShadowNormalBias();
}

void QVLightComponent::OnLightComType() {
    if (LightComType() == qv::LightComType::Spot) {
        OnCookie();
    } else {
        // Forgetting the id lets a return to Spot ask for the same cookie again. After spot,
        // point, spot with cookie "a", OnCookie compares "a" with an empty id and sends a request.
        lastCookie_.clear();
    }
}

void QVLightComponent::OnCookie() {
    // An unset cookie leaves the light alone, while one that is set but empty takes the cookie off
    // below.
    if (CoreFunction::IsServerAppType() || !Cookie()) {
        return;
    }
    const std::string id = *Cookie();
    // Remembers the new id and compares it with the previous one in a single step. Writing "a"
    // twice asks once; "a", empty, "a" asks twice, since the empty id is remembered too.
    const bool isNew = std::exchange(lastCookie_, id) != id;
    if (!id.empty() && isNew) {
        RequestCurrentTexture(Entity(), id,
                              [this, id](const render::TexturePtr& texture) { return OnCookieLoaded(id, texture); });
    } else if (id.empty() && EngineLight()) {
        EngineLight()->cookie = nullptr;
    }
}

bool QVLightComponent::OnCookieLoaded(const std::string& id, const render::TexturePtr& texture) {
    // The cookie may have changed during the load: if "b" replaced "a", a late "a" is refused
    // here.
    if (!texture || Cookie() != id) {
        return false;
    }
    texture->name = id;
    // A texture that is not square is refused with a hint, and the engine light keeps the cookie
    // it had.
    if (texture->Width() != texture->Height()) {
        AppEventDispatcher::instance().Dispatch(AppEventID::ShowHintFromQVLightComponent);
        return false;
    }
    texture->wrap = render::TextureWrap::Clamp;
    // Without an engine light the texture is still accepted; waking clears the remembered id and
    // asks for it again.
    if (EngineLight()) {
        EngineLight()->cookie = texture;
    }
    return true;
}

void QVLight::Awake() {
    QVBasePrimitive::Awake();
    Light.Awake();
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { Light.QVEntitySceneChanged(); });
}

bool QVLight::CheckAwake(FrameWorkType, FrameWorkType) {
    const QVEntity* parent = GetParent();
    return !IsActive && parent && parent->IsActive &&
           (parent->IsKindOf(QVScenePrimitiveIndex) || parent->IsKindOf(QVParticleIndex));
}

bool QVLight::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    // A light that is in the workspace after the move sleeps if its parent changed, so that
    // CheckAwake can judge the new one. Otherwise it sleeps only when it has just left the
    // workspace.
    return IsActive && (newType == FrameWorkType::WorkSpace ? GoTree.Parent() != GoTree.OldParentId()
                                                            : oldType == FrameWorkType::WorkSpace);
}

}  // namespace qv
