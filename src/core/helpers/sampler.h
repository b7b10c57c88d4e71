#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/signal.h"

/// Relays traffic figures and frame times to whichever display wants them. Main thread only.
namespace qv::QVSampler {

/// Takes the bytes sent and received.
using FlowListener = std::function<void(int32_t upload, int32_t download)>;

/// Each side has one listener, which a new one replaces; an empty one is ignored.
void RegisterClientFlowEvent(FlowListener listener);
void RegisterServerFlowEvent(FlowListener listener);
/// Drops the side's listener; later figures go nowhere.
void UnRegisterClientFlowEvent();
void UnRegisterServerFlowEvent();

/// Hands one frame's bytes sent and received to the side's listener, if it has one.
void SetClientSamplerData(int32_t upload, int32_t download);
void SetServerSamplerData(int32_t upload, int32_t download);

/// Holds how long one named step took in the last frame. Whoever runs the step fills it in while it is enabled.
struct Recorder {
    bool enabled = false;
    int64_t elapsedNanoseconds = 0;
};

inline constexpr std::string_view kCustomSampler = "MyCustomSampler";  ///< The display's own cost.
inline constexpr std::string_view kFrameLoopSampler = "FrameLoop";
inline constexpr std::string_view kEditorStatsSampler = "EditorStats";
inline constexpr std::string_view kLuaLateUpdateSampler = "LuaLateUpdateSystem";  ///< The scripts' late beat.

// The developer console records the frame loop while its sampler is enabled. The editor gathers no statistics of
// its own per frame, so nothing fills the editor statistics sampler, and it adds nothing to the run time.
/// A name's recorder is made on first use and stays where it is for the life of the program.
Recorder& GetSampler(std::string_view name);

/// `onOpen` is called by each OpenSampler for as long as the subscription lives.
Subscription RegisterSamplerEvent(std::function<void()> onOpen);

/// Enables the display's, the frame loop's, the editor statistics' and the late beat's recorders and tells
/// RegisterSamplerEvent's listeners.
void OpenSampler();
/// Disables and clears the display's own recorder, which closes sampling; the other recorders keep their state.
void CloseSampler();

/// Sampling is open.
bool Validity();

/// The nanoseconds of the last frame without the display's own cost; -1 while sampling is closed.
int64_t GetReadleyRunTime();

/// Marks around a step, which do nothing: a step's recorder is filled by whoever runs the step.
inline void BeginSampler() {}
inline void EndSampler() {}

}  // namespace qv::QVSampler
