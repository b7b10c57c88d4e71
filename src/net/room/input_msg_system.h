#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <typeindex>

#include "core/object_model/owner.h"
#include "core/scene_format/msgpack/codec.h"
#include "engine/scene/signal.h"
#include "net/room/messages/message_record.h"
#include "net/room/recyclable_byte_buffer.h"

// Each folder registers the handlers of its own subject, from its module's connect function. A kind has one handler
// per side: a second one from another place is refused at start-up, naming both (engine/base/registrants.h), and the
// same place registering again replaces its own. Handlers outlive the worlds. Whatever a handler throws fails that
// message alone. docs/rooms.md says whose each kind is.

namespace qv {

class QVComponent;

/// What the server world does with its clients' messages. `sender` is the uid of the connection that a message came
/// from, and the only thing about it that the client cannot forge: see sender_rights.h.
namespace CmdProcessSystems {

using Handler = std::function<void(RecyclableByteBuffer& body, int32_t sender)>;

/// `body` stands just behind the kind. Throws std::logic_error when another place has a handler for the kind.
void OnRaw(MsgType kind, Handler handler, std::source_location where = std::source_location::current());

/// Calls `handler(const Record&, int32_t sender)` for each message of the record's kind.
template <RoomMessage Record, class Callback>
    requires std::invocable<const Callback&, const Record&, int32_t>
void On(Callback handler, std::source_location where = std::source_location::current()) {
    OnRaw(
        Record::kKind,
        [handler](RecyclableByteBuffer& body, int32_t sender) {
            handler(msgpack::Decode<Record>(body.Remaining()), sender);
        },
        where);
}

/// Tells a player how far its entry (kind 35) or its return after a lost connection (kind 36) has come.
void DoFirstEnterRoomMsg(int32_t playerId, int32_t progress);
void DoReconnectPhysicMsg(int32_t playerId, int32_t progress);

}  // namespace CmdProcessSystems

/// What the client world does with the room server's messages.
namespace ClientCmdProcessSystem {

using Handler = std::function<void(RecyclableByteBuffer& body)>;

/// `body` stands just behind the kind. Throws std::logic_error when another place has a handler for the kind.
void OnRaw(MsgType kind, Handler handler, std::source_location where = std::source_location::current());

/// Calls `handler(const Record&)` for each message of the record's kind.
template <RoomMessage Record, class Callback>
    requires std::invocable<const Callback&, const Record&>
void On(Callback handler, std::source_location where = std::source_location::current()) {
    OnRaw(
        Record::kKind, [handler](RecyclableByteBuffer& body) { handler(msgpack::Decode<Record>(body.Remaining())); },
        where);
}

/// Hears, with the component's type, that a component has finished applying a change from the server.
Signal<std::type_index>& SpecificComponentChanged();
/// Raises `SpecificComponentChanged` for the component.
void DoComponentChangedEnd(const QVComponent& com);

}  // namespace ClientCmdProcessSystem

namespace InputMsgSystem {

/// Hands a received message, its 16-bit kind first, to the handler of that world. Only the server world has a use for
/// `sender`. Never throws.
void DoInputMsg(ByteView data, int32_t owner, int32_t sender);

}  // namespace InputMsgSystem
}  // namespace qv
