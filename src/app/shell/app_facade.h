#pragma once

#include "app/shell/framework/facade.h"
#include "resources/store/resource_manager.h"
#include "scripting/host/states/lua_manager.h"

namespace qv {

/// Ties the application's Lua state to the life of the managers' node.
struct LuaManagerHolder : Component {
    LuaManager manager;
};

/// The process's bundle loader among the managers.
struct ResourceManagerHolder : Component {
    ResourceManager& manager = ResourceManager::Instance();
};

/// The application's facade. Its managers are found under their class names ("QualityManager", "LuaManager",
/// "PanelManager", "SoundManager", "NetworkManager", "ResourceManager", "ThreadManager", "ObjectPoolManager",
/// "GameManager"), but the timer manager's is "TimeManager".
class AppFacade : public Facade {
public:
    /// Made on first use; `FrameLoop::Reset` ends it.
    static AppFacade& Instance();

    /// Registers the start-up command.
    void InitFramework() override;

    /// Makes the managers, which starts the client. A second call does nothing.
    void StartUp();

    /// Null before start-up.
    LuaManager* Lua() const { return lua_.Get(); }

private:
    void CreateManagers();

    Handle<LuaManager> lua_;
};

}  // namespace qv
