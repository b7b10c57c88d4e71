#pragma once

#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

namespace ui {
class Text;
}  // namespace ui

/// One row of the CPU panel: the name and the last time of one of the samplers that Lua code registered.
class CpuControllerItem final : public Behaviour {
public:
    /// The sampler shown.
    int32_t ID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; }

    /// Shows the sampler's time and name, when it has measured anything; otherwise the row stays as it was.
    void OnRefresh();

    Handle<ui::Text> Description;
    Handle<ui::Text> CostTime;

private:
    void OnCreate() override;

    int32_t m_id = 0;
};

/// The CPU panel: the time of the whole last frame, and a row for each of Lua's samplers.
class CpuController final : public Behaviour {
public:
    /// The template of a row, made for each sampler under the node "List".
    static constexpr const char* kItemTemplate = "UIPrefabs/DebugCpuItem";
    /// Frames between two refreshes.
    static constexpr int64_t kREFRESH_FRAME_INTERNAL = 50;

    /// Shows the frame's time in milliseconds, when the whole frame is being recorded, and refreshes the rows.
    void Refresh();

    Handle<ui::Text> CpuTotalText;

private:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

    Handle<Node> list_;
};

/// Keeps the whole frame's recorder filled in from the first whole frame after something has enabled it. The frame
/// loop calls nothing for it before then.
void RecordFrameTimes();

}  // namespace qv
