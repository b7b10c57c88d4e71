/*
 * Routes each received room message to the handler registered for its kind in the receiving world.
 * Either OnRaw first claims the kind, then fills that owner's table; DoInputMsg reads the kind
 * from the front of the body, looks it up in the same table and calls the handler with the rest.
 * The other functions send progress to a player and announce changed components.
 */
#include "net/room/input_msg_system.h"

#include <map>

#include "core/object_model/component.h"
#include "core/runtime/log_service.h"
#include "engine/base/registrants.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/output_msg_system.h"

namespace qv {
namespace {

std::map<MsgType, CmdProcessSystems::Handler>& Handlers(int32_t owner) {
    static PerWorld<std::map<MsgType, CmdProcessSystems::Handler>> handlers;
    return handlers[owner];
}

Claims<MsgType>& Claimed(int32_t owner) {
    static Claims<MsgType> server("message handler of the server for kind");
    static Claims<MsgType> client("message handler of the client for kind");
    return owner == SERVER_OWNER ? server : client;
}

}  // namespace

void CmdProcessSystems::OnRaw(MsgType kind, Handler handler, std::source_location where) {
    // The claim comes first: when it throws, the handler already in the table stays in place.
    Claimed(SERVER_OWNER).Claim(kind, Registrants::Site(where));
    Handlers(SERVER_OWNER)[kind] = std::move(handler);
}

void ClientCmdProcessSystem::OnRaw(MsgType kind, Handler handler, std::source_location where) {
    Claimed(CLIENT_OWNER).Claim(kind, Registrants::Site(where));
    // Both sides' tables hold the same handler type, so this wrapper takes the sender and drops
    // it.
    Handlers(CLIENT_OWNER)[kind] = [handler = std::move(handler)](RecyclableByteBuffer& body, int32_t) {
        handler(body);
    };
}

void CmdProcessSystems::DoFirstEnterRoomMsg(int32_t playerId, int32_t progress) {
    OutputMsgSystem::SendToPlayer(playerId, SC_SyncProgressMsg{.Progress = progress});
}

void CmdProcessSystems::DoReconnectPhysicMsg(int32_t playerId, int32_t progress) {
    OutputMsgSystem::SendToPlayer(playerId, SC_SyncReconnectMsg{.Progress = progress});
}

Signal<std::type_index>& ClientCmdProcessSystem::SpecificComponentChanged() {
    static Signal<std::type_index> changed;
    return changed;
}

void ClientCmdProcessSystem::DoComponentChangedEnd(const QVComponent& com) {
    SpecificComponentChanged().Emit(typeid(com));
}

void InputMsgSystem::DoInputMsg(ByteView data, int32_t owner, int32_t sender) {
    RecyclableByteBuffer body(data);
    // Stays -1 in the log when reading the kind itself throws.
    int16_t kind = -1;
    try {
        kind = body.ReadInt16();
        const auto& handlers = Handlers(owner);
        // A kind with no handler is dropped without a log line.
        if (const auto found = handlers.find(static_cast<MsgType>(kind)); found != handlers.end()) {
            found->second(body, sender);
        }
    } catch (const std::exception& failure) {
        LogService::LogError("A message of kind {0} from {1} failed: {2}", kind,
                             owner == SERVER_OWNER ? fmt::format("player {}", sender) : "the server", failure.what());
    }
}

}  // namespace qv
