/*
 * Declares the records that describe an avatar: health, movement, skeleton, body colours and
 * sizes, face and clothes. Each keeps its data in public members and names the stored ones in
 * QV_FIELDS, by position. Members left out of that list live only in memory, so reading a file
 * does not fill them. A record with an empty list and no members says all it has to say by being
 * present on an entity.
 */
#pragma once

#include <cmath>

#include "core/scene_format/enums/avatar_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

struct HumanoidComponent : Record {
    float DisplayDistance = 0;
    OptionalString DisplayName;
    HealthDisplayMode HealthDisplayType{};
    float Health = 0;
    float MaxHealth = 0;
    NameOcclusionMode NameOcclusion{};
    OptionalString TemplateName;
    bool NameEnable = false;
    float MoveSpeed = 4;
    float JumpSpeed = 12;
    float ClimbRate = 0.7f;
    float MaxAngleSlope = 45;
    float CarVelocity = 3000;
    ExternalRalation ExternalRalationType{};
    Vector3 DisplayNameColor = Vector3::One();
    Vector3 HumanCameraOffset;
    float ForceFiledDuration = 0;
    float StepUpHigh = 0.4f;
    DeadShowMode DeadMode{};
    float GravityMultiplier = 3.8f;
    // The type needs its namespace here because the member has the same name and hides the type
    // inside this struct.
    qv::BoneType BoneType = qv::BoneType::Skeleton_R13e;
    bool IsAutoRotate = true;
    float ResurrectionTime = 2;
    bool EffectSwitch = false;
    int32_t humanoidVersion = 0;
    float oldHealth = 0;
    bool IsLostControlState = false;
    qv::LostControlMode LostControlMode{};
    bool IsCollisionCallBack = false;
    qv::StableMode StableMode{};

    // Not stored.
    bool NeedCalcMass = false;
    bool IsLoading = false;
    bool BreakPathFind = false;
    float friction = 0.5f;
    float frictionWeight = 1;
    // Infinity on all three axes cannot be mistaken for a finite destination. Test for it before
    // computing a distance: infinity minus infinity is NaN, for which both < and > are false.
    Vector3 Destination{INFINITY, INFINITY, INFINITY};
    // The initializer runs for each new record, so a list is there before the first entry is
    // added.
    SharedList<int32_t> IgnoreTouched = NewList<int32_t>();
    int32_t FollowTarget = -1;
    RuntimeObject Body;
    RuntimeObject reactionAvatar;
    RuntimeObject animAvatar;

    // kGap takes up a position that no member uses. The first is position 18, which puts DeadMode
    // at 19; the second is position 30, which puts StableMode at 31. Dropping either would shift
    // every later field by one.
    QV_FIELDS(DisplayDistance, DisplayName, HealthDisplayType, Health, MaxHealth, NameOcclusion, TemplateName,
              NameEnable, MoveSpeed, JumpSpeed, ClimbRate, MaxAngleSlope, CarVelocity, ExternalRalationType,
              DisplayNameColor, HumanCameraOffset, ForceFiledDuration, StepUpHigh, kGap, DeadMode, GravityMultiplier,
              BoneType, IsAutoRotate, ResurrectionTime, EffectSwitch, humanoidVersion, oldHealth, IsLostControlState,
              LostControlMode, IsCollisionCallBack, kGap, StableMode)
};

struct HumanoidSkeletonRotationComponent : Record {
    float Angle = 0;
    // Starts as a present string, whereas the other names in these records start absent.
    OptionalString SkeletonName = "";

    // Not stored.
    float AppendAngle = 0;
    RuntimeObject Skeleton;

    QV_FIELDS(Angle, SkeletonName)
};

struct Motor6DComponent : Record {
    OptionalString Name;
    OptionalString ClassName;
    // The parent and both parts are plain numbers, so this record neither owns nor keeps alive
    // what they refer to.
    int32_t Parent = 0;
    int32_t Part0 = 0;
    int32_t Part1 = 0;

