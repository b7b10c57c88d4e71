#pragma once

namespace qv {

class ScriptApi;

/// The current camera, and conversions between the screen and the world through a camera.
void BindCameras(ScriptApi& api);

}  // namespace qv
