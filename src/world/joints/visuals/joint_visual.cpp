/*
 * Redraws a joint as its ends move: LateUpdate calls Follow, which turns both anchors into world
 * points and hands them to the subclass's Stretch, or returns false when an end is gone, and then
 * the node is destroyed.
 */
#include "world/joints/visuals/joint_visual.h"

#include "core/object_model/entity_extension.h"
#include "world/joints/kinds/drawn_joint_component.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// An end that has moved less than this is not drawn again.
constexpr float kRedrawDistance = 0.01f;

const Node* NodeOf(const QVScenePrimitive* part) {
    return EntityExtension::IsValid(part) ? part->GetGameObject() : nullptr;
}

}  // namespace

JointVisual::JointVisual(const QVDrawnJointComponent& joint) : joint_(joint), owner_(&joint.Entity()) {}

void JointVisual::Restyle() {
    ApplyStyle();
    // Without this, ends that stayed still would skip Stretch and leave the old thickness or
    // length on show.
    drawn_.reset();
    Follow();
}

void JointVisual::LateUpdate() {
    if (!Follow()) GetNode().DestroyImmediate();
}

bool JointVisual::Follow() {
    // Has to come before any use of joint_, a plain reference that does not keep the joint alive.
    if (!EntityExtension::IsValid(owner_.Get())) return false;
    const Node* parent = NodeOf(joint_.ParentPart());
    const Node* target = NodeOf(joint_.TargetPart());
    if (!parent || !target) return false;

    const Vector3 start = parent->TransformPoint(joint_.Anchor());
    const Vector3 end = target->TransformPoint(joint_.ConnectedAnchor());
    // Measured from the ends last drawn, so slow drift adds up: at 0.004 a frame, the third frame
    // redraws.
    const bool isDrawn = drawn_ && Vector3::Distance(start, drawn_->first) < kRedrawDistance &&
                         Vector3::Distance(end, drawn_->second) < kRedrawDistance;
    if (!isDrawn && start.IsFinite() && end.IsFinite()) {
        drawn_ = {start, end};
        Stretch(start, end);
    }
    return true;
}

}  // namespace qv
