/*
 * Declares the animation records of the older scene format. QV_FIELDS lists a record's stored
 * members by position, so reordering the names, or inserting one before the end, changes how
 * existing files are read. Members that two kinds of record need sit in plain structs that the
 * records inherit beside Record, and each record still has to list the inherited names that it
 * stores.
 */
#pragma once

#include "core/scene_format/enums/avatar_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

/// The clip that an animation record plays, and how fast.
struct AnimationClipFields {
    OptionalString ClipId;
    OptionalString Action;
    OptionalString LocalClipId;
    float Speed = 1;
    int64_t GoodsID_ClipId = 0;

    // Not stored.
    RuntimeObject Clip;
    OptionalString OldClipId;
    OptionalString OldLocalClipId;
    OptionalString OldAction;
};

/// How an animation weighs against others on each part of the body, and whether it loops.
struct AnimationLayerFields {
    int32_t UpperBodyPriority = 0;
    int32_t UnderBodyPriority = 0;
    int32_t LeftPriority = 0;
    int32_t RightPriority = 0;
    bool Loop = false;
    bool Play = false;

    // Not stored.
    int32_t LoopCount = 0;
    float PlayTime = 0;
    bool IsPlaying = false;
    int32_t EventLoopCount = 0;
    SharedList<bool> events;
};

struct AnimationComponent : Record, AnimationClipFields {
    QV_FIELDS(ClipId, Action, LocalClipId, Speed, GoodsID_ClipId)
};

struct AdditiveAnimationComponent : Record, AnimationLayerFields {
    QV_FIELDS(UpperBodyPriority, UnderBodyPriority, LeftPriority, RightPriority, Loop, Play)
};

// Stores the clip fields first and the layer fields after them, so UpperBodyPriority is at
// position 5 here but at 0 in AdditiveAnimationComponent. It shares only the field structs with
// the two records above and derives from neither.
struct NewAnimationComponent : Record, AnimationClipFields, AnimationLayerFields {
    QV_FIELDS(ClipId, Action, LocalClipId, Speed, GoodsID_ClipId, UpperBodyPriority, UnderBodyPriority, LeftPriority,
              RightPriority, Loop, Play)
};

struct StateComponent : Record {
    ActionState State{};
    // Starts at 0, whereas the speed of a clip starts at 1.
    float Speed = 0;
    bool ApplyRootMotion = false;
    float BlendTreeRatio = 0;

    QV_FIELDS(State, Speed, ApplyRootMotion, BlendTreeRatio)
};

struct DanceAnimationComponent : Record {
    bool AllPlay = false;
    float TotalTime = 0;

    QV_FIELDS(AllPlay, TotalTime)
};

struct FrameEmojiComponent : Record {
    OptionalString Image;
    int32_t AudioSource = 0;
    float Transparency = 0;
    float Scale = 0;
    Vector3 Offset;
    bool IsVisible = false;

    // Not stored.
    RuntimeObject UiTransform;

    QV_FIELDS(Image, AudioSource, Transparency, Scale, Offset, IsVisible)
};

}  // namespace qv::legacy
