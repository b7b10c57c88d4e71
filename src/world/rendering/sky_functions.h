#pragma once

#include "engine/math/color.h"

// These change the sky that is shown and no property of the map, so they are neither saved nor replicated.
namespace qv::CoreFunction {

/// Channels from 0 to 255; alpha is not used.
void SetSkyBoxColor(Color color);
void SetSkyBoxExposure(float exposure);
/// How strongly surfaces reflect the sky.
void SetIntensityMultiplier(float value);

}  // namespace qv::CoreFunction
