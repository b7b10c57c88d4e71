#pragma once

#include "core/object_model/placed/base_primitive.h"
#include "resources/store/asset_counters.h"
#include "world/rendering/sound/audio_source_component.h"

namespace qv {

/// A sound that a map's author places. It wakes in the client's workspace, or in a player's GameUI.
class QVAudioSource final : public QVBasePrimitive, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("AudioSource", QVAudioSourceIndex); }
    QVAudioSourceComponent AudioSource{*this};

    void LuaFunction_Play() { AudioSource.Status.Set(AudioSourceStatus::Play); }
    void LuaFunction_Pause() { AudioSource.Status.Set(AudioSourceStatus::Pause); }
    void LuaFunction_Stop() { AudioSource.Status.Set(AudioSourceStatus::Stop); }

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void PreLoad() override { AudioSource.PreLoad(); }
};

/// Lets the room server pass a client's sound commands on to the other players.
void RegisterSoundMessages();

}  // namespace qv
