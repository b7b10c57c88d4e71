#pragma once

namespace qv {

class ScriptApi;

/// The edition's language, the rows of language tables and the speech of text audio, for map scripts.
void BindI18n(ScriptApi& api);

}  // namespace qv
