#pragma once

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/joint_records.h"
#include "world/joints/joint_component.h"

// The rows that several kinds of joint share, for their source files.

namespace qv {

/// The base's rows, for a kind that has no use for anchors: scripts can set them, but they are not saved.
template <class C>
void InheritWithoutAnchors(Schema<C>& s, Key visualize) {
    s.template Inherit<QVJointComponent>();
    s.template Dropped<Vector3>("OldAnchor", Key{1});
    s.template Dropped<Vector3>("OldConnectedAnchor", Key{2});
    s.Inherited(&C::Visualize).StoredAs(visualize);
}

/// The base's rows, for a kind that keeps its anchors.
template <class C>
void InheritWithAnchors(Schema<C>& s, Key visualize, Key jointConnectAnchor) {
    using Old = legacy::JointBaseComponent;
    s.template Inherit<QVJointComponent>();
    s.Inherited(&C::Anchor).StoredAs(Key{1}).Legacy(&Old::Anchor);
    s.Inherited(&C::ConnectedAnchor).StoredAs(Key{2}).Legacy(&Old::ConnectedAnchor);
    s.Inherited(&C::Visualize).StoredAs(visualize);
    s.Inherited(&C::JointConnectAnchor).StoredAs(jointConnectAnchor);
}

/// Always reads as the distance between the anchors. Writing another value only has it sent again.
template <class C>
auto CurrentDistanceRow(Schema<C>& s) {
    return s.Field("CurrentDistance", Key{6}, &C::CurrentDistance).Getter(&C::GetAnchorsDistance);
}

}  // namespace qv
