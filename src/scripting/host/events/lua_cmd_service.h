#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "scripting/host/events/event_type.h"
#include "scripting/host/events/script_value.h"

/// The one door through which the program raises an event in a world's scripts. Main thread only.
///
///     LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, QVEventType::Lua_Event_PlayerDead, guid, id);
///
/// The key is a QVEventType or a text. The handlers have run when a raise returns, and may have destroyed anything.
/// A world without a script state drops the event. A handler's error stays with that handler; only a failure of the
/// dispatcher itself comes back, as a lua::ScriptException.
namespace qv::LuaCmdService {

enum NameType : int32_t {
    OnlyEventType = 0,
    /// The first value after the key, a GUID or another id, selects the handlers too.
    ConcatGuid = 1,
};

/// The two families differ only in the dispatcher that they name.
enum class Family { Call, Process };

/// While set, every event is dropped.
inline bool IsEditNotPlayModle = false;

/// Whether an event for that world would reach a script state.
bool IsListening(int32_t owner);

/// `values` are the key and then the payload.
void Raise(int32_t owner, Family family, NameType type, std::span<const ScriptValue> values);

template <class... Values>
void CallLuaEvent(int32_t owner, NameType type, const auto& key, const Values&... payload) {
    static_assert(sizeof...(Values) <= 4, "an event of this family carries at most four values after its key");
    if (IsListening(owner)) Raise(owner, Family::Call, type, std::array{ScriptValue(key), ScriptValue(payload)...});
}

template <class... Values>
void ProcessLuaEvent(int32_t owner, NameType type, const auto& key, const Values&... payload) {
    static_assert(sizeof...(Values) <= 5, "an event of this family carries at most five values after its key");
    if (IsListening(owner)) Raise(owner, Family::Process, type, std::array{ScriptValue(key), ScriptValue(payload)...});
}

}  // namespace qv::LuaCmdService
