/*
 * Declares one record for each body part, holding the points of that part as vectors. The part is
 * told by the type of the record, not by a field, so code looks up the type it wants and then
 * reads its points. Points are stored by position in QV_FIELDS. Left and right parts list matching
 * points in the same order, but the two shoulders differ in where their point is stored.
 */
#pragma once

#include "core/scene_format/legacy/record.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

// The attachment points of each part of an avatar's body.

struct HeadComponent : Record {
    Vector3 HeadPoint;
    Vector3 HairPoint;
    Vector3 NeckPoint;
    Vector3 FacePoint;
    Vector3 GlassesPoint;
    Vector3 HatPoint;
    Vector3 EarringPoint;

    QV_FIELDS(HeadPoint, HairPoint, NeckPoint, FacePoint, GlassesPoint, HatPoint, EarringPoint)
};

struct ChestComponent : Record {
    Vector3 ChestPoint;
    Vector3 FrontChestPoint;
    Vector3 BackChestPoint;

    QV_FIELDS(ChestPoint, FrontChestPoint, BackChestPoint)
};

struct WaistComponent : Record {
    Vector3 WaistPoint;
    Vector3 BeltPoint;

    QV_FIELDS(WaistPoint, BeltPoint)
};

struct HipComponent : Record {
    Vector3 HipPoint;
    Vector3 TailPoint;

    QV_FIELDS(HipPoint, TailPoint)
};

struct LeftShoulderComponent : Record {
    Vector3 LeftShoulderPoint;

    QV_FIELDS(LeftShoulderPoint)
};

// The shoulder point is also a member of LeftShoulderComponent. Nothing here keeps the two equal,
// so a change to one does not reach the other.
struct LeftArmComponent : Record {
    Vector3 LeftArmPoint;
    Vector3 LeftShoulderPoint;

    QV_FIELDS(LeftArmPoint, LeftShoulderPoint)
};

struct LeftHandComponent : Record {
    Vector3 LeftHandPoint;
    Vector3 LeftHandlePoint;

    QV_FIELDS(LeftHandPoint, LeftHandlePoint)
};

struct LeftPalmComponent : Record {
    Vector3 LeftPalmPoint;

    QV_FIELDS(LeftPalmPoint)
};

struct LeftUpperLegComponent : Record {
    Vector3 LeftUpperLegPoint;

    QV_FIELDS(LeftUpperLegPoint)
};

struct LeftLowerLegComponent : Record {
    Vector3 LeftLowerLegPoint;

    QV_FIELDS(LeftLowerLegPoint)
};

struct LeftFootComponent : Record {
    Vector3 LeftFootPoint;

    QV_FIELDS(LeftFootPoint)
};

// The gap comes first, so the point is at position 1, while LeftShoulderComponent has its point at
// 0. Code that treats both sides alike must go through the members and not through positions.
struct RightShoulderComponent : Record {
    Vector3 RightShoulderPoint;

    QV_FIELDS(kGap, RightShoulderPoint)
};

struct RightArmComponent : Record {
    Vector3 RightArmPoint;
    Vector3 RightShoulderPoint;

    QV_FIELDS(RightArmPoint, RightShoulderPoint)
};

struct RightHandComponent : Record {
    Vector3 RightHandPoint;
    Vector3 RightHandlePoint;

    QV_FIELDS(RightHandPoint, RightHandlePoint)
};

struct RightPalmComponent : Record {
    Vector3 RightPalmPoint;

    QV_FIELDS(RightPalmPoint)
};

struct RightUpperLegComponent : Record {
    Vector3 RightUpperLegPoint;

    QV_FIELDS(RightUpperLegPoint)
};

struct RightLowerLegComponent : Record {
    Vector3 RightLowerLegPoint;

    QV_FIELDS(RightLowerLegPoint)
};

struct RightFootComponent : Record {
    Vector3 RightFootPoint;

    QV_FIELDS(RightFootPoint)
};

}  // namespace qv::legacy