    QV_FIELDS(Name, ClassName, Parent, Part0, Part1)
};

struct BodyColorsComponent : Record {
    Vector3 ChestColor;
    Vector3 HeadColor;
    Vector3 LeftArmColor;
    Vector3 LeftFootColor;
    Vector3 LeftHandColor;
    Vector3 LeftLowerLegColor;
    Vector3 LeftUpperLegColor;
    Vector3 RightArmColor;
    Vector3 RightFootColor;
    Vector3 RightHandColor;
    Vector3 RightLowerLegColor;
    Vector3 RightUpperLegColor;
    Vector3 WaistColor;
    Vector3 HipColor;
    Vector3 LeftPalmColor;
    Vector3 RightPalmColor;

    // The hip and the palms come last, at positions 13 to 15, instead of beside the parts they
    // belong to. Keep them there: grouping them by side would move colours that files already
    // hold.
    QV_FIELDS(ChestColor, HeadColor, LeftArmColor, LeftFootColor, LeftHandColor, LeftLowerLegColor, LeftUpperLegColor,
              RightArmColor, RightFootColor, RightHandColor, RightLowerLegColor, RightUpperLegColor, WaistColor,
              HipColor, LeftPalmColor, RightPalmColor)
};

struct BodySizeComponent : Record {
    float Arm = 1;
    float Leg = 1;
    float Chest = 1;
    float Fat = 1;
    float Body = 1;

    // Not stored.
    float oldArm = 1;
    float oldBody = 1;
    float oldChest = 1;
    float oldFat = 1;
    float oldLeg = 1;

    float OldArm() const { return oldArm; }
    void SetOldArm(float value) { oldArm = value; }
    float OldBody() const { return oldBody; }
    void SetOldBody(float value) { oldBody = value; }
    float OldChest() const { return oldChest; }
    void SetOldChest(float value) { oldChest = value; }
    float OldFat() const { return oldFat; }
    void SetOldFat(float value) { oldFat = value; }
    float OldLeg() const { return oldLeg; }
    void SetOldLeg(float value) { oldLeg = value; }

    QV_FIELDS(Arm, Leg, Chest, Fat, Body)
};

struct FaceComponent : Record {
    OptionalString TextureId;
    int64_t GoodsID_TextureId = 0;

    // Not stored.
    RuntimeObject Texture;

    QV_FIELDS(TextureId, GoodsID_TextureId)
};

struct ShirtComponent : Record {
    OptionalString TextureId;
    int64_t GoodsID_TextureId = 0;
    // One byte, so it holds 0 to 255; a larger number assigned to it wraps.
    uint8_t Weight = 0;

    QV_FIELDS(TextureId, GoodsID_TextureId, Weight)
};

struct PantsComponent : Record {
    OptionalString TextureId;
    int64_t GoodsID_TextureId = 0;
    uint8_t Weight = 0;

    QV_FIELDS(TextureId, GoodsID_TextureId, Weight)
};

struct ShoesComponent : Record {
    OptionalString TextureId;
    int64_t GoodsID_TextureId = 0;
    uint8_t Weight = 0;

    QV_FIELDS(TextureId, GoodsID_TextureId, Weight)
};

struct SpecialsuitComponent : Record {
    QV_FIELDS()
};

struct AccessaryComponent : Record {
    QV_FIELDS()
};

struct AttachmentComponent : Record {
    QV_FIELDS()
};

struct ObsoleteAttachmentComponent : Record {
    Vector3 Position;
    // All zeros is not the identity rotation, whose w is 1, and it cannot be normalized. Set a
    // real rotation before turning anything by it.
    Quaternion Rotation{0, 0, 0, 0};
    OptionalString Name;

    // Not stored.
    RuntimeObject parent;

    QV_FIELDS(Position, Rotation, Name)
};

// Has a member but stores nothing, so the pool has to be filled after each load.
struct CommonColorPoolComponent : Record {
    // Not stored.
    SharedList<Color> ColorPool;

    QV_FIELDS()
};

}  // namespace qv::legacy
