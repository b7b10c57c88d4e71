/*
 * Offers small measurements for fitting an avatar: the axes of a vector, the scale of a node, the
 * bounds of a part and the reaction override of a muscle group. The functions keep no state
 * between calls.
 */
#include <algorithm>
#include <cmath>

#include "characters/avatar/avatar.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "engine/ragdoll/muscle.h"
#include "engine/ragdoll/ragdoll.h"
#include "engine/ragdoll/reaction.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "world/parts/scene_primitive.h"

namespace qv::AnimRetargetService {

QVHumanoidComponent* GetHumanoid(QVEntity& entity) {
    auto* avatar = entity.As<QVAvatar>();
    return avatar ? &avatar->Humanoid : nullptr;
}

// Compares magnitudes and keeps the earlier axis on a tie: (2, -1, 3) gives 1 and (1, 1, 1) gives
// 0.
int SmallestComponent(Vector3 v) {
    int axis = std::fabs(v.y) < std::fabs(v.x) ? 1 : 0;
    if (std::fabs(v.z) < std::fabs(v[axis])) axis = 2;
    return axis;
}

std::pair<int, float> CalculateDirection(Vector3 v) {
    const int axis = LargestComponent(v);
    // The component keeps its sign, so the caller can tell the two directions along the axis
    // apart.
    return {axis, v[axis]};
}

float GetScaleF(const Node& node) {
    const Vector3 scale = node.WorldScale();
    return (scale.x + scale.y + scale.z) / 3;
}

Vector3 SizeScale(const Node& node, Vector3 worldScale) {
    const Vector3 right = node.InverseTransformDirection(Vector3::Right());
    const Vector3 up = node.InverseTransformDirection(Vector3::Up());
    const Vector3 forward = node.InverseTransformDirection(Vector3::Forward());
    // For a node turned by quarter turns, each world axis falls on one local axis: (2, 3, 4) under
    // a 90 degree turn about z gives (3, 2, 4). The signs of reversed axes are dropped below.
    const Vector3 v = right * worldScale.x + up * worldScale.y + forward * worldScale.z;
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Bounds Clip(const Bounds& bounds) {
    return bounds;
}

Bounds GetBreastBounds(const Node& frame, anim::Ragdoll& ragdoll, const QVEntity& part) {
    // A primitive answers in its mesh's own space and ignores `frame`; the muscle targets are
    // measured in the space of `frame`.
    if (const auto* primitive = part.As<QVScenePrimitive>()) {
        const render::MeshPtr& mesh = primitive->MeshRender.Mesh();
        return mesh ? mesh->GetBounds() : Bounds();
    }
    Bounds bounds;
    std::deque<anim::Muscle>& muscles = ragdoll.Muscles();
    for (const size_t index : {1, 3, 7, 9}) {
        // Muscles that the ragdoll lacks are passed over: with eight of them, index 9 is skipped
        // while 1, 3 and 7 are looked up.
        const Node* target = index < muscles.size() ? muscles[index].Target() : nullptr;
        if (target) bounds.Encapsulate(frame.InverseTransformPoint(target->Position()));
    }
    return bounds;
}

int GetDynaBoneIndex(anim::MuscleGroup group, const anim::Reaction& reaction) {
    const std::vector<anim::GroupOverride>& overrides = reaction.config.groupOverrides;
    for (size_t index = 0; index < overrides.size(); ++index) {
        // The first override that lists the group wins.
        if (std::ranges::find(overrides[index].groups, group) != overrides[index].groups.end())
            return static_cast<int>(index);
    }
    return -1;
}

}  // namespace qv::AnimRetargetService
