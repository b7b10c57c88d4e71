#pragma once

#include "app/shell/framework/facade.h"
#include "scripting/host/states/lua_manager.h"

namespace qv {

/// The application's facade. Its managers are found under their class names: "QualityManager", "SoundManager",
/// "NetworkManager" and "GameManager".
class AppFacade : public Facade {
public:
    /// Made on first use; `FrameLoop::Reset` ends it.
    static AppFacade& Instance();

    AppFacade();

    /// Makes the managers, which starts the client. A second call does nothing.
    void StartUp();

    /// Null before start-up.
    LuaManager* Lua() const { return lua_.Get(); }

private:
    void CreateManagers();

    Handle<LuaManager> lua_;
};

}  // namespace qv
