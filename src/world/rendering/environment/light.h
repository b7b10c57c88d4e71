#pragma once

#include "core/object_model/placed/base_primitive.h"
#include "engine/render/asset.h"
#include "world/rendering/environment/base_light_component.h"

namespace qv {

/// A point or spot light.
class QVLightComponent final : public QVBaseLightComponent {
public:
    explicit QVLightComponent(QVEntity& entity);
    static void Describe(Schema<QVLightComponent>& s);

    /// Any number may be stored; 1 makes the light directional.
    Property<qv::LightComType> LightComType{this, qv::LightComType::Point};
    Property<float> LightRange{this, 2.0f};
    /// The whole cone, in degrees.
    Property<float> LightSpotAngle{this, 90.0f};

    void Awake();
    /// Where both worlds run, only the lights of the shown one shine.
    void QVEntitySceneChanged() { Apply(); }

private:
    void Apply();
    void OnLightComType();
    void OnCookie();
    /// Whether the light takes the texture, which the editor then counts.
    bool OnCookieLoaded(const std::string& id, const render::TexturePtr& texture);

    /// The id that was last asked for.
    std::string lastCookie_;
};

/// A light that hangs under a part or a particle effect.
class QVLight final : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("Light", QVLightIndex); }
    QVLightComponent Light{*this};

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
};

}  // namespace qv
