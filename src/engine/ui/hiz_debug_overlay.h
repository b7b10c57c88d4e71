#pragma once

namespace qv::render {
class GPUDrivenHiZGenerator;
}

namespace qv::ui {

/// Puts a screen canvas above every other, with the generator's debug texture at the bottom left in the camera's
/// pixel size. Made once per generator; the generator destroys it when its switch goes off.
void ShowHiZDebugOverlay(render::GPUDrivenHiZGenerator& generator);

}  // namespace qv::ui
