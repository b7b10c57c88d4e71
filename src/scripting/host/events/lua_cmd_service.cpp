#include "scripting/host/events/lua_cmd_service.h"

#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/run_service.h"

namespace qv::LuaCmdService {
namespace {

/// By family, then by naming mode.
constexpr std::string_view kDispatchers[2][2] = {
    {"EventManager.CallEvents", "EventManager.CallConcatEvents"},
    {"EventManager.ProcessEvents", "EventManager.ProcessConcatEvents"},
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
        LuaService::CallFunction(slot->Lua.get(), kDispatchers[static_cast<int>(family)][type], values);
    }
}

}  // namespace qv::LuaCmdService
