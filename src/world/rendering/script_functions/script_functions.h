#pragma once

namespace qv {

class ScriptApi;

/// Playing, pausing and stopping sounds, and their events.
void BindSounds(ScriptApi& api);
/// `QVTween`, `QVTweenService`, and `Tween` on every object.
void BindTweens(ScriptApi& api);
/// The looks of parts, by the numbers of the material table.
void BindMaterials(ScriptApi& api);

}  // namespace qv
