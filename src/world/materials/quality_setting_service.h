#pragma once

#include <optional>
#include <string_view>

#include "core/runtime/tables/environment_rows.h"
#include "engine/scene/signal.h"

namespace qv {

/// A larger number is a lower quality.
enum class EQualityLevel : int32_t { High = 0, Medium = 1, Low = 2 };

/// The rendering quality of the process: a level, and the row of the quality table that is in force.
namespace QualitySettingService {

/// High until a level is set.
EQualityLevel QualityLevel();
/// None until a level or a row is applied.
const std::optional<config::QualitySettingConfig>& QualityConfig();

/// The row in force, for the developer's panel to edit in place; null without one. Editing applies nothing.
config::QualitySettingConfig* EditQualityConfig();

/// Applies the level's row. Without one, that is logged and the settings stay as they are.
void SetQualityLevel(EQualityLevel level);
/// Applies a row and leaves the level alone. It also switches the fog, so call it before a map is loaded.
void SetQualityByConfig(const config::QualitySettingConfig& row);

/// Raised with a row's `Resolution`, the factor by which the screen's resolution is to be lowered, as the last step of
/// applying it. The shell lowers it.
Signal<float>& ResolutionChosen();

/// The engine's quality settings of a row: preset, shadows, fog, anti-aliasing and soft particles.
void SetUnitQuality(const config::QualitySettingConfig& row);
/// The fog switch of a row.
void SetShaderSetting(const config::QualitySettingConfig& row);

/// The built-in post-processing profile of the level.
std::string_view GetPostPrecessingProfile();

}  // namespace QualitySettingService
}  // namespace qv
