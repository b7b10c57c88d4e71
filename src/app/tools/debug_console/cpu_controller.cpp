#include "app/tools/debug_console/cpu_controller.h"

#include <fmt/format.h>

#include <chrono>

#include "core/helpers/sampler.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "scripting/host/profiler/lua_profiler.h"

namespace qv {
namespace {

constexpr double kMillisecondsPerNanosecond = 1e-6;

/// Found once: a recorder keeps its place, and the frame asks for it at its end every time.
QVSampler::Recorder& FrameRecorder() {
    static QVSampler::Recorder& recorder = QVSampler::GetSampler(QVSampler::kFrameLoopSampler);
    return recorder;
}

/// Connects the frame's two ends once something has enabled the recorder: until then a frame pays nothing for it.
void StartRecordingFrameTimes() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    // What the processor spent on the frame, so the wall clock and not the game's.
    static std::chrono::steady_clock::time_point frameStart;
    static int64_t startedInFrame = -1;
    FrameLoop::On(Phase::Input)
        .Connect([] {
            frameStart = std::chrono::steady_clock::now();
            startedInFrame = Clock::FrameCount();
        })
        .Detach();
    FrameLoop::On(Phase::EndOfFrame)
        .Connect([] {
            QVSampler::Recorder& recorder = FrameRecorder();
            // A frame in whose middle the recording began has no start to measure from.
            if (recorder.enabled && startedInFrame == Clock::FrameCount()) {
                recorder.elapsedNanoseconds =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - frameStart)
                        .count();
            }
        })
        .Detach();
}

}  // namespace

void RecordFrameTimes() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    if (FrameRecorder().enabled) StartRecordingFrameTimes();
    QVSampler::RegisterSamplerEvent(StartRecordingFrameTimes).Detach();
}

void CpuControllerItem::OnCreate() {
    Description = ui::PartAt<ui::Text>(GetNode(), "CPU");
    CostTime = ui::PartAt<ui::Text>(GetNode(), "CPUText");
}

void CpuControllerItem::OnRefresh() {
    const double elapsed = LuaProfiler::GetElapsedMS(m_id);
    if (elapsed <= 0) return;
    if (CostTime) CostTime->SetText(fmt::format("{}", elapsed));
    if (Description) Description->SetText(LuaProfiler::GetName(m_id));
}

void CpuController::OnCreate() {
    if (const Node* button = GetNode().Find("Clientbg/btncpu")) CpuTotalText = ui::PartAt<ui::Text>(*button, "CPUText");
    list_ = GetNode().Find("List");
}

void CpuController::OnEnable() {
    FrameRecorder().enabled = true;
    StartRecordingFrameTimes();
    Refresh();
}

void CpuController::Update() {
    if (Clock::FrameCount() % kREFRESH_FRAME_INTERNAL == 1) Refresh();
}

void CpuController::Refresh() {
    const QVSampler::Recorder& recorder = FrameRecorder();
    if (recorder.enabled && CpuTotalText) {
        CpuTotalText->SetText(
            fmt::format("{}", static_cast<double>(recorder.elapsedNanoseconds) * kMillisecondsPerNanosecond));
    }
    Node* list = list_.Get();
    if (!list) return;
    while (list->ChildCount() < LuaProfiler::SamplerCount()) {
        Node* row = ui::LoadUiPrefab(kItemTemplate, list);
        if (!row) break;
        if (auto* item = row->GetComponent<CpuControllerItem>()) item->SetID(list->ChildCount() - 1);
    }
    for (Node* row : list->Children()) {
        if (auto* item = row->GetComponent<CpuControllerItem>()) item->OnRefresh();
    }
}

}  // namespace qv
