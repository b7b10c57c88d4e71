#include "net/room/server_relay.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "net/room/byte_convert.h"
#include "net/room/output_msg_system.h"

namespace qv::ServerSyncPropertyUtility {
namespace {

std::vector<SC_LuaMsg>& HeldTexts() {
    static std::vector<SC_LuaMsg> texts;
    static const Subscription onCleared = ObjectHooks::Get().worldsCleared.Connect([] { texts.clear(); });
    return texts;
}

}  // namespace

void SyncPropertySpcialStream(int32_t playerId, int32_t guid) {
    const QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER);
    if (!entity) return;
    const auto head = ByteConvert::GetBytes(guid);
    Bytes body(head.begin(), head.end());
    entity->SerializerTemplateByStream(body);
    OutputMsgSystem::SendRawToOthers(playerId, MsgType::MsgTypeScSyncPropertyMsg, body);
}

void AddLuaEvent(SC_LuaMsg message) {
    HeldTexts().push_back(std::move(message));
}

void ExecuteEndSendLuaEvent() {
    for (const SC_LuaMsg& message : std::exchange(HeldTexts(), {})) {
        OutputMsgSystem::SendToPlayer(message.Guid, MsgType::MsgTypeScLuaMsg, message);
    }
}

}  // namespace qv::ServerSyncPropertyUtility
