#pragma once

#include <optional>
#include <string>

#include "core/object_model/component.h"
#include "core/scene_format/enums/environment_enums.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"

namespace qv {

namespace render {
class Light;
}

/// What a light and the sun have in common. Each kind gives these rows its own keys and defaults.
class QVBaseLightComponent : public QVComponent {
public:
    Property<bool> EnableComponent{this, true};
    Property<float> LightIntensity{this, 1.0f};
    /// Scales the light that surfaces pass on.
    Property<float> LightIntensityMultiplier{this, 1.0f};
    Property<Vector3> LightColor{this, Vector3::One()};
    Property<float> LightColorA{this, 1.0f};
    /// The asset id of a square picture that the light shines through.
    Property<std::optional<std::string>> Cookie{this};
    Property<float> CookieSize{this, 1.0f};
    Property<ShadowKind> LightShadows{this};
    Property<float> LightShadowStrength{this};
    Property<ShadowDetail> LightShadowResolution{this};
    Property<float> LightShadowBias{this};
    Property<float> LightShadowNormalBias{this};
    Property<float> LightShadowNearPlane{this, 0.1f};
    /// Stored, but nothing is drawn.
    Property<bool> LightDrawHalo{this};

    /// Null while the entity sleeps.
    render::Light* EngineLight() const { return engineLight_.Get(); }

protected:
    using QVComponent::QVComponent;

    /// Puts an engine light on the entity's node. It lights everything but snapshots and viewports.
    void AddEngineLight();
    /// Hands the engine light what both kinds treat alike, and returns it. Null without one, and on the room server.
    render::Light* ApplyCommon() const;

private:
    Handle<render::Light> engineLight_;
};

}  // namespace qv
