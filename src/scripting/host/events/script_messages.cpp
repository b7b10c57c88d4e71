#include "scripting/host/events/script_messages.h"

#include <array>
#include <deque>
#include <stdexcept>

#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "net/room/input_msg_system.h"
#include "net/room/output_msg_system.h"
#include "net/room/sender_rights.h"
#include "net/room/server_relay.h"
#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/run_service.h"

namespace qv {
namespace {

/// The queues lie outside the memory cap of the state that fills them.
constexpr size_t kMaxQueuedBytes = 16 << 20;

/// Throws std::length_error once too much is waiting.
void CheckRoom(size_t waiting, size_t size) {
    if (waiting + size > kMaxQueuedBytes) throw std::length_error("too much is waiting to be sent");
}

struct QVClientLuaMsgsService {
    std::deque<CS_LuaMsg> LuaMsgs;
    /// Each text counts its record as well, so that the sum is zero only when the queue is empty.
    size_t queuedBytes = 0;
};

QVClientLuaMsgsService& Queue() {
    static QVClientLuaMsgsService queue;
    return queue;
}

/// Two texts are no messages, but switch the log.
std::optional<bool> AsLogSwitch(std::string_view text) {
    if (text == "##@logOff##") return false;
    if (text == "##@logOn##") return true;
    return std::nullopt;
}

void OnClientText(const CS_LuaMsg& message, int32_t sender) {
    if (const auto enabled = AsLogSwitch(message.Lua.value_or(""))) {
        if (IsMapAuthor(sender)) LogService::EnableLog = *enabled;
        return;
    }
    LuaService::SendSelfLuaEventFunction(QVLuaRunService::LuaRunData().Lua.get(),
                                         std::array{ScriptValue(message.Lua), ScriptValue(sender)});
}

/// Counts a text that is to wait here.
void Reserve(size_t size) {
    CheckRoom(Queue().queuedBytes, size);
    Queue().queuedBytes += size;
}

void OnServerText(const SC_LuaMsg& message) {
    LuaService::SendSelfLuaEventFunction(QVLuaRunService::LocalLuaRunData().Lua.get(),
                                         std::array{ScriptValue(message.Lua)});
}

}  // namespace

void ScriptMessages::Flush() {
    std::deque<CS_LuaMsg>& waiting = Queue().LuaMsgs;
    // One at a time, so that a failure repeats none; and no more than are here now, since sending may queue others.
    for (size_t left = waiting.size(); left > 0 && !waiting.empty(); --left) {
        const CS_LuaMsg message = std::move(waiting.front());
        waiting.pop_front();
        Queue().queuedBytes -= sizeof(message) + message.Lua->size();
        OutputMsgSystem::SendToServer(message);
    }
}

void ScriptMessages::Clear() {
    Queue() = {};
}

bool ScriptMessages::AnyWaiting() {
    return Queue().queuedBytes != 0;
}

void ScriptMessages::RegisterHandlers() {
    CmdProcessSystems::On<CS_LuaMsg>(OnClientText);
    ClientCmdProcessSystem::On<SC_LuaMsg>(OnServerText);
}

void CoreFunction::FireServer(const std::string& lua) {
    if (const auto enabled = AsLogSwitch(lua)) LogService::EnableLog = *enabled;
    Reserve(sizeof(CS_LuaMsg) + lua.size());
    Queue().LuaMsgs.push_back({QVGameMainPlayerService::sharedInstance().EntityGuid, lua});
}

void CoreFunction::FireClient(int32_t userId, const std::string& lua) {
    CheckRoom(ServerSyncPropertyUtility::HeldLuaEventBytes(), sizeof(SC_LuaMsg) + lua.size());
    ServerSyncPropertyUtility::AddLuaEvent({userId, lua});
}

void CoreFunction::FireAllClient(const std::string& lua) {
    FireClient(kEveryPlayer, lua);
}

}  // namespace qv
