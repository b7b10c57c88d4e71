#pragma once

namespace qv {

class ScriptApi;

/// Joints between parts, what they join, and who simulates an object.
void BindJoints(ScriptApi& api);
/// The helper's answers to which body moves a thing, and its list insertion.
void BindBodyLookup(ScriptApi& api);
/// Who simulates an object and what is joined to it, and the bookkeeping of joints that decides it.
void BindOwnership(ScriptApi& api);

}  // namespace qv
