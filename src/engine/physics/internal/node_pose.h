#pragma once

#include "engine/physics/internal/rigid.h"
#include "engine/scene/node.h"

namespace qv::physics::internal {

/// The pose of a point of `node`, in metres along the axes of an ancestor, or of the world if that is null.
/// It is worked out from local poses, so it stays exactly the same while the ancestor moves.
inline btTransform PoseWithin(const Node* ancestor, const Node& node, Vector3 point) {
    Quaternion rotation;
    for (const Node* step = &node; step != ancestor; step = step->Parent()) {
        point = step->LocalPosition() + step->LocalRotation() * Vector3::Scale(step->LocalScale(), point);
        rotation = step->LocalRotation() * rotation;
    }
    if (ancestor) {
        point = Vector3::Scale(ancestor->WorldScale(), point);
    }
    return ToBullet(Limited(point, kMaxCoordinate), rotation);
}

/// True if a change to a node has only moved the whole body that the node is part of.
inline bool MovesWithBody(const Rigid* rigid, NodeChange changes, const Node& origin) {
    return changes == NodeChange::Moved && rigid && rigid->owner->GetNode().IsWithin(origin);
}

}  // namespace qv::physics::internal
