/*
 * Builds the skeleton under the avatar's node and takes it down again. Awake starts the load, and
 * LoadHumanoid clones the template, adds the animator and, for players outside the lobby, the
 * ragdoll, and only then connects collider, stable mode, state and scripts, which rely on those
 * pieces. The handles do not own the nodes: body_ being empty is what tells Awake to load.
 * DestroyEngineObjects therefore empties it, and the same avatar can wake again.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/humanoid/health_panel.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "characters/avatar/humanoid/ragdoll_builder.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "engine/animation/animator.h"
#include "engine/ragdoll/humanoid_config.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "resources/store/local_resources.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/effects/spawn_halo.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// Of the template, and of the node in it that holds the bones.
const std::string kSkeletonName = "Skeleton_R13a";

constexpr Vector3 kEffectOffset{0.8f, 0, 0};
constexpr int kRagdollSolverIterations = 16;
constexpr float kCollisionResistance = 3000;
constexpr float kMinGetUpSeconds = 0.5f;

bool IsBone(const Node& node) {
    return node.Name().starts_with("Bip001");
}

/// The float parameters that the avatar's state sets. The official animation script, not the animator, mixes standing
/// and running, through animation tracks that the room passes on to the other players.
void GiveParameters(anim::Animator& animator) {
    animator.AddParameter("Forward");
    animator.AddParameter("Speed");
}

}  // namespace

anim::Animator* QVHumanoidComponent::SkeletonAnimator() const {
    return animator_.Get();
}

anim::Ragdoll* QVHumanoidComponent::AnimAvatar() const {
    return ragdoll_.Get();
}

anim::Reaction* QVHumanoidComponent::ReactionAvatar() const {
    return reaction_.Get();
}

// Every mode other than Soft and Middle gets the hard preset.
const anim::HumanoidConfig& QVHumanoidComponent::RagdollConfig() const {
    if (StableMode() == qv::StableMode::Soft) return anim::HumanoidConfig::Soft();
    return StableMode() == qv::StableMode::Middle ? anim::HumanoidConfig::Middle() : anim::HumanoidConfig::Hard();
}

void QVHumanoidComponent::Awake() {
    if (!Body() && Entity().GoTree.ServiceType() == FrameWorkType::WorkSpace) {
        // A load that has begun is not begun again; a second call in the meantime leaves before
        // the name plate too.
        if (IsLoading()) return;
        IsLoading.Store(true);
        // The difference told to scripts counts from here, so changes made before there was a body
        // are not reported later.
        OldHealth.Store(static_cast<float>(Health()));
        LoadHumanoid();
    }
    // Does not depend on the skeleton, so an active avatar outside the workspace gets a plate as
    // well. If the hook returns null, the next Awake tries again.
    if (!healthPanel_ && Entity().IsActive && !CoreFunction::IsServerAppType()) {
        healthPanel_ = AvatarHooks::Call(AvatarHooks::Get().createHealthPanel, Avatar());
    }
}

void QVHumanoidComponent::LoadHumanoid() {
    QVAvatar& avatar = Avatar();
    BoneType.Set(qv::BoneType::Skeleton_R13a);
    TemplateName.Set(kSkeletonName);
    if (!CoreFunction::IsServerAppType() && avatar.IsLocalPlayer()) {
        QVGameMainPlayerService::sharedInstance().EntityGuid = avatar.GetGuid();
    }

    const Node* skeleton = QVLocalResourceService::Skeleton_R13a();
    Node* node = avatar.GetGameObject();
    // The inner node is looked for in the template before cloning, because the same lookup in the
    // clone is dereferenced below without a check.
    if (!skeleton || !skeleton->Find(kSkeletonName) || !node) {
        LogService::LogError("Can find skeleton");
        return;
    }
    // Being a child of the avatar's node, the clone is destroyed along with it.
    Node& body = skeleton->Clone(node);
    body.SetName(kSkeletonName);
    body.SetLocalPositionAndRotation({}, {});
    body.SetLocalScale(Vector3::One());
    body.SetActive(true);
    body_ = body;

    // Two nested nodes share this name: body is the top of the clone, and bones is the node inside
    // it that carries the animator.
    Node& bones = *body.Find(kSkeletonName);
    animator_ = bones.AddComponent<anim::Animator>(IsBone);
    GiveParameters(*animator_);
    if (!AppConst().isLoginorLobby && avatar.PlayerCharacter.IsPlayer()) CreateRagdoll(*node, bones);
    IsLoading.Store(false);
    if (EffectSwitch()) AttachEffect(bones);

    avatar.SetRootBoxCollider(bones.FindDescendant("Bip001 Pelvis"));
    // Needs the ragdoll made above; run earlier, it would have nothing to apply the preset to.
    OnStableMode();
    // Must follow OnStableMode, which chooses Unmapped for Soft and Middle. A newly loaded avatar
    // thus starts out Kinematic in every mode, until the mode next changes.
    if (reaction_) reaction_->normalMode = anim::NormalMode::Kinematic;
    // Comes after the effect is attached, so that its nodes get the avatar's layer too.
    node->SetLayerRecursively(LayerDefine::AvatarLayer);
    avatar.IsHumanLoaded = true;
    QVHumanLoadedServices::Singleton().AddLoadedAvatar(avatar);
    avatar.Animator.SetAnimator(animator_.Get());
    // Needs the animator handed over just before; it brings a fresh animator to the state that the
    // avatar is already in.
    avatar.State.ApplyToAnimator();
    AnnounceLoaded();
    if (ragdoll_ && avatar.IsClientEntity()) avatar.State.State.Set(ActionState::Idle);
    // OnMaxHealth leaves the bar alone while there is no body, so a plate that already exists
    // catches up here.
    RefreshHealth();
}

void QVHumanoidComponent::CreateRagdoll(Node& avatarNode, Node& bones) {
    anim::Ragdoll& ragdoll = BuildRagdoll(avatarNode, bones);
    ragdoll.SetLimbsCollide(false);
    ragdoll.SetSolverIterations(kRagdollSolverIterations);
    ragdoll.muscleSpring = QVAvatar::kMuscleSpring;
    ragdoll.followsTranslation = true;
    ragdoll_ = ragdoll;
    Avatar().SetPhysAnimAvataIsVaild(true);

    // The reaction sits on the ragdoll's own node, so destroying that node removes both.
    auto& reaction = ragdoll.GetNode().AddComponent<anim::Reaction>(ragdoll);
    reaction.collisionResistance = kCollisionResistance;
    reaction.minGetUpDuration = kMinGetUpSeconds;
    reaction.blendToAnimationTime = 0;
    reaction_ = reaction;
}

void QVHumanoidComponent::AttachEffect(Node& bones) {
    Node* head = bones.FindDescendant("Bip001 Head");
    const Node* original = head ? QVLocalResourceService::LoadNodeTemplate("Effects/CSTX (6)") : nullptr;
    // Without a head bone or a stored effect, effect_ stays null and the load simply goes on.
    if (!original) return;
    Node& effect = original->Clone(head);
    // The stored ring only places the halo: the glow itself is a particle effect on it.
    for (auto* renderer : effect.GetComponentsInChildren<render::MeshRenderer>(Inactive::Include)) {
        // The node has to be fetched while the renderer still exists, since the next line destroys
        // it.
        Node& ring = renderer->GetNode();
        renderer->DestroyImmediate();
        AddSpawnHalo(ring);
    }
    effect.SetName("CSTX (6)(Clone)");
    effect.SetLocalPosition(kEffectOffset);
    // The effect is only prepared here and does not show yet.
    effect.SetActive(false);
    effect_ = effect;
}

void QVHumanoidComponent::AnnounceLoaded() {
    QVAvatar& avatar = Avatar();
    // Characters that are not players are not announced. For players, the server side starts the
    // character scripts, and the other sides raise the event.
    if (!avatar.PlayerCharacter.IsPlayer()) return;
    if (avatar.IsServerEntity()) AvatarHooks::Call(AvatarHooks::Get().addStarterCharacterScripts, avatar);
    if (!avatar.IsServerEntity()) {
        LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, QVEventType::Lua_Event_CharacterAdded,
                                    avatar.PlayerCharacter.PlayerGuid(), avatar.GetGuid());
    }
}

void QVHumanoidComponent::OnStableMode() {
    if (ragdoll_) {
        RagdollConfig().ApplyTo(*ragdoll_, reaction_.Get());
        // Runs after the preset is applied, so that this choice stands. For Hard, normalMode is
        // left as it is.
        if (reaction_ && StableMode() != qv::StableMode::Hard) reaction_->normalMode = anim::NormalMode::Unmapped;
    }
    // Called without a ragdoll as well, so that the avatar itself follows the mode in either case.
    Avatar().ChangeStableMode();
}

void QVHumanoidComponent::AttachHook() {
    for (QVScenePrimitive* hook : Avatar().WornHooks()) hook->Awake();
}

void QVHumanoidComponent::DestroyEngineObjects() {
    // The ragdoll and its reaction go at once, unlike the skeleton, so their handles are not
    // cleared below.
    if (ragdoll_) ragdoll_->GetNode().DestroyImmediate();
    healthPanel_.reset();
    // The skeleton may last until the end of the frame, and the avatar may wake again before that.
    body_ = nullptr;
    effect_ = nullptr;
    animator_ = nullptr;
}

}  // namespace qv
