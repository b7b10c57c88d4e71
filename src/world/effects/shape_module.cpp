/*
 * Copies the stored emission shape of a particle effect into the engine's shape settings. Describe
 * registers the fields with their keys and limits and, except for MeshMode, the method that
 * applies them. Those methods write only while there is an engine and its shape is enabled, so
 * OnShapeModule sets the switch first and then has ApplyAll bring over what was stored meanwhile.
 * Mode, spread and arc also depend on the shape type that the engine holds.
 */
#include "world/effects/shape_module.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/particle_module_records.h"
#include "engine/effects/particle_system.h"
#include "world/effects/sub_field_entries.h"

namespace qv {
namespace {

/// The shapes that have an arc; 17 is a ring that the engine does not draw, but which keeps its arc.
bool HasArc(effects::ShapeType type) {
    // OnShapeType casts the stored type as it is, so the engine's field can carry a number such as
    // 17 and the test goes by numbers.
    const auto number = static_cast<int32_t>(type);
    return number == 0 || number == 2 || number == 4 || number == 10 || number == 17;
}

bool IsEdge(effects::ShapeType type) {
    return type == effects::ShapeType::Edge;
}

}  // namespace

QVParticleShapeModuleComponent::QVParticleShapeModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleShapeModuleComponent>()) {}

void QVParticleShapeModuleComponent::Describe(Schema<QVParticleShapeModuleComponent>& s) {
    using Self = QVParticleShapeModuleComponent;
    using Old = legacy::ParticleShapeModuleComponent;
    s.Component("ParticleShapeModule", ParticleShapeModuleComponentIndex);
    s.Field("ShapeModule", Key{0}, &Self::ShapeModule).Always().Apply(&Self::OnShapeModule).Legacy(&Old::ShapeModule);
    s.Field("ShapeType", Key{1}, &Self::ShapeType).Apply(&Self::OnShapeType).Legacy(&Old::ShapeType);
    s.Field("ShapeRadius", Key{2}, &Self::ShapeRadius)
        .Min(0.0001)
        .Apply(&Self::OnShapeRadius)
        .Legacy(&Old::ShapeRadius);
    s.Field("RadiusThickness", Key{3}, &Self::RadiusThickness)
        .Range(0, 1)
        .Apply(&Self::OnRadiusThickness)
        .Legacy(&Old::RadiusThickness);
    s.Field("Arc", Key{4}, &Self::Arc).Range(0, 360).Apply(&Self::OnArc).Legacy(&Old::Arc);
    s.Field("Mode", Key{5}, &Self::Mode).Apply(&Self::OnMode).Legacy(&Old::Mode);
    s.Field("Spread", Key{6}, &Self::Spread).Range(0, 1).Apply(&Self::OnSpread).Legacy(&Old::Spread);
    s.Field("Angle", Key{7}, &Self::Angle).Range(0, 90).Apply(&Self::OnAngle).Legacy(&Old::Angle);
    // Unbounded on purpose: a range would clamp a mirrored or flattened shape scale.
    s.Field("Scale", Key{10}, &Self::Scale).Apply(&Self::OnScale).Legacy(&Old::Scale);
    s.Field("MeshMode", Key{11}, &Self::MeshMode).Legacy(&Old::MeshMode);

    // Key 0 puts Enable at script index (0 + 1) x 1000 + 0 = 1000 and Expand at 1001.
    SubFieldEntries::Add(s, "ShapeModule", 0, &Self::ShapeModule);
}

void QVParticleShapeModuleComponent::Awake() {
    // Applying the switch is enough, as it goes on to apply every other setting.
    OnShapeModule();
}

void QVParticleShapeModuleComponent::OnShapeModule() {
    if (!Engine()) return;
    // Must come before ApplyAll, whose methods test this flag; the other way round, switching on
    // would copy nothing. When it is off, ApplyAll changes nothing.
    Engine()->shape.enabled = ShapeModule().Enable;
    ApplyAll();
}

void QVParticleShapeModuleComponent::ApplyAll() {
    // First, because OnMode, OnSpread and OnArc choose their target by the engine's type and would
    // otherwise go by the previous shape.
    OnShapeType();
    OnAngle();
    OnRadiusThickness();
    OnScale();
    OnShapeRadius();
    OnMode();
    OnSpread();
    OnArc();
}

void QVParticleShapeModuleComponent::OnShapeType() {
    if (Engine() && Engine()->shape.enabled) Engine()->shape.type = static_cast<effects::ShapeType>(ShapeType());
}

void QVParticleShapeModuleComponent::OnShapeRadius() {
    if (Engine() && Engine()->shape.enabled) Engine()->shape.radius = ShapeRadius();
}

void QVParticleShapeModuleComponent::OnRadiusThickness() {
    if (Engine() && Engine()->shape.enabled) Engine()->shape.radiusThickness = RadiusThickness();
}

void QVParticleShapeModuleComponent::OnArc() {
    // For a shape without an arc the value waits in the property and the engine's arc stays as it
    // was.
    if (Engine() && Engine()->shape.enabled && HasArc(Engine()->shape.type)) {
        Engine()->shape.arc = static_cast<float>(Arc());
    }
}

void QVParticleShapeModuleComponent::OnMode() {
    if (!Engine() || !Engine()->shape.enabled) return;
    effects::ShapeModule& shape = Engine()->shape;
    const auto mode = static_cast<effects::SpawnMode>(Mode());
    // An edge has no arc, so its mode goes to the radius. A shape that is neither an edge nor has
    // an arc leaves both engine modes alone.
    if (IsEdge(shape.type)) {
        shape.radiusMode = mode;
    } else if (HasArc(shape.type)) {
        shape.arcMode = mode;
    }
}

void QVParticleShapeModuleComponent::OnSpread() {
    if (!Engine() || !Engine()->shape.enabled) return;
    effects::ShapeModule& shape = Engine()->shape;
    // Split as in OnMode: a spread of 0.25 lands in radiusSpread for an edge and in arcSpread for
    // a shape with an arc.
    if (IsEdge(shape.type)) {
        shape.radiusSpread = Spread();
    } else if (HasArc(shape.type)) {
        shape.arcSpread = Spread();
    }
}

void QVParticleShapeModuleComponent::OnAngle() {
    if (Engine() && Engine()->shape.enabled) Engine()->shape.angle = Angle();
}

void QVParticleShapeModuleComponent::OnScale() {
    if (Engine() && Engine()->shape.enabled) Engine()->shape.scale = Scale();
}

}  // namespace qv
