#pragma once

namespace qv {

class ScriptApi;

/// Playing, pausing and stopping sounds, and their events.
void BindSounds(ScriptApi& api);
/// `QVTween`, `QVTweenService`, and `Tween` on every object.
void BindTweens(ScriptApi& api);
/// The looks of parts, by the numbers of the material table.
void BindMaterials(ScriptApi& api);
/// Preloading assets, their counts, and the local time.
void BindPreloads(ScriptApi& api);
/// The current camera, and conversions between the screen and the world through a camera.
void BindCameras(ScriptApi& api);
/// The names of camera, light, shadow, lighting and sound modes.
void BindRenderingNames(ScriptApi& api);

}  // namespace qv
