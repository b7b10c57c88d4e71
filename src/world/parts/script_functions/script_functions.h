#pragma once

namespace qv {

class ScriptApi;

/// World positions and rotations, relative moves and turns, and conversions between frames.
void BindTransforms(ScriptApi& api);
/// Models moved, turned, scaled and welded about their core part, and the looks of parts.
void BindModels(ScriptApi& api);
/// The names of shapes, and the objects that parts and models name.
void BindPartNames(ScriptApi& api);
/// The clients' handlers of the server's model moves, turns and scalings.
void RegisterModelMessages();

}  // namespace qv
