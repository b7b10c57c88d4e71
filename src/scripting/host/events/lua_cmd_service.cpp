#include "scripting/host/events/lua_cmd_service.h"

#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/run_service.h"

namespace qv::LuaCmdService {
namespace {

using EventFunction = void (*)(lua::State*, std::span<const ScriptValue>);

/// By family, then by naming mode.
constexpr EventFunction kDispatchers[2][2] = {
    {&LuaService::CallLuaEventFunction, &LuaService::CallConcatLuaEventFunction},
    {&LuaService::SendLuaEventFunction, &LuaService::SendConcatLuaEventFunction},
};

bool Serves(const QVLuaRunService& slot, int32_t owner) {
    return !IsEditNotPlayModle && slot.Lua && slot.Lua->World() == owner;
}

}  // namespace

bool IsListening(int32_t owner) {
    return Serves(QVLuaRunService::LuaRunData(), owner) || Serves(QVLuaRunService::LocalLuaRunData(), owner);
}

void Raise(int32_t owner, Family family, NameType type, std::span<const ScriptValue> values) {
    if (type != OnlyEventType && type != ConcatGuid) return;
    for (const QVLuaRunService* slot : QVLuaRunService::Both()) {
        if (!Serves(*slot, owner)) continue;
        kDispatchers[static_cast<int>(family)][type](slot->Lua.get(), values);
    }
}

}  // namespace qv::LuaCmdService
