/*
 * Hands a map's fog values to the renderer's shared fog. Each change hook writes its part, and the
 * two distance hooks also keep the end beyond the start by moving the other distance. On a server
 * nothing is written to the renderer and the distances are left as they are.
 */
#include "world/rendering/environment/fog_material_component.h"

#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/environment_records.h"
#include "engine/render/settings.h"
#include "world/materials/colors.h"

namespace qv {
namespace {

constexpr float kThinnestFog = 0.01f;

/// Null on the room server.
render::Fog* EngineFog() {
    return CoreFunction::IsServerAppType() ? nullptr : &render::GetEnvironment().fog;
}

}  // namespace

QVFogMaterialComponent::QVFogMaterialComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVFogMaterialComponent>()) {}

void QVFogMaterialComponent::Describe(Schema<QVFogMaterialComponent>& s) {
    using Self = QVFogMaterialComponent;
    using Old = legacy::FogMaterialComponent;
    const auto row = [&](std::string_view name, int key, auto field, auto old, auto apply) {
        return s.Field(name, Key{key}, field).Always().OnChange(apply).Legacy(old);
    };
    s.Component("FogMaterial", FogMaterialComponentIndex);
    row("EnableFog", 0, &Self::EnableFog, &Old::EnableFog, &Self::OnEnableFogComponent);
    row("FogColor", 1, &Self::FogColor, &Old::FogColor, &Self::OnFogColor).Color255();
    // The two ranges lie one thinnest fog apart, so a push stays in range: a start of 127.99 puts
    // the end at 128, and an end of 0.01 puts the start at 0.
    row("FogStartDistance", 2, &Self::FogStartDistance, &Old::FogStartDistance, &Self::OnFogStartDistance)
        .Range(0, 127.99);
    row("FogEndDistance", 3, &Self::FogEndDistance, &Old::FogEndDistance, &Self::OnFogEndDistance).Range(0.01, 128);
}

void QVFogMaterialComponent::OnEnableFogComponent() {
    if (render::Fog* fog = EngineFog()) {
        fog->enabled = EnableFog();
        if (EnableFog()) {
            OnFogColor();
            // This one call settles both distances: it pushes the end if needed and then writes
            // the pair.
            OnFogStartDistance();
        }
    }
}

void QVFogMaterialComponent::OnFogColor() const {
    if (render::Fog* fog = EngineFog()) {
        fog->color = ColorOf(FogColor());
    }
}

// The pushed value is stored without its hook: far from zero the step is lost in rounding, and the two would push each
// other for ever.
void QVFogMaterialComponent::OnFogStartDistance() {
    if (EngineFog() && FogEndDistance() <= FogStartDistance()) {
        // With the end at 50, a start of 60 moves the end to 60.01. Store leaves the value
        // unmarked, so Mark has to follow.
        FogEndDistance.Store(FogStartDistance() + kThinnestFog);
        FogEndDistance.Mark();
    }
    ApplyDistances();
}

void QVFogMaterialComponent::OnFogEndDistance() {
    if (EngineFog() && FogEndDistance() <= FogStartDistance()) {
        // The mirror case: with the start at 30, an end of 20 moves the start to 19.99.
        FogStartDistance.Store(FogEndDistance() - kThinnestFog);
        FogStartDistance.Mark();
    }
    ApplyDistances();
}

void QVFogMaterialComponent::ApplyDistances() const {
    if (render::Fog* fog = EngineFog()) {
        fog->start = FogStartDistance();
        fog->end = FogEndDistance();
    }
}

}  // namespace qv
