#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/object_model/component.h"
#include "core/scene_format/enums/avatar_enums.h"
#include "engine/scene/node.h"

namespace qv {

namespace anim {
class Animator;
struct HumanoidConfig;
class Ragdoll;
class Reaction;
}  // namespace anim

class HealthPanel;
class QVAvatar;

/// What makes an avatar a character: how it moves, its health and death, its name plate, its skeleton and its ragdoll.
class QVHumanoidComponent : public QVComponent {
public:
    explicit QVHumanoidComponent(QVAvatar& avatar);
    ~QVHumanoidComponent() override;
    static void Describe(Schema<QVHumanoidComponent>& s);

    // Moving. Speeds are in m/s.

    Property<float> MoveSpeed{this, 4.0f};
    Property<float> JumpSpeed{this, 14.0f};
    /// The share of MoveSpeed at which ladders are climbed.
    Property<float> ClimbRate{this, 0.7f};
    /// The steepest ground that can be walked on, in degrees.
    Property<float> MaxAngleSlope{this, 45.0f};
    /// The highest step that is taken without jumping.
    Property<float> StepUpHigh{this, 0.4f};
    /// How many times the world's gravity pulls while in the air.
    Property<float> GravityMultiplier{this, 5.0f};
    Property<qv::StableMode> StableMode{this};
    Property<bool> IsLostControlState{this};
    Property<qv::LostControlMode> LostControlMode{this};
    Property<bool> IsCollisionCallBack{this};
    Property<Vector3> HumanCameraOffset{this};

    // Living and dying.

    Property<int32_t> Health{this, 200};
    Property<int32_t> MaxHealth{this, 200};
    /// What scripts were last told.
    Property<float> OldHealth{this, 200.0f};
    Property<DeadShowMode> DeadMode{this};
    /// Seconds from a player's death to the next avatar.
    Property<float> ResurrectionTime{this, 3.0f};
    /// Seconds for which the spawn effect still shows, if EffectSwitch was on when the skeleton loaded.
    Property<float> ForceFiledDuration{this, 0.5f};
    Property<bool> EffectSwitch{this, true};

    // The name plate.

    Property<bool> NameEnable{this};
    /// Follows the entity's name. ShowName, unless it is empty, is shown in its place.
    Property<std::string> DisplayName{this, "Avatar"};
    Property<std::string> ShowName{this};
    /// The plate is hidden from a camera that is farther away; 0 for never.
    Property<float> DisplayDistance{this, 15.0f};
    Property<HealthDisplayMode> HealthDisplayType{this};

    // The skeleton. Loading always chooses Skeleton_R13a.

    Property<qv::BoneType> BoneType{this, qv::BoneType::Skeleton_R13e};
    Property<std::string> TemplateName{this};
    Property<bool> IsLoading{this};

    // Only scripts give these a meaning.

    Property<float> CarVelocity{this, 3000.0f};
    Property<ExternalRalation> ExternalRalationType{this};
    Property<bool> IsAutoRotate{this, true};
    Property<NameOcclusionMode> NameOcclusion{this};
    Property<Vector3> DisplayNameColor{this, Vector3::One()};

    // Neither saved nor replicated.

    Vector3 Destination = Vector3::One() * kInfinity;
    /// Clones share the list.
    std::shared_ptr<std::vector<int32_t>> IgnoreTouched;
    /// The soles' own friction, and how much it counts against the ground's.
    float friction = 0.5f;
    float frictionWeight = 1;
    /// A second pair, which a clone takes as its own friction pair.
    float Friction = 0.5f;
    float FrictionWeight = 1;
    /// Whether the avatar's mass must be summed from its parts again.
    bool NeedCalcMass() const { return needCalcMass_; }
    /// Sums the mass at once for an avatar in the workspace; that clears the flag again.
    void SetNeedCalcMass(bool need);
    /// Stores without marking, so that the value is not sent on.
    NameOcclusionMode NameOcclusion1() const { return NameOcclusion(); }
    void SetNameOcclusion1(NameOcclusionMode mode) { NameOcclusion.Store(mode); }

    /// The top of the skeleton; null until it is loaded, and while the avatar sleeps.
    Node* Body() const { return body_.Get(); }
    /// What poses the bones.
    anim::Animator* SkeletonAnimator() const;
    /// Only players' avatars have these two, and not in the lobby.
    anim::Ragdoll* AnimAvatar() const;
    anim::Reaction* ReactionAvatar() const;
    /// The preset for the present StableMode.
    const anim::HumanoidConfig& RagdollConfig() const;
    /// The spawn effect on the head, or null.
    Node* Effect() const { return effect_.Get(); }
    HealthPanel* GetHealthPanel() const { return healthPanel_.get(); }

    /// Loads the skeleton and makes the name plate.
    void Awake();
    /// Destroys the skeleton's ragdoll and the name plate. The skeleton itself goes with the avatar's node.
    void DestroyEngineObjects();
    /// Tells scripts how the health has changed, and kills the avatar if none is left.
    void OnHealth();
    void RefreshHealth();
    /// Hangs what the avatar wears and holds on its body points again.
    void AttachHook();

    void Clone(QVComponent& target) const override;

    /// Makes a scene primitive named as the root part is in the player's language fully opaque.
    static void HideCoreCube(QVEntity* entity);
    /// The avatar is in the seat state.
    static bool IsDrive(const QVAvatar* avatar);

private:
    QVAvatar& Avatar() const;

    void LoadHumanoid();
    void CreateRagdoll(Node& avatarNode, Node& bones);
    void AttachEffect(Node& bones);
    void AnnounceLoaded();
    void OnStableMode();
    void OnStepUpHigh();

    void SetHealth(int32_t health);
    void OnMaxHealth();
    void Die();
    void AnnouncePlayerDeath();
    void HumanoidDie();
    void HumanoidDieHandleHook();

    Handle<Node> body_;
    Handle<Node> effect_;
    Handle<anim::Animator> animator_;
    Handle<anim::Ragdoll> ragdoll_;
    Handle<anim::Reaction> reaction_;
    std::unique_ptr<HealthPanel> healthPanel_;
    bool needCalcMass_ = true;
};

}  // namespace qv
