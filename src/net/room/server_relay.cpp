/*
 * Sends an entity's properties on to the players who may see them, and holds script texts until
 * ExecuteEndSendLuaEvent sends them in the order they were added.
 */
#include "net/room/server_relay.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "net/room/audience.h"
#include "net/room/byte_convert.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"

namespace qv::ServerSyncPropertyUtility {
namespace {

struct Held {
    std::vector<SC_LuaMsg> texts;
    size_t bytes = 0;
};

Held& HeldTexts() {
    static Held held;
    // Connected once, on first use; clearing the worlds drops texts that still wait.
    static const Subscription onCleared = ObjectHooks::Get().worldsCleared.Connect([] { held = {}; });
    return held;
}

size_t SizeOf(const SC_LuaMsg& message) {
    return sizeof(message) + (message.Lua ? message.Lua->size() : 0);
}

}  // namespace

void SyncPropertySpcialStream(int32_t playerId, int32_t guid) {
    const QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER);
    if (!entity) return;
    const auto head = ByteConvert::GetBytes(guid);
    Bytes body(head.begin(), head.end());
    entity->SerializerTemplateByStream(body);
    // An entity in one player's own folder is that player's alone, whoever set it going.
    const int32_t privateTo = PrivateTo(*entity);
    // -1 means no single player owns it, so everyone but the sender gets it. A private entity goes
    // to its owner alone, unless the owner is the sender or is not registered.
    if (privateTo == -1) {
        OutputMsgSystem::SendRawToOthers(playerId, MsgType::MsgTypeScSyncPropertyMsg, body);
    } else if (privateTo != kNoPlayer && privateTo != playerId && PlayerMgr::FindByUid(privateTo)) {
        OutputMsgSystem::SendRaw(SERVER_OWNER, privateTo, MsgType::MsgTypeScSyncPropertyMsg, body);
    }
}

void AddLuaEvent(SC_LuaMsg message) {
    // Measured before the move, which may strip the message of its text.
    HeldTexts().bytes += SizeOf(message);
    HeldTexts().texts.push_back(std::move(message));
}

size_t HeldLuaEventBytes() {
    return HeldTexts().bytes;
}

void ExecuteEndSendLuaEvent() {
    // Every frame asks, and nearly every frame has nothing held: that costs one test.
    if (HeldTexts().texts.empty()) return;
    // The store and its byte count are emptied before the first send, so a text added meanwhile
    // waits for the next call and cannot disturb this loop.
    for (const SC_LuaMsg& message : std::exchange(HeldTexts(), {}).texts) {
        OutputMsgSystem::SendToPlayer(message.Guid, message);
    }
}

}  // namespace qv::ServerSyncPropertyUtility
