#pragma once

#include "world/rendering/environment/base_light_component.h"

namespace qv {

/// The sun of a map. It places and turns the environment's node, and owns the renderer's shadow settings. Its cookie is
/// stored but never shown.
class QVDirectionalLightComponent final : public QVBaseLightComponent {
public:
    explicit QVDirectionalLightComponent(QVEntity& entity);
    static void Describe(Schema<QVDirectionalLightComponent>& s);

    Property<Vector3> Position{this};
    /// Euler angles in degrees.
    Property<Vector3> Direction{this, {60, 160, 0}};

    void Awake();
    /// Takes the renderer's shared settings back when this world is shown again.
    void OnReset();

private:
    void ApplyShadowMapSize() const;
    void ApplyShadowBias() const;
    void ApplyPlace() const;
};

}  // namespace qv
