/*
 * Gives an avatar its physical body and keeps it in step with the ragdoll, stable mode, body size,
 * seat and authority. AddRigidbody makes the body, weighs it and joins it to synchronisation;
 * SetRootBoxCollider then shapes the box around the trunk. Stable mode decides whether that box or
 * the ragdoll takes the collisions, and RereshHumanoidMode turns the mode, the recorded joints and
 * the authority into ragdoll settings. It therefore runs again whenever one of these changes here.
 * The rest finds the body or colliders that stand for a bone or part, and repairs joints.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/states/player_states.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/joint_entity.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/runtime/layer_define.h"
#include "engine/ragdoll/humanoid_config.h"
#include "world/joints/body_lookup.h"
#include "world/joints/joint.h"
#include "world/joints/ownership/network_owner.h"
#include "world/parts/bodies/body_settings.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using EntityExtension::IsValid;

constexpr float kServerTouchRadius = 10;
constexpr float kClientTouchRadius = 2;
/// The root box stays just inside the chest.
constexpr float kChestDepthShare = 0.95f;

struct BodyScales {
    Vector3 box = Vector3::One();
    float head = 1;
};

/// Nothing for an avatar without a body size.
std::optional<BodyScales> ScalesOf(const QVAvatar& avatar) {
    const auto* child = avatar.GetChild<QVBodySize>();
    if (!child) return std::nullopt;
    const QVBodySizeComponent& size = child->BodySize;
    return BodyScales{{size.WidthScale(), size.HeightScale(), size.DepthScale()}, size.HeadScale()};
}

// Looks at the first collider alone: null comes back when there is none or when it is of another
// shape, even if a box follows it.
const physics::BoxCollider* FirstBox(const QVScenePrimitive* part) {
    const auto colliders = part ? part->PhysicsProperty.GetColliders() : std::vector<physics::Collider*>{};
    return colliders.empty() ? nullptr : dynamic_cast<physics::BoxCollider*>(colliders.front());
}

// True when either end of the joint is a synchronised object other than this avatar that is tied
// to a further avatar. A null end, or the avatar itself as an end, does not count.
bool LeadsToOtherAvatar(const JointEntity& joint, const QVAvatar& avatar) {
    return std::ranges::any_of(std::array{joint.ParentJoint(), joint.TargetJoint()}, [&](QVSceneInfo* end) {
        return end && end != &avatar && end->GetSyncNetComponent(true) && end->GetAvatarRelateJoint(&avatar, false);
    });
}

}  // namespace

physics::Body* QVAvatar::Rigidbody() const {
    return rigidbody_.Get();
}

physics::BoxCollider* QVAvatar::RootBoxCollider() const {
    return rootBoxCollider_.Get();
}

physics::SphereCollider* QVAvatar::AuthTouch() const {
    return authTouch_.Get();
}

void QVAvatar::AddRigidbody() {
    auto& body = GetGameObject()->GetOrAddComponent<physics::Body>();
    // The handle must be set before CalcPlayerMass, which gives up without a body.
    rigidbody_ = body;
    PhysicsHelper::InitRigidBodyPhysicsProperty(&body);
    body.SetKinematic(false);
    // A player's own client simulates the body.
    body.SetFrozen(IsServerEntity() && IsPlayerAvatar() ? physics::Freeze::All : physics::Freeze::Rotation);
    CalcPlayerMass();
    AddPlayerSyncNetComponent();
}

// Does nothing for an avatar that the server did not make, in the HTTP server app, or while no
// hook is set. Other avatars than players' still join, but without a touch sphere.
void QVAvatar::AddPlayerSyncNetComponent() {
    const auto& join = AvatarHooks::Get().joinPhysicsSync;
    if (!join || !IsCreateByServer || QVAppService::sharedInstance().IsHttpServerAppType()) return;
    if (IsPlayerAvatar() && (IsServerEntity() || IsLocalPlayer())) {
        // The reach of the avatar, which the synchronisation looks up in the broad phase in each step. Its node stays
        // inactive: as a trigger in the simulation, the sphere would pair with everything near it.
        Node& node = Node::Create("AuthTouch", GetGameObject());
        node.SetActive(false);
        node.SetLayer(LayerDefine::IgnoreCollisionLayer);
        authTouch_ =
            node.AddComponent<physics::SphereCollider>(IsServerEntity() ? kServerTouchRadius : kClientTouchRadius);
        authTouch_->SetTrigger(true);
    }
    // Comes after the sphere is made, because the hook binds AuthTouch and would find none
    // otherwise.
    join(*this);
}

void QVAvatar::AddCollisionListener() {
    // The listener already held is kept, so repeated calls do not add a second one.
    const auto& add = PartHooks::Get().addCollisionListener;
    // The body parts' contacts are the avatar's too.
    if (add && GetGameObject() && !collisionListener_) collisionListener_ = add(*GetGameObject(), true);
}

void QVAvatar::CalcPlayerMass() {
    Humanoid.SetNeedCalcMass(false);
    if (!rigidbody_) return;
    float mass = 0;
    for (QVEntity* child : GetChildren()) {
        if (const auto* part = child->As<QVScenePrimitive>()) mass += part->PhysicsProperty.Mass();
    }
    // The sum has a floor: an avatar whose parts are not there yet gets Humanoid_Rigidbody_Mass
    // instead of a mass of zero.
    rigidbody_->SetMass(std::max(mass, PhysicsConst::Humanoid_Rigidbody_Mass));
}

// Can be called again after a change of body size. It starts from rootBoxSize and the present
// scales each time, so sizes do not build up, and the collider is added only once.
void QVAvatar::SetRootBoxCollider(const Node* rootBone) {
    Node* node = GetGameObject();
    if (!rootBone || !node || !IsActive) return;
    const BodyScales scales = ScalesOf(*this).value_or(BodyScales{});
    HipHeightScale = scales.box.y;
    AvatarDepthScale = scales.box.z;
    AvatarHeadScale = scales.head;

    if (!rootBoxCollider_) {
        rootBoxCollider_ = node->AddComponent<physics::BoxCollider>();
        rootBoxCollider_->SetMaterial(kAvatarMaterial);
    }
    Vector3 size = Vector3::Scale(rootBoxSize, scales.box);
    // The real chest takes precedence over the scaled depth. Its size goes through world space
    // into the avatar's own, and abs drops the sign that a turned chest would give. A chest 1 deep
    // in avatar space makes the box 0.95 deep.
    if (const physics::BoxCollider* chest = FirstBox(GetAvatarChest())) {
        size.z = kChestDepthShare *
                 std::abs(node->InverseTransformVector(chest->GetNode().TransformVector(chest->Size())).z);
    }
    // The underside of the box rests at the root bone, which leaves the legs outside. With the
    // bone at 0.9 and a height of 1.2, the centre is at 1.5 and the box reaches from 0.9 to 2.1.
    const Vector3 center{0, node->InverseTransformPoint(rootBone->Position()).y + size.y / 2, 0};
    rootBoxCollider_->SetSize(size);
    rootBoxCollider_->SetCenter(center);
    PlayerStateManager.ScaleRate = HipHeightScale;
    PlayerStateManager.RefreshCheckRange(size, center);
}

void QVAvatar::SetFreezeRotation(bool freeze) {
    if (rigidbody_) rigidbody_->SetFrozen(freeze ? physics::Freeze::Rotation : physics::Freeze::None);
}

// Outside hard stable mode the root box stays a trigger whatever is asked, and the parts are left
// alone. In hard mode, passing false does not make every part solid: one with CanCollide off
// remains a trigger.
void QVAvatar::DisableAvatarCollide(bool isTrigger) {
    if (rootBoxCollider_) rootBoxCollider_->SetTrigger(isTrigger || !IsStableModeHard());
    if (!IsStableModeHard()) return;
    for (const BodySlot slot : {BodySlot::Head, BodySlot::Chest, BodySlot::Root}) {
        const QVScenePrimitive* part = GetBodyPart(slot);
        if (auto* box = part ? part->TryGetComponent<physics::BoxCollider>() : nullptr) {
            box->SetTrigger(isTrigger || !part->PhysicsProperty.CanCollide());
        }
    }
}

void QVAvatar::ChangeStableMode() {
    const bool hard = IsStableModeHard();
    if (rootBoxCollider_) rootBoxCollider_->SetTrigger(!hard);
    RereshHumanoidMode();
    for (const BodySlot slot : {BodySlot::Head, BodySlot::Chest, BodySlot::Root}) {
        if (QVScenePrimitive* part = FindBodyPart(slot)) {
            // The root part is the opposite of head and chest: in hard mode those two collide and
            // it does not, and in soft mode it alone does.
            part->PhysicsProperty.CanCollide.Set(slot == BodySlot::Root ? !hard : hard);
        }
    }
    AdjustPhysAnimConfig();
}

// Picks one of three settings. Soft mode may unpin where this side has authority; hard mode with a
// recorded joint and authority makes the muscles active; other hard cases turn kinematic, but not
// while control is lost, the avatar is dead or the ragdoll is down. Then nothing is changed, so
// that a fall can run its course.
void QVAvatar::RereshHumanoidMode() {
    anim::Ragdoll* ragdoll = Humanoid.AnimAvatar();
    anim::Reaction* reaction = Humanoid.ReactionAvatar();
    if (!ragdoll || !reaction || isDeath_) return;

    const PlayerActionStatus state = CurrPlayerState();
    if (!IsStableModeHard()) {
        reaction->canUnPin = reaction->canGetUp = IsOwnAuthority();
        ragdoll->SetLayer(LayerDefine::AvatarPhysAnim);
    } else if (!connectJoints_.empty() && IsOwnAuthority()) {
        reaction->normalMode = anim::NormalMode::Active;
        reaction->canUnPin = reaction->canGetUp = true;
        ragdoll->SetLayer(LayerDefine::AvatarPhysAnim);
    } else if (state != PlayerActionStatus::LostControl && state != PlayerActionStatus::Death && !IsRagdollDown()) {
        reaction->normalMode = anim::NormalMode::Kinematic;
        ragdoll->SetLayer(LayerDefine::PhysAnimIgnoreCollision);
    }
}

void QVAvatar::AdjustPhysAnimConfig() {
    anim::Ragdoll* ragdoll = Humanoid.AnimAvatar();
    anim::Reaction* reaction = Humanoid.ReactionAvatar();
    if (!ragdoll || !reaction || !IsActive || isDeath_) return;
    SetOriginalMuscleSpring(ragdoll->muscleSpring);

    const anim::HumanoidConfig& preset = Humanoid.RagdollConfig();
    float scale = 1;
    if (const std::optional<BodyScales> scales = ScalesOf(*this)) {
        // The larger of width and height counts, so 1.5 wide and 1.2 high gives 1.5. The values
        // below are scaled from the preset, not from the current ones, so that repeated calls do
        // not multiply them again.
        scale = std::max(scales->box.x, scales->box.y);
        ragdoll->muscleSpring = scale * preset.muscleSpring;
        reaction->config.knockOutDistance = scale * preset.reaction.knockOutDistance;
        reaction->config.getUpKnockOutDistanceMultiplier = scale * preset.reaction.getUpKnockOutDistanceMultiplier;
    }
    // The overrides are copied afresh because the loop multiplies them in place. In soft mode a
    // group list that ends in Arm gets twice the distance: with a scale of 1.5, three times the
    // preset.
    reaction->config.groupOverrides = preset.reaction.groupOverrides;
    for (anim::GroupOverride& entry : reaction->config.groupOverrides) {
        const bool looseArm =
            !IsStableModeHard() && !entry.groups.empty() && entry.groups.back() == anim::MuscleGroup::Arm;
        entry.knockOutDistance *= looseArm ? 2 * scale : scale;
    }
}

void QVAvatar::SetPhysAnimAvataIsVaild(bool isValid) {
    anim::Ragdoll* ragdoll = Humanoid.AnimAvatar();
    if (!ragdoll || !IsActive) return;
    const bool simulated = QVAppService::sharedInstance().PhysicsSimulationEnabled || IsClientEntity();
    // Active needs all three: a valid request, physics that runs on this side, and an avatar that
    // is not seated. Otherwise the ragdoll is kinematic.
    ragdoll->SetMode(isValid && simulated && !IsSeatState() ? anim::RagdollMode::Active : anim::RagdollMode::Kinematic);
}

void QVAvatar::SetOriginalMuscleSpring(float spring) {
    // A spring of zero or less is ignored, which keeps the last usable value.
    if (spring > 0) muscleSpring_ = spring;
}

// Expects the part's node two levels below its bone, with a slot node between them. Null means
// that no ragdoll body stands for the part.
physics::Body* QVAvatar::RagdollBodyOf(const QVScenePrimitive& part) const {
    const Node* slot = part.GetGameObject() ? part.GetGameObject()->Parent() : nullptr;
    anim::Ragdoll* ragdoll = Humanoid.AnimAvatar();
    const Node* bone = slot ? slot->Parent() : nullptr;
    if (!ragdoll || !bone || !IsValid(this) || !IsValid(&part)) return nullptr;
    // The root of the skeleton has no muscle of its own; the first muscle carries it.
    if (bone->Name() == "Bip001" && !ragdoll->Muscles().empty()) bone = ragdoll->Muscles().front().Target();
    const anim::Muscle* muscle = bone ? ragdoll->FindMuscle(*bone) : nullptr;
    return muscle ? &muscle->GetBody() : nullptr;
}

// Falls back to the avatar's main body when the ragdoll cannot serve: none present, no muscles, a
// seated avatar, a caller that wants the avatar itself, or a bone without a muscle.
physics::Body* QVAvatar::FindRelateToPhysBone(Node& bone, bool needAvatar) const {
    anim::Ragdoll* ragdoll = Humanoid.AnimAvatar();
    if (!ragdoll || needAvatar || IsSeatState() || ragdoll->Muscles().empty()) return Rigidbody();
    if (bone.Name() == "Bip001") return &ragdoll->Muscles().front().GetBody();
    // Hands and feet are too light to hold anything.
    const bool isExtremity =
        bone.Name().find("Foot") != std::string::npos || bone.Name().find("Hand") != std::string::npos;
    // A bone with "Hand" or "Foot" in its name is replaced by its parent, so the limb above it
    // bears the load.
    const anim::Muscle* muscle = ragdoll->FindMuscle(isExtremity ? *bone.Parent() : bone);
    return muscle ? &muscle->GetBody() : Rigidbody();
}

// No value means that the bone has no muscle, whereas an empty list means a muscle whose colliders
// are all gone. Callers can tell the two apart.
std::optional<std::vector<physics::Collider*>> QVAvatar::BoneColliders(const Node& bone) const {
    anim::Ragdoll* ragdoll = Humanoid.AnimAvatar();
    const anim::Muscle* muscle = ragdoll ? ragdoll->FindMuscle(bone) : nullptr;
    if (!muscle) return std::nullopt;
    std::vector<physics::Collider*> colliders;
    for (const Handle<physics::Collider>& collider : muscle->Colliders()) {
        if (collider) colliders.push_back(collider.Get());
    }
    return colliders;
}

void QVAvatar::AuthorityChange(int32_t /*authorityIndex*/) {
    // The state manager learns of the change first, then on a client the joints and the ragdoll,
    // whose settings depend on authority, and the seating last.
    PlayerStateManager.ChangeAuthority();
    if (IsClientEntity()) {
        ResetRelationJoint();
        RereshHumanoidMode();
    }
    Seating.OnAuthorityChange();
}

