// What records do to themselves after they are read.

#include "core/scene_format/legacy/file_version.h"
#include "core/scene_format/legacy/joint_records.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/legacy/movement_records.h"
#include "core/scene_format/legacy/setting_records.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "core/scene_format/legacy/ui_widget_records.h"

namespace qv::legacy {
namespace {

/// The file version that brought each change.
enum Change { kTextureTiling = 2, kSteerRecovery = 3, kAssemblyMembers = 5, kReconnectSwitch = 7, kWheelTuning = 8 };

// True when the file is older than the change: version 7 predates kWheelTuning (8), version 8 does
// not. The version belongs to the load in progress, not to the record, so it must be set before
// the hooks below run.
bool FilePredates(Change change) {
    return EntitySerializer::VersionOfLoadingEntites() < change;
}

}  // namespace

void MaterialComponent::OnAfterDeserialize() {
    if (!FilePredates(kTextureTiling)) return;
    Tiling = Vector2::One();
    Offset = Vector2::Zero();
}

void VehicleSeatComponent::OnAfterDeserialize() {
    // Older files get a recovery as quick as their steering.
    if (FilePredates(kSteerRecovery)) SteerRecoverSensitivity = SteerSensitivity;
}

void SplitTreeComponent::OnAfterDeserialize() {
    if (!FilePredates(kAssemblyMembers)) return;
    // Empties the lists but keeps them present; a list that was nil stays nil.
    if (ChildIds) ChildIds->clear();
    if (RemoveIds) RemoveIds->clear();
}

void GameSettingComponent::OnAfterDeserialize() {
    // From version 7 on, the stored value stands, false included.
    if (FilePredates(kReconnectSwitch)) IsReconnect = true;
}

void WheelColliderComponent::OnAfterDeserialize() {
    if (!FilePredates(kWheelTuning)) return;
    // These values replace whatever was read, so a wheel from a version 7 file gets all of them
    // and one from version 8 keeps its own.
    WheelDampingRate = 10;
    ForceAppPointDistance = 0.3f;
    Damper = 100;
    Spring = 1000;
    ForwardExtremumSlip = 0.8f;
    ForwardExtremumValue = 1;
    ForwardAsymptoteSlip = 1.2f;
    ForwardAsymptoteValue = 0.8f;
    ForwardStiffness = 1;
    SidewayExtremumSlip = 0.3f;
    SidewayExtremumValue = 1;
    SidewayAsymptoteSlip = 0.4f;
    SidewayAsymptoteValue = 0.6f;
    SidewayStiffness = 1;
}

void UiToggleComponent::OnAfterDeserialize() {
    // No version test here or in the two hooks below: the GUIDs are dropped from files of any
    // version. Version is not stored, so a toggle that was read has 1 and a newly made one 0.
    TargetGraphic = Graphic = 0;
    Version = 1;
}

void UiInputFieldComponent::OnAfterDeserialize() {
    Placeholder = TextComponent = 0;
    Version = 1;
}

void UiScrollRectComponent::OnAfterDeserialize() {
    ViewportID = VerticalScrollbarID = HorizontalScrollbarID = ContentID = 0;
    Version = 1;
}

}  // namespace qv::legacy
