/*
 * Asks SDL for the battery's percentage and turns it into a fraction.
 */
#include "engine/input/power.h"

#include "engine/base/sdl_functions.h"

namespace qv::input {

std::optional<float> BatteryLevel() {
    // Stays negative, and so counts as unknown, unless SDL writes a percentage.
    int percent = -1;
    const SDL_PowerState state = Sdl().SDL_GetPowerInfo(nullptr, &percent);
    if (state == SDL_POWERSTATE_UNKNOWN || state == SDL_POWERSTATE_NO_BATTERY || percent < 0) return std::nullopt;
    return static_cast<float>(percent) / 100.0f;
}

}  // namespace qv::input
