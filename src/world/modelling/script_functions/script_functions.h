#pragma once

namespace qv {

class ScriptApi;

/// Uniting parts and cutting parts out of others.
void BindUnionOperations(ScriptApi& api);

}  // namespace qv
