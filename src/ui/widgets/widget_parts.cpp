/*
 * Finds the parts that widgets name by GUID, decides when a control reacts, and carries a
 * reference through its part's removal and return.
 */
#include "ui/widgets/widget_parts.h"

#include "core/object_model/guid_helper.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "ui/widgets/base_ui.h"

namespace qv {

Node* PartNode(const QVEntity& widget, int32_t guid) {
    if (!GuidHelper::IsGuidValid(guid)) return nullptr;
    const auto* part = widget.Resolve<QVSceneInfo>(guid);
    return part ? part->GetGameObject() : nullptr;
}

bool ControlReacts(const QVBaseUi& widget) {
    return !QVBaseUi::IsNormalUI(&widget) || CoreFunction::IsRunPlay();
}

// Maps of the older formats stored no parts, and are left to work as they did.
bool LacksPartInPlay(int32_t guid) {
    // A map of format 3 is let off; from format 4 on a missing part counts.
    return CoreFunction::IsRunPlay() && !GuidHelper::IsGuidValid(guid) && AppConst().CurEntityVersion > 3;
}

// With a reference to 42, Removed(42) stores -1 and remembers 42. Added(42) then restores it,
// while Added(7) changes nothing.
void PartReference::Removed(Property<int32_t>& reference, int32_t descendant, int32_t none) {
    if (reference() == none || reference() != descendant) return;
    old_ = descendant;
    reference.Set(none);
}

void PartReference::Added(Property<int32_t>& reference, int32_t descendant) {
    if (old_ == -1 || old_ != descendant) return;
    reference.Set(descendant);
    old_ = -1;
}

}  // namespace qv
