#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/avatar/animation/animator_component.h"
#include "characters/avatar/animation/state_component.h"
#include "characters/avatar/body_slot.h"
#include "characters/avatar/bone_node.h"
#include "characters/avatar/components/move_point_component.h"
#include "characters/avatar/components/physic_movement_component.h"
#include "characters/avatar/components/player_character_component.h"
#include "characters/avatar/components/skeleton_rotation_component.h"
#include "characters/avatar/ground_carry.h"
#include "characters/avatar/humanoid/humanoid_component.h"
#include "characters/avatar/outfit/avatar_outfit.h"
#include "characters/avatar/seating.h"
#include "characters/avatar/seating/vehicle_state_component.h"
#include "characters/avatar/states/player_state_manager.h"
#include "world/joints/roles.h"
#include "world/parts/body_part_holder.h"

namespace qv {

namespace physics {
class BoxCollider;
class SphereCollider;
}  // namespace physics

namespace anim {
class Ragdoll;
}  // namespace anim

/// The body of a character, a player's or not: one rigid body that carries a skeleton, with child parts on its bones.
/// It is awake only in the workspace. Its origin is between its soles.
class QVAvatar : public BodyPartHolder, public JointedAvatar {
public:
    static void Describe(ClassSchema& s) { s.Class("Avatar", QVAvatarIndex); }
    // Of the standard body, in metres.
    static constexpr float HipHeight = 1.2f;
    static constexpr float AvatarRadius = 0.15f;
    static constexpr Vector3 AvatarCenter{0, 0.65f, 0};
    static constexpr Vector3 rootBoxSize{0.4f, 0.6f, 0.3f};
    static constexpr float kMuscleSpring = 520;

    QVAvatar();
    ~QVAvatar() override;

    QVMovePointComponent MovePoint{*this};
    QVPhysicMovementComponent PhysicMovement{*this};
    QVPlayerStateManagerComponent PlayerStateManager{*this};
    QVStateComponent State{*this};
    QVHumanoidComponent Humanoid{*this};
    /// Plays the clips of the animation objects below it.
    QVAnimatorComponent Animator;
    QVHumanoidSkeletonRotationComponent HumanoidSkeletonRotation{*this};
    QVPlayerCharacterComponent PlayerCharacter{*this};
    QVVehicleStateComponent VehicleState{*this};

    AvatarOutfit Outfit{*this};
    AvatarSeating Seating{*this};
    AvatarGroundCarry GroundCarry{*this};

    /// From the body size, when the root box was last fitted.
    float HipHeightScale = 1;
    float AvatarHeadScale = 1;
    float AvatarDepthScale = 1;
    bool IsHumanLoaded = false;
    /// The state machine runs only while this is set.
    bool RunPlayerState = true;
    /// Asks for the bone tree to be rebuilt late in this frame.
    bool IsMarkRetarget = false;
    /// Its player's id, as scripts see it.
    std::string PlayerId;
    /// The QVTool in its hand.
    Handle<QVEntity> CurrentTool;
    /// For each panel position, the place of its dance among the avatar's dances; -1 while none fills it.
    std::array<int32_t, 8> danceAnimationSequence{-1, -1, -1, -1, -1, -1, -1, -1};
    /// Clip ids by animation name.
    std::map<std::string, std::string> danceAnimationClips;

    // Life.

    void Awake() override;
    void Asleep() override;
    /// A ragdoll that simulates follows: a fallen one as it lies, one on its feet onto the bones.
    void ApplyLocalPosition(Vector3 position, Coordinate frame) override;
    void OnRotationApplied(TransformOptions options) override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnRemove() override;
    void OnAddChild(QVEntity& child) override;
    void OnRemoveChild(QVEntity& child) override;
    void OnNameChange() override;
    /// Gives the avatar and each direct child that framework type, and lets each be forgotten as a loaded part.
    void ForceRefreshGotreeService(FrameWorkType type);
    void CopyTo(QVEntity& target) const override;
    /// Also takes the health record of older files over into the humanoid.
    bool IComponentToQVComponent(const legacy::Record& record) override;
    bool IsConnectTarget() const override { return true; }
    void SetNeedSendCollisionLuaEvent(bool enable) override;

    /// Once true it stays so: a player comes back in a new avatar.
    bool IsDeath() const override { return isDeath_; }
    void MarkDead() { isDeath_ = true; }
    /// Its health never falls below 1.
    virtual bool IsImmortal() const { return false; }

