/*
 * Registers the handlers that carry two facts about wheels between server and clients. On the
 * server, a client's report sets a wheel's IsAuto, and a driven wheel in a snapshot has its node's
 * position sent to the receiving player. On the client, that position is put on the node of the
 * wheel with the same GUID.
 */
#include "world/joints/wheels/wheel_messages.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/vehicle_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/room_hooks.h"
#include "net/room/sender_rights.h"
#include "world/joints/wheels/wheel.h"

namespace qv {
namespace {

/// Whether a wheel drives is the car's own state, so only the client that simulates the car may report it.
void OnWheelState(const CS_EntityWheelStateMsg& state, int32_t sender) {
    auto* wheel = CoreFunction::GetQVEntityByGuid<QVWheel>(state.Guid, SERVER_OWNER);
    if (wheel && Simulates(sender, *wheel)) wheel->wheelCollider.IsAuto.Set(state.IsAuto);
}

void SendWheelPos(int32_t uid, QVEntity& entity) {
    const auto* wheel = entity.As<QVWheel>();
    if (!wheel || !wheel->IsDrivenWheel() || !wheel->WheelColliderNode()) return;
    RecyclableByteBuffer body;
    // The GUID goes first and the position second; OnWheelPos has to read them in the same order.
    body.Write(wheel->GetGuid());
    body.Write(wheel->WheelColliderNode()->LocalPosition());
    OutputMsgSystem::SendRaw(SERVER_OWNER, uid, MsgType::MsgTypeScSendWheelPos, body.ToBytes());
}

void OnWheelPos(RecyclableByteBuffer& body) {
    const auto* wheel = CoreFunction::GetQVEntityByGuid<QVWheel>(body.ReadInt32(), CLIENT_OWNER);
    const Vector3 position = body.ReadVector3();
    // If the wheel or its node does not exist on this client, the position is dropped.
    if (EntityExtension::IsValid(wheel) && wheel->WheelColliderNode()) {
        wheel->WheelColliderNode()->SetLocalPosition(position);
    }
}

}  // namespace

void ConnectWheelMessages() {
    CmdProcessSystems::On<CS_EntityWheelStateMsg>(OnWheelState);
    ClientCmdProcessSystem::OnRaw(MsgType::MsgTypeScSendWheelPos, OnWheelPos);
    RoomHooks::Get().snapshotSent.Connect(SendWheelPos).Detach();
}

}  // namespace qv
