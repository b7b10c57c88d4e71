/*
 * Builds a physics ragdoll for an avatar from a fixed table of muscles. BuildRagdoll sets the
 * layer collisions, makes a holder node at the avatar's position and then walks the table. For
 * each bone that it finds, Span measures the way to the far end, and this one vector gives the
 * twist axis, the collider's size and the collider's place.
 */
#include "characters/avatar/humanoid/ragdoll_builder.h"

#include "core/runtime/layer_define.h"
#include "engine/physics/settings.h"
#include "engine/ragdoll/ragdoll.h"

namespace qv {
namespace {

using anim::MuscleGroup;

struct MuscleRow {
    std::string_view bone;
    /// The bone at its far end. A limb without one is as long as it is thick, and goes on from its parent.
    std::string_view tip;
    MuscleGroup group;
    float mass;
    /// Half its thickness, in metres.
    float radius;
    /// In degrees, each way.
    float twist;
    float swing;
};

// A row stands after the one whose tip it is, such as thigh, calf, foot, and muscles are added in
// this order. With every bone found, the masses add up to 21.7.
constexpr MuscleRow kMuscles[] = {
    {"Bip001 Pelvis", "Bip001 Spine1", MuscleGroup::Hips, 3, 0.11f, 0, 0},
    {"Bip001 L Thigh", "Bip001 L Calf", MuscleGroup::Leg, 2, 0.05f, 20, 70},
    {"Bip001 L Calf", "Bip001 L Foot", MuscleGroup::Leg, 1.5f, 0.05f, 10, 70},
    {"Bip001 L Foot", "Bip001 L Toe", MuscleGroup::Foot, 1, 0.04f, 10, 30},
    {"Bip001 R Thigh", "Bip001 R Calf", MuscleGroup::Leg, 2, 0.05f, 20, 70},
    {"Bip001 R Calf", "Bip001 R Foot", MuscleGroup::Leg, 1.5f, 0.05f, 10, 70},
    {"Bip001 R Foot", "Bip001 R Toe", MuscleGroup::Foot, 1, 0.04f, 10, 30},
    {"Bip001 Spine1", "Bip001 Head", MuscleGroup::Spine, 3, 0.11f, 25, 25},
    {"Bip001 Head", "Bip001 Head1", MuscleGroup::Head, 1.5f, 0.12f, 45, 35},
    {"Bip001 L UpperArm", "Bip001 L Forearm", MuscleGroup::Arm, 1, 0.04f, 45, 85},
    {"Bip001 L Forearm", "Bip001 L Hand", MuscleGroup::Arm, 1, 0.04f, 20, 80},
    {"Bip001 L Hand", {}, MuscleGroup::Hand, 0.6f, 0.04f, 20, 40},
    {"Bip001 R UpperArm", "Bip001 R Forearm", MuscleGroup::Arm, 1, 0.04f, 45, 85},
    {"Bip001 R Forearm", "Bip001 R Hand", MuscleGroup::Arm, 1, 0.04f, 20, 80},
    {"Bip001 R Hand", {}, MuscleGroup::Hand, 0.6f, 0.04f, 20, 40},
};

/// From the bone to its far end, in its own space.
Vector3 Span(const Node& bone, const MuscleRow& row) {
    // The tip is sought only below the bone. One that is named but not found ends in the same
    // fallback as an empty name.
    const Node* tip = row.tip.empty() ? nullptr : bone.FindDescendant(row.tip);
    if (tip) return bone.InverseTransformPoint(tip->Position());
    // Continues the line from the parent to this bone, so the bone must have a parent here. A hand
    // of radius 0.04 gets a span 0.08 long.
    return bone.InverseTransformDirection(bone.Position() - bone.Parent()->Position()).Normalized() * (2 * row.radius);
}

physics::Axis MainAxis(Vector3 span) {
    const float longest = std::max({std::abs(span.x), std::abs(span.y), std::abs(span.z)});
    // The exact comparison works because `longest` is a copy of one of the three values. A span of
    // (0.02, -0.4, 0.1) gives Y, and a tie goes to X before Y.
    if (longest == std::abs(span.x)) return physics::Axis::X;
    return longest == std::abs(span.y) ? physics::Axis::Y : physics::Axis::Z;
}

physics::Collider& AddCollider(anim::Muscle& muscle, const MuscleRow& row, Vector3 span) {
    if (row.group == MuscleGroup::Head) return muscle.AddCollider<physics::SphereCollider>(row.radius);
    if (row.group == MuscleGroup::Hips || row.group == MuscleGroup::Spine) {
        // Keeps a box from getting flat where the span hardly runs: with radius 0.11, a span of
        // (0.3, 0.01, 0) gives 0.3 by 0.22 by 0.22.
        const auto extent = [&](float length) { return std::max(std::abs(length), 2 * row.radius); };
        return muscle.AddCollider<physics::BoxCollider>(Vector3{extent(span.x), extent(span.y), extent(span.z)});
    }
    auto& capsule = muscle.AddCollider<physics::CapsuleCollider>(row.radius, span.Magnitude());
    capsule.SetDirection(MainAxis(span));
    return capsule;
}

/// A ragdoll stands inside its own avatar and that one's triggers, and one that is only carried along touches nothing.
void SeparateLayers() {
    using namespace LayerDefine;
    physics::SetLayersCollide(AvatarPhysAnim, AvatarLayer, false);
    physics::SetLayersCollide(AvatarPhysAnim, IgnoreCollisionLayer, false);
    for (int layer = 0; layer < physics::kLayerCount; ++layer) {
        // The loop includes the layer itself, so two ragdolls that are carried along do not touch
        // each other either.
        physics::SetLayersCollide(PhysAnimIgnoreCollision, layer, false);
    }
}

}  // namespace

anim::Ragdoll& BuildRagdoll(Node& avatarNode, Node& bones) {
    SeparateLayers();
    Node& holder = Node::Create("PhysAnim", avatarNode.GetScene());
    holder.SetPosition(avatarNode.Position());
    holder.SetLayer(LayerDefine::PhysAnimIgnoreCollision);
    auto& ragdoll = holder.AddComponent<anim::Ragdoll>(avatarNode);
    for (const MuscleRow& row : kMuscles) {
        Node* bone = bones.FindDescendant(row.bone);
        if (!bone) continue;
        const Vector3 span = Span(*bone, row);
        // The twist axis follows the span, so that a limb twists about its own length. The row of
        // a thigh gives the limits -20, 20, 70, 70, and the zeros of the pelvis leave it no play.
        anim::Muscle& muscle = ragdoll.AddMuscle(*bone, {.group = row.group,
                                                         .mass = row.mass,
                                                         .twistAxis = span.Normalized(),
                                                         .limits = {-row.twist, row.twist, row.swing, row.swing}});
        // Puts the collider midway between the joint and the far end.
        AddCollider(muscle, row, span).GetNode().SetLocalPosition(span / 2);
    }
    return ragdoll;
}

}  // namespace qv
