#pragma once

#include "core/scene_format/records/effect_values.h"
#include "engine/math/vector3.h"
#include "world/effects/particle_module_component.h"

namespace qv {

/// Where particles are born and which way they leave.
class QVParticleShapeModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleShapeModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleShapeModuleComponent>& s);

    Property<ParticleModuleProperty> ShapeModule{this, {true, true}};
    Property<ParticleShapeType> ShapeType{this, ParticleShapeType::Cone};
    Property<float> ShapeRadius{this, 1.0f};
    /// The share of the radius, from the rim inwards, that emits.
    Property<float> RadiusThickness{this, 1.0f};
    /// Degrees.
    Property<int32_t> Arc{this, 360};
    /// How a place on the arc, or along an edge, is chosen.
    Property<ParticleSpawnMode> Mode{this};
    Property<float> Spread{this};
    /// Degrees from a cone's axis to its side.
    Property<float> Angle{this, 25.0f};
    Property<Vector3> Scale{this, Vector3::One()};
    /// Kept; the engine emits from no meshes.
    Property<ParticleShapeMultiModeValue> MeshMode{this};

    void Awake();

private:
    void OnShapeModule();
    void OnShapeType();
    void OnShapeRadius();
    void OnRadiusThickness();
    void OnArc();
    void OnMode();
    void OnSpread();
    void OnAngle();
    void OnScale();
    void ApplyAll();
};

}  // namespace qv
