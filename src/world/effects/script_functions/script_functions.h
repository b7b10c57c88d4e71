#pragma once

namespace qv {

class ScriptApi;

/// The curves, constants and module switches of particle effects, by the numbers of `ParticleProperty`.
void BindParticleCurves(ScriptApi& api);
/// The start colour and the colour over lifetime of particle effects.
void BindParticleColors(ScriptApi& api);
/// The colours and widths of lines and trails.
void BindRibbonProperties(ScriptApi& api);

}  // namespace qv
