// Messages from clients, as the room server's world receives them with the sample map loaded. The first byte picks
// the sender among three connections, the second the message's kind, and the rest is its body. A message may change
// the world, so one input can prepare the next.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/modules/modules.h"
#include "core/helpers/files/zip_helper.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "net/room/input_msg_system.h"
#include "resources/store/game_resource_manager.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    using namespace qv;
    // The handlers' complaints, for looking into a finding.
    LogService::EnableLog = std::getenv("QUOVALE_FUZZ_LOG") != nullptr;
    ConnectAllModules();
    GameResourceManager::Instance().LoadDefaultMesh();
    QVAppService::sharedInstance().SetApp(ApplicationType::Server, false, false, true, true, nullptr, DebugType::None,
                                          PlayingMode::normalPlay);
    const auto programs = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const auto archive = ReadFile(programs.parent_path() / "content/maps/sample.zip");
    if (!archive) throw std::runtime_error("the sample map has not been packed");
    ZipHelper::UnZip(*archive, [](const std::string& name, const Bytes& data) {
        if (name == "scene") QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, data, false);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The kind is 16 bits on the wire, high byte first; every kind there is fits in the low byte.
    std::vector<uint8_t> message{0, data[1]};
    message.insert(message.end(), data + 2, data + size);
    qv::InputMsgSystem::DoInputMsg(message, qv::SERVER_OWNER, 1 + data[0] % 3);
    return 0;
}
