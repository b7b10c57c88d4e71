/*
 * Changes the look of the current environment's sky: tint and exposure go to the sky material, the
 * reflection strength to the environment itself.
 */
#include "world/rendering/sky_functions.h"

#include "engine/render/material.h"
#include "engine/render/settings.h"

namespace qv::CoreFunction {
namespace {

// Without a sky, or with a sky material that lacks the property, the call does nothing.
void SetSkyProperty(std::string_view name, Vector4 value) {
    const render::MaterialPtr& sky = render::GetEnvironment().sky;
    if (sky && sky->HasProperty(name)) sky->SetVector(name, value);
}

}  // namespace

void SetSkyBoxColor(Color color) {
    SetSkyProperty("_Tint", {color.r / UINT8_MAX, color.g / UINT8_MAX, color.b / UINT8_MAX, 1});
}

void SetSkyBoxExposure(float exposure) {
    SetSkyProperty("_Exposure", {exposure, 0, 0, 0});
}

void SetIntensityMultiplier(float value) {
    render::GetEnvironment().reflectionIntensity = value;
}

}  // namespace qv::CoreFunction
