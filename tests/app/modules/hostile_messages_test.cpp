#include <random>

#include "app/modules/modules.h"
#include "core/object_model/class_index.h"
#include "core/object_model/entity_manager.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/world/world_test.h"
#include "net/room/byte_convert.h"
#include "support/console_capture.h"

namespace qv {
namespace {

using HostileMessages = test::WorldTest;

/// A record, or now and then a raw body, whose numbers often name real entities.
Bytes MakeBody(std::mt19937& random, const std::vector<int32_t>& guids) {
    const auto guid = [&] { return guids[random() % guids.size()]; };
    if (random() % 4 == 0) {
        Bytes raw;
        while (random() % 6 != 0) {
            random() % 2 ? ByteConvert::Append(raw, guid()) : raw.push_back(static_cast<uint8_t>(random()));
        }
        return raw;
    }
    msgpack::Writer writer;
    const size_t count = random() % 6;
    writer.WriteArrayHeader(count);
    for (size_t i = 0; i < count; ++i) {
        switch (i == 0 ? 0 : random() % 8) {
            case 1: writer.WriteNil(); break;
            case 2: writer.WriteBool(true); break;
            case 3: writer.WriteFloat(std::numeric_limits<float>::quiet_NaN()); break;
            case 4: writer.WriteString("text"); break;
            case 5: writer.WriteSigned(static_cast<int8_t>(random())); break;
            default: writer.WriteSigned(guid());
        }
    }
    Bytes body = writer.Take();
    if (random() % 8 == 0) body.pop_back();
    return body;
}

// Covers the handlers of every folder, with one entity of every class for them to find.
TEST_F(HostileMessages, NeitherCrashTheServerNorDestroyItsWorld) {
    const test::ConsoleCapture quiet;
    ConnectAllModules();
    test::RoomWire wire;
    wire.AddPlayer(1);
    const QVEntity& storage = Root(FrameWorkType::CommonStorage);
    std::vector<int32_t> guids;
    for (const auto& [index, name] : QVEntitySerializerHelper::ClassNames()) {
        QVEntity* entity = QVEntitySerializerHelper::MakeEntityByIndex(index);
        if (!entity || entity->IsCannotDestory) continue;
        entity->EnterWorld();
        entity->SetParent(&storage);
        guids.push_back(entity->GetGuid());
    }

    std::mt19937 random(1);
    for (int32_t kind = 0; kind <= static_cast<int32_t>(MsgType::MsgTypeS2C_TeleportFailed); ++kind) {
        for (int attempt = 0; attempt < 500; ++attempt) wire.RawToServer(1, MsgType{kind}, MakeBody(random, guids));
    }
    for (const int32_t guid : guids) EXPECT_TRUE(QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER));
}

}  // namespace
}  // namespace qv