    // Who moves it.

    bool IsPlayerAvatar() const override { return PlayerCharacter.IsPlayer(); }
    /// It belongs to the player of this process.
    bool IsLocalPlayer() const;
    /// The player who simulates it, 0 for the server, or -1 while it is not synchronised.
    int32_t GetNetworkOwner() const;
    /// This process runs its state machine.
    bool IsOwnStateAuthority() const;
    /// Its own player simulates it.
    bool IsSelfOwnAuthority() const;
    /// On a client, it is the local player's; on the server, nobody's.
    bool IsOperator() const;
    bool IsSameOwnerShip(const QVSceneInfo* other) const;

    PySyncTouching* GetSyncTouching(bool) const override { return syncTouching_; }
    void SetSyncTouching(PySyncTouching* touching) override { syncTouching_ = touching; }
    PySyncNeedSyncData* GetSyncNetComponent(bool) const override { return syncNetComponent_; }
    void SetSyncNetComponent(PySyncNeedSyncData* data) override { syncNetComponent_ = data; }
    void AuthorityChange(int32_t authorityIndex) override;
    /// The trigger with which a player claims the bodies nearby; null where this process claims none for it.
    physics::SphereCollider* AuthTouch() const;

    // Its player state.

    PlayerActionStatus CurrPlayerState() const;
    bool IsSeatState() const override { return CurrPlayerState() == PlayerActionStatus::Seat; }
    bool IsDriving() const;
    /// It has fallen over or is getting up.
    bool IsLostControl() const;
    /// Whether the state may be entered; true for one that the machine does not have.
    bool GetStateEnabled(PlayerActionStatus state) const;
    void SetStateEnabled(PlayerActionStatus state, bool enabled);

    // Its rigid body and ragdoll. The pointers are null while it sleeps.

    physics::Body* Rigidbody() const;
    physics::BoxCollider* RootBoxCollider() const;
    /// Stands the root box on that bone, as large as the body size asks.
    void SetRootBoxCollider(const Node* rootBone);
    void SetFreezeRotation(bool freeze);
    /// Makes the colliders of the body triggers, or solid again.
    void DisableAvatarCollide(bool isTrigger);
    void CalcPlayerMass() override;
    void MarkNeedCalcMass() override { Humanoid.SetNeedCalcMass(true); }
    void NeedResetColloer() override { Seating.NeedResetColloer(); }

    bool IsStableModeHard() const override { return Humanoid.StableMode() == StableMode::Hard; }
    /// Set while the editor shows the avatar see-through, so that its parts keep their own fading out of it.
    bool IsTransparentByPhysics() const override { return isTransparentByPhysics_; }
    void SetTransparentByPhysics(bool value) { isTransparentByPhysics_ = value; }
    /// Chooses what collides: the root box, head and chest in the hard mode, else the root part and the ragdoll.
    void ChangeStableMode();
    /// Chooses whether the ragdoll is simulated, and whether it may fall over.
    void RereshHumanoidMode();
    /// Scales the ragdoll's strength to the body size.
    void AdjustPhysAnimConfig();
    void SetPhysAnimAvataIsVaild(bool isValid);
    /// What the ragdoll's muscle spring returns to when the avatar gets up.
    float OriginalMuscleSpring() const { return muscleSpring_; }
    /// Ignores what is not positive.
    void SetOriginalMuscleSpring(float spring);
    physics::Body* RagdollBodyOf(const QVScenePrimitive& part) const override;

    // Joints.

    /// The GUIDs of the joints, body movers and constant forces that have hold of its body.
    const std::vector<int32_t>& ConnectJoints() const { return connectJoints_; }
    void AddBodyJointRecord(QVEntity& joint) override;
    void RemoveBodyJointRecord(const QVEntity& joint) override;
    /// Links every related joint again, without handing authority over.
    void ResetRelationJoint();
    /// The same for the joints that tie the local player to another avatar.
    void ResetOwnAvatarJoint() override;
    physics::Body* MainBody() const override { return Rigidbody(); }
    bool HasRagdoll() const override { return Humanoid.AnimAvatar() != nullptr; }
    physics::Body* FindRelateToPhysBone(Node& bone, bool needAvatar) const override;
    std::optional<std::vector<physics::Collider*>> BoneColliders(const Node& bone) const override;
    /// The room server seats it again through its seat property, which replicates and saves; a client in the seat
    /// state has the state seat it again.
    void OnSeatShifted() override;
    void SitDownAgain(QVScenePrimitive& seat) override { Seating.SitDown(&seat, false); }

