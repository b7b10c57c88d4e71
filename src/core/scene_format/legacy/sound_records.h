/*
 * Declares the two sound records, a played clip and a spoken text, over one set of shared fields.
 * SoundFields is no record itself and has no field list, so each record names the shared fields in
 * its own. A field added to SoundFields is not stored until it is also added to those lists.
 */
#pragma once

#include "core/scene_format/enums/environment_enums.h"
#include "core/scene_format/legacy/record.h"

namespace qv::legacy {

/// What the sound records share.
struct SoundFields {
    bool Mute = false;
    bool IsLoop = false;
    bool PlayOnAwake = false;
    float Volume = 0;
    float PanStereo = 0;
    float SpatialBlend = 0;
    float ReverbZoneMix = 0;
    int32_t Priority = 0;
    float DopplerLevel = 0;
    float Spread = 0;
    SoundRolloff RolloffMode{};
    float MinDistance = 0;
    float MaxDistance = 0;
    // Unsigned, unlike Priority, so it has no room for a negative delay.
    uint64_t DelayTime = 0;
    OptionalString AudioClip;
    int64_t GoodsID_AudioClip = 0;
    AudioSourceStatus Status{};

    // Not stored.
    OptionalString LastAudioClip;
    bool IsFirstRun = false;
    AudioSourceStatus LastStatus{};
    RuntimeObject Source;
    float PlayTime = 0;
    float sliderValue = 0;
};

struct AudioSourceComponent : Record, SoundFields {
    QV_FIELDS(Mute, IsLoop, PlayOnAwake, Volume, PanStereo, SpatialBlend, ReverbZoneMix, Priority, DopplerLevel, Spread,
              RolloffMode, MinDistance, MaxDistance, DelayTime, AudioClip, GoodsID_AudioClip, Status)
};

/// A spoken text.
struct TextAudioComponent : Record, SoundFields {
    OptionalString Content;
    VoiceConvertType VoiceType{};
    int32_t Speed = 0;
    int32_t Pitch = 0;
    int32_t PlayType = 0;

    // Positions 0 to 16 match AudioSourceComponent. The two gaps take 17 and 18, which puts
    // Content at 19 and PlayType at 23.
    QV_FIELDS(Mute, IsLoop, PlayOnAwake, Volume, PanStereo, SpatialBlend, ReverbZoneMix, Priority, DopplerLevel, Spread,
              RolloffMode, MinDistance, MaxDistance, DelayTime, AudioClip, GoodsID_AudioClip, Status, kGap, kGap,
              Content, VoiceType, Speed, Pitch, PlayType)
};

}  // namespace qv::legacy
