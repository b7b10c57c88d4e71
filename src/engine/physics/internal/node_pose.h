#pragma once

#include "engine/physics/internal/rigid.h"
#include "engine/scene/node.h"

namespace qv::physics::internal {

namespace pose_lanes {

/// Four floats worked on together. Each lane does what one axis of `Vector3` and `Quaternion` does, with the same
/// operands in the same order, so that every lane is the same to the bit.
using Lanes = float __attribute__((vector_size(16)));

inline Lanes Of(Vector3 v) {
    return Lanes{v.x, v.y, v.z, 0};
}
inline Lanes Of(Quaternion q) {
    return Lanes{q.x, q.y, q.z, q.w};
}

/// `Vector3::Cross`: lane by lane, a.y * b.z - a.z * b.y and so on.
inline Lanes Cross(Lanes a, Lanes b) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
}

/// `Quaternion::operator*(Vector3)` of `rotation` and `v`, whose lane w is zero and stays so: the axis is the
/// rotation's first three lanes, and its w meets only the zeros of lane w in the products.
inline Lanes Turn(Lanes rotation, Lanes v) {
    const Lanes twice = Cross(rotation, v) * 2.0f;
    return v + twice * __builtin_shufflevector(rotation, rotation, 3, 3, 3, 3) + Cross(rotation, twice);
}

/// `Quaternion::operator*(Quaternion)` of `a` and `b`: each of its four sums in lanes x, y, z and w, where w subtracts
/// what the others add in its second and third terms.
inline Lanes Product(Lanes a, Lanes b) {
    Lanes sum = __builtin_shufflevector(a, a, 3, 3, 3, 3) * b;
    const Lanes second = __builtin_shufflevector(a, a, 0, 1, 2, 0) * __builtin_shufflevector(b, b, 3, 3, 3, 0);
    sum = __builtin_shufflevector(sum + second, sum - second, 0, 1, 2, 7);
    const Lanes third = __builtin_shufflevector(a, a, 1, 2, 0, 1) * __builtin_shufflevector(b, b, 2, 0, 1, 1);
    sum = __builtin_shufflevector(sum + third, sum - third, 0, 1, 2, 7);
    return sum - __builtin_shufflevector(a, a, 2, 0, 1, 2) * __builtin_shufflevector(b, b, 1, 2, 0, 2);
}

}  // namespace pose_lanes

/// The pose of a point of `node`, in metres along the axes of an ancestor, or of the world if that is null.
/// It is worked out from local poses, so it stays exactly the same while the ancestor moves. Each level does
/// `point = position + rotation * Vector3::Scale(scale, point)` and `turn = rotation * turn` with its axes worked on
/// together, the same to the bit as one axis at a time: the climb was most of an animated limb's sync.
inline btTransform PoseWithin(const Node* ancestor, const Node& node, Vector3 point) {
    using namespace pose_lanes;
    Lanes at = Of(point);
    Lanes rotation = Of(Quaternion());
    for (const Node* step = &node; step != ancestor; step = step->Parent()) {
        const Lanes turn = Of(step->LocalRotation());
        at = Of(step->LocalPosition()) + Turn(turn, Of(step->LocalScale()) * at);
        rotation = Product(turn, rotation);
    }
    point = {at[0], at[1], at[2]};
    if (ancestor) {
        point = Vector3::Scale(ancestor->WorldScale(), point);
    }
    return ToBullet(Limited(point, kMaxCoordinate), Quaternion(rotation[0], rotation[1], rotation[2], rotation[3]));
}

/// True if a change to a node has only moved the whole body that the node is part of.
inline bool MovesWithBody(const Rigid* rigid, NodeChange changes, const Node& origin) {
    return changes == NodeChange::Moved && rigid && rigid->owner->GetNode().IsWithin(origin);
}

}  // namespace qv::physics::internal
