#pragma once

namespace qv {

class ScriptApi;

/// The events that the containers raise in scripts.
void BindContainers(ScriptApi& api);

}  // namespace qv
