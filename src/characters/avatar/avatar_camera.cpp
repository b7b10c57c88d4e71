/*
 * Answers what a camera asks of an avatar: its fixed bounds, the point to follow, which parts
 * count as its own and six points at its margin. Body size, ragdoll and seat change the answers. A
 * loose body is followed by its hips, and an avatar that is driving hands the margin points over
 * to its seat or the assembly around it.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/body_size.h"
#include "engine/ragdoll/ragdoll.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

/// Above the ragdoll's hips, in metres; and above the soles, in hip heights.
constexpr Vector3 kFollowPointOffsetOnPhys{0, 0.7f, 0};
constexpr Vector3 kFollowPointOffset{0, 0.9f, 0};
/// The lowest margin point stays clear of the ground.
constexpr float kAnkleHeight = 0.1f;

const anim::Muscle* Hips(anim::Ragdoll* ragdoll) {
    if (!ragdoll || !ragdoll->IsIntact()) return nullptr;
    const auto hips = std::ranges::find(ragdoll->Muscles(), anim::MuscleGroup::Hips, &anim::Muscle::Group);
    return hips == ragdoll->Muscles().end() ? nullptr : &*hips;
}

}  // namespace

std::optional<Bounds> QVAvatar::GetFixedBounds() const {
    Vector3 size{2 * AvatarRadius, HipHeight / 1.2f * 1.3f, 2 * AvatarRadius};
    Vector3 center = AvatarCenter;
    if (const QVBodySize* body = GetChild<QVBodySize>()) {
        const QVBodySizeComponent& factors = body->BodySize;
        // A quarter of the height follows the head, so a HeightScale of 2 with a HeadScale of 1
        // stretches the bounds by 0.75 * 2 + 0.25 * 1 = 1.75.
        const Vector3 scale{factors.WidthScale(), 0.75f * factors.HeightScale() + 0.25f * factors.HeadScale(),
                            factors.DepthScale()};
        size = Vector3::Scale(size, scale);
        center = Vector3::Scale(center, scale);
    }
    return Bounds(center, size);
}

Vector3 QVAvatar::GetCameraFollowPoint() {
    // On a subject seat the transform is followed even when the ragdoll is down. Hips gives null
    // for an absent or broken ragdoll, which falls back to the transform too.
    const bool followsRagdoll = (!IsStableModeHard() || IsRagdollDown()) && !Seating.SubjectSeat();
    if (const anim::Muscle* hips = followsRagdoll ? Hips(Humanoid.AnimAvatar()) : nullptr) {
        return hips->GetNode().Position() + kFollowPointOffsetOnPhys * HipHeightScale + Humanoid.HumanCameraOffset();
    }
    return Transform.WorldPosition() + kFollowPointOffset * (HipHeight * HipHeightScale) + Humanoid.HumanCameraOffset();
}

bool QVAvatar::IsSubjectChildPart(const QVEntity* entity) const {
    const auto* part = dynamic_cast<const QVScenePrimitive*>(entity);
    // The part's own SplitParent must be set, or else a loose part would match a seat that has no
    // assembly, as both would be null.
    if (IsDriving() && part && part->SplitParent() && part->SplitParent() == Seating.SubjectSeat()->SplitParent()) {
        return true;
    }
    return BodyPartHolder::IsSubjectChildPart(entity);
}

std::array<Vector3, 6> QVAvatar::GetSubjectAllMarginCenter() {
    if (IsDriving()) {
        QVScenePrimitive& seat = *Seating.SubjectSeat();
        return seat.SplitParent() ? seat.SplitParent()->GetSubjectAllMarginCenter() : seat.GetSubjectAllMarginCenter();
    }
    const Node* node = GetGameObject();
    if (!node) return {};
    const auto [x, y, z] = GetBounds().extents * kBOX_EXTENTS_GAP;
    std::array<Vector3, 6> points{{{0, kAnkleHeight, 0}, {0, 2 * y, 0}, {x, y, 0}, {-x, y, 0}, {0, y, z}, {0, y, -z}}};
    for (Vector3& point : points) point = node->TransformPoint(point);
    return points;
}

}  // namespace qv
