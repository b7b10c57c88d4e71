/*
 * Makes, shows, hides and restyles the visual of a joint. On a client, linking draws it at once,
 * while a change of Visualize draws it only if the component is executable and has a visual or a
 * link. Hiding keeps the visual's node for the next showing; a tree change that leaves no valid
 * target destroys it.
 */
#include "world/joints/kinds/drawn_joint_component.h"

#include "core/object_model/entity_extension.h"
#include "core/runtime/app_service.h"
#include "world/parts/scene_primitive.h"

namespace qv {

using EntityExtension::IsValid;

void QVDrawnJointComponent::DrawJoint() {
    if (!Visualize()) {
        if (visual_) visual_->GetNode().SetActive(false);
    } else if (IsValid(ParentPart()) && IsValid(TargetPart())) {
        if (!visual_) visual_ = MakeVisual();
        visual_->GetNode().SetActive(true);
        // Catches up on property changes that Restyle() skipped while the component was not
        // executable.
        visual_->Restyle();
    }
}

void QVDrawnJointComponent::Restyle() {
    if (visual_ && Executable()) visual_->Restyle();
}

void QVDrawnJointComponent::OnLinked() {
    if (CoreFunction::IsClientAppType()) DrawJoint();
}

void QVDrawnJointComponent::OnGoTreeId() {
    QVJointComponent::OnGoTreeId();
    if (visual_ && !IsValid(TargetPart())) visual_->GetNode().DestroyImmediate();
}

void QVDrawnJointComponent::OnVisualize() {
    // A client draws a joint to another player's avatar without having an engine joint for it.
    if (CoreFunction::IsClientAppType() && Executable() && (visual_ || FindLink())) DrawJoint();
}

}  // namespace qv