    // Body parts and bones.

    QVScenePrimitive* GetBodyPart(BodySlot slot) const;
    /// The first child of that name, even one that has not claimed its slot yet.
    QVScenePrimitive* GetAvatarHead() const { return FindBodyPart(BodySlot::Head); }
    QVScenePrimitive* GetAvatarChest() const { return FindBodyPart(BodySlot::Chest); }
    /// What hangs on the slot that has the point of that name, such as "HatPoint".
    QVEntity* GetBodyPartByName(const std::string& pointName);
    Node* GetSoltByName(const std::string& name) override;

    bool CheckCanActiveBodyPart(const QVScenePrimitive& part) const override;
    void AddChildBodyPart(QVScenePrimitive& part, const std::string& name) override;
    void RemoveChildBodyPart(QVScenePrimitive& part, const std::string& name) override;
    bool CarriesBodyParts() const override;
    /// Wakes the part in that slot, if one holds it.
    void DoPart(BodySlot slot);
    /// The same for every slot, in slot order.
    void DoAllPart();
    /// Wakes its parts and takes in every descendant, as its skeleton's loading does.
    void GenerateAvatar();
    /// Takes in a child that came once the skeleton had loaded. Only scene primitives are taken.
    void ExcuteChildAfterAvatarLoaded(QVEntity* child);
    /// Enters a child that is not a body part among the loaded ones, and applies its material again now that the
    /// skeleton is there. Nothing before the skeleton has loaded.
    void SetBodys(QVEntity& child);
    /// Takes in a child of any kind, unless it is one that may not be taken in again.
    void AddBodyPart(QVEntity* child);
    void OnFirstSkinnedMesh() override;

    /// The root of the retargeting tree, or null.
    BoneNode* GetBoneNode() const { return boneNode_.get(); }
    void SetBoneNode(std::unique_ptr<BoneNode> root) { boneNode_ = std::move(root); }
    /// Adds to the pose of a bone that has a part on it, in every frame from now on.
    void SetBoneAdditionalTransform(std::string_view boneName, Vector3 addPos, Vector3 addRot);

    // Tools and accessories.

    /// Those of its accessories, then those of its tool.
    std::vector<QVScenePrimitive*> WornHooks() const;

    // As the subject of a camera.

    /// A box as wide and deep as its capsule and 1.3 hip heights tall about its centre, in the proportions of its body
    /// size: what it draws moves with every pose, and what it holds is not its body.
    std::optional<Bounds> GetFixedBounds() const override;
    Vector3 GetCameraFollowPoint() override;
    bool IsSubjectChildPart(const QVEntity* entity) const override;
    std::array<Vector3, 6> GetSubjectAllMarginCenter() override;

private:
    bool isTransparentByPhysics_ = false;

    /// The ragdoll, unless the animation carries it.
    anim::Ragdoll* MovableRagdoll() const;
    void RegisterHandlers();
    void OnUpdate();
    void OnFixedUpdate();
    void OnLateUpdate();
    void EditorLateUpdate();
    void OnEditPlay();
    void RefreshEffectLogic();

    void AddRigidbody();
    void AddPlayerSyncNetComponent();
    void AddCollisionListener();
    /// The ragdoll is there, and is not pinned to the animation.
    bool IsRagdollDown() const;

    QVScenePrimitive* FindBodyPart(BodySlot slot, const QVScenePrimitive* except = nullptr) const;
    bool Accepts(BodySlot slot, const QVScenePrimitive& part) const;

    bool isDeath_ = false;
    float muscleSpring_ = kMuscleSpring;
    /// Trails the avatar in steps of a metre.
    Vector3 prePosition_;
    Handle<physics::Body> rigidbody_;
    Handle<physics::BoxCollider> rootBoxCollider_;
    Handle<physics::SphereCollider> authTouch_;
    Handle<Component> collisionListener_;
    PySyncTouching* syncTouching_ = nullptr;
    PySyncNeedSyncData* syncNetComponent_ = nullptr;
    std::vector<int32_t> connectJoints_;
    std::array<Handle<QVScenePrimitive>, kBodySlotCount> bodyParts_;
    std::map<std::string, Handle<Node>> slotPoints_;
    std::unique_ptr<BoneNode> boneNode_;
};

}  // namespace qv
