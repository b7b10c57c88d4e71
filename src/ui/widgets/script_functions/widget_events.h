#pragma once

namespace qv {

class ScriptApi;

/// The events and methods of the widgets' objects.
void BindWidgets(ScriptApi& api);

}  // namespace qv