// Joints are kept by GUID, each once. The first one can switch a hard-mode ragdoll from kinematic
// to active, hence the refresh.
void QVAvatar::AddBodyJointRecord(QVEntity& joint) {
    if (!IsActive || !IsValid(&joint) || std::ranges::count(connectJoints_, joint.GetGuid()) > 0) return;
    connectJoints_.push_back(joint.GetGuid());
    RereshHumanoidMode();
}

void QVAvatar::RemoveBodyJointRecord(const QVEntity& joint) {
    // Refreshes only if the joint was on record; with the last one gone, the ragdoll can return to
    // kinematic.
    if (std::erase(connectJoints_, joint.GetGuid()) > 0) RereshHumanoidMode();
}

void QVAvatar::ResetRelationJoint() {
    PhysicsHelper::ResetRelationJoint(*this);
}

void QVAvatar::OnSeatShifted() {
    const int32_t seatGuid = VehicleState.SeatGuid();
    if (IsServerEntity()) {
        VehicleState.SeatGuid.Set(seatGuid);
    } else if (auto* seatState = dynamic_cast<PlayerSeatState*>(PlayerStateManager.CurrState())) {
        seatState->SeatFixedChange();
    }
    PhysicsHelper::UpdatePlayerSeatStateData(Resolve<QVEntity>(seatGuid));
}

// Concerns only the main player's avatar, and only while this side has authority over it. Joints
// marked IsJointAvatar are passed over, as are those that lead to no other avatar.
void QVAvatar::ResetOwnAvatarJoint() {
    if (GetGuid() != QVGameMainPlayerService::sharedInstance().EntityGuid || !IsValid(this) || !IsOwnAuthority())
        return;
    for (JointEntity* related : RelationJoint()) {
        auto* joint = related->As<QVJoint>();
        if (IsValid(joint) && !joint->GetJoint().IsJointAvatar && LeadsToOtherAvatar(*joint, *this)) {
            joint->ReactivateKeepingOwners();
        }
    }
}

}  // namespace qv
