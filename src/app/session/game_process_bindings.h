#pragma once

namespace qv::lua {
class Binder;
}

namespace qv {

/// The session's steps of the official templates, the starter folders and the starter pack, as the application's
/// scripts reach them under `GameProcessService`, naming entities by GUID and world.
void BindGameProcess(lua::Binder& binder);

}  // namespace qv
