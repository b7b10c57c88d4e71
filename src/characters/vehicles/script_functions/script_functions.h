#pragma once

namespace qv {

class ScriptApi;

/// Righting vehicles.
void BindVehicles(ScriptApi& api);

}  // namespace qv
