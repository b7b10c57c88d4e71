/*
 * Turns a quality level into engine settings through a row of the quality table. Choosing a level
 * stores it, sets the graphics tier and looks up its row. Applying a row, whether found that way
 * or handed in, keeps a copy, writes shadows, fog and the rest to the engine, and then tells the
 * listeners which resolution factor to use. Level and row share one state, which the frame loop's
 * reset puts back to its defaults.
 */
#include "world/materials/quality_setting_service.h"

#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "engine/render/settings.h"
#include "engine/scene/frame_loop.h"

namespace qv::QualitySettingService {
namespace {

constexpr int64_t kRowOfHighest = 4;
constexpr int kTierOfHighest = 3;

struct State {
    EQualityLevel level = EQualityLevel::High;
    std::optional<config::QualitySettingConfig> row;
};

/// Goes back to its defaults together with the engine's settings.
State& Current() {
    static State state;
    // Static, so the first call connects the handler once and it stays connected for the life of
    // the process.
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { state = {}; });
    return state;
}

}  // namespace

EQualityLevel QualityLevel() {
    return Current().level;
}

const std::optional<config::QualitySettingConfig>& QualityConfig() {
    return Current().row;
}

config::QualitySettingConfig* EditQualityConfig() {
    auto& row = Current().row;
    return row ? &*row : nullptr;
}

void SetQualityLevel(EQualityLevel level) {
    Current().level = level;
    const auto number = static_cast<int32_t>(level);
    if (level >= EQualityLevel::High && level <= EQualityLevel::Low) {
        // High (0) gets tier 3 and Low (2) gets tier 1; a level outside the enum leaves the tier
        // alone.
        render::GetQuality().graphicsTier = kTierOfHighest - number;
    }
    // Rows follow the levels from 4 on: High reads row 4, Low row 6.
    if (const auto* row = ConfigMgr::GetByEntry<config::QualitySettingConfig>(TruncateToInt(kRowOfHighest + number))) {
        SetQualityByConfig(*row);
    } else {
        LogService::LogError("QualitySettingConfig has no row for level {0}", number);
    }
}

void SetQualityByConfig(const config::QualitySettingConfig& row) {
    Current().row = row;
    SetUnitQuality(row);
    SetShaderSetting(row);
    ResolutionChosen().Emit(row.Resolution);
}

Signal<float>& ResolutionChosen() {
    static Signal<float> chosen;
    return chosen;
}

void SetUnitQuality(const config::QualitySettingConfig& row) {
    render::Quality& quality = render::GetQuality();
    quality.preset = row.QualityLevel;
    quality.shadowResolution = row.ShadowResolution;
    // A distance below 1 switches shadows off altogether.
    quality.shadows = row.ShadowDistance >= 1;
    quality.shadowDistance = static_cast<float>(row.ShadowDistance);
    quality.shadowCascades = row.ShadowCascades;
    quality.antiAliasing = row.AntiAliasing;
    quality.softParticles = row.SoftParticle;
    render::GetEnvironment().fog.enabled = row.UseFog;
}

void SetShaderSetting(const config::QualitySettingConfig& row) {
    render::GetEnvironment().fog.enabled = row.UseFog;
}

std::string_view GetPostPrecessingProfile() {
    switch (QualityLevel()) {
        case EQualityLevel::High: return "SampleSceneProfile";
        case EQualityLevel::Medium: return "PostProcessingProfile-Medium_Low";
        default: return "PostProcessingProfile-Low";
    }
}

}  // namespace qv::QualitySettingService
