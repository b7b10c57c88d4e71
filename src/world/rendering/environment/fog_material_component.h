#pragma once

#include "core/object_model/component.h"
#include "engine/math/vector3.h"

namespace qv {

/// The linear fog of a map. Every write is marked and reaches the renderer, even before the environment wakes.
class QVFogMaterialComponent final : public QVComponent {
public:
    explicit QVFogMaterialComponent(QVEntity& entity);
    static void Describe(Schema<QVFogMaterialComponent>& s);

    Property<bool> EnableFog{this};
    Property<Vector3> FogColor{this, {0.75f, 0.75f, 0.75f}};
    /// Where the game is drawn, moving one of these past the other pushes that one along.
    Property<float> FogStartDistance{this};
    Property<float> FogEndDistance{this, 50.0f};

    /// Switches the renderer's fog and, when on, gives it these values.
    void OnEnableFogComponent();

private:
    void OnFogColor() const;
    void OnFogStartDistance();
    void OnFogEndDistance();
    void ApplyDistances() const;
};

}  // namespace qv
