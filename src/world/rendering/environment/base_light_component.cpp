/*
 * Creates the engine light on an entity's node and copies the shared properties to it.
 * AddEngineLight has to run first, as ApplyCommon does nothing without a light; what differs by
 * kind is left to the caller, which gets the light back.
 */
#include "world/rendering/environment/base_light_component.h"

#include "core/object_model/placed/scene_info.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/render/light.h"
#include "world/materials/colors.h"

namespace qv {

void QVBaseLightComponent::AddEngineLight() {
    if (Node* node = Entity().As<QVSceneInfo>()->GetGameObject()) {
        engineLight_ = node->GetOrAddComponent<render::Light>();
        // Joining the masks with AND leaves only the layers that both of them allow.
        engineLight_->cullingMask = LayerDefine::NoTakeSnapShotLayerMask & LayerDefine::NoRenderToTexture1LayerMask;
    }
}

render::Light* QVBaseLightComponent::ApplyCommon() const {
    render::Light* light = CoreFunction::IsServerAppType() ? nullptr : EngineLight();
    if (light) {
        light->SetEnabled(EnableComponent());
        light->intensity = LightIntensity();
        light->bounceIntensity = LightIntensityMultiplier();
        light->color = ColorOf(LightColor(), LightColorA());
        light->cookieSize = CookieSize();
        // Converted by number, so both enums must keep the same values.
        light->shadows = static_cast<render::ShadowKind>(LightShadows());
        light->shadowStrength = LightShadowStrength();
        light->shadowNearPlane = LightShadowNearPlane();
    }
    return light;
}

}  // namespace qv
