#pragma once

#include "world/joints/roles.h"
#include "world/joints/wheels/wheel_collider_component.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {

/// A mesh part that carries a vehicle once it is welded into one. Its axle is its own z axis.
class QVWheel : public QVMeshPart, public WeldedWheel {
public:
    static void Describe(ClassSchema& s) { s.Class("Wheel", QVWheelIndex); }
    QVWheelColliderComponent wheelCollider{*this};

    void Awake() override;
    void Asleep() override;
    void ScaleChange() override;
    void OnWorldPositionApplied(TransformOptions options) override;

    /// Whether the wheel collider hangs in the assembly, driven, and so must be taken along when the part is moved.
    bool IsNeedChangeWheelPos() const;

    bool IsDrivenWheel() const override { return wheelCollider.IsAuto(); }
    Node* WheelColliderNode() const override;
    float SuspensionDistance() const override { return wheelCollider.SuspensionDistance(); }
    void OnWheelColliderPlaced() override { wheelCollider.OnisAuto(); }
    void StopDriving() override { wheelCollider.IsAuto.Set(false); }

private:
    /// Shows a driven wheel as it is sprung, steered and rolled.
    void Update();
};

}  // namespace qv
