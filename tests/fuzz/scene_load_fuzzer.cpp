// Scene files of the current and the older format, loaded into a world with every class: the first byte says which.
// A load either makes its objects or fails with DecodeError.

#include "app/modules/modules.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/object_model/serialization/legacy/entity_serializer.h"
#include "engine/base/decode_error.h"
#include "engine/scene/destruction.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    qv::RegisterAllClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    if (size == 0) return 0;
    const ByteView file(data + 1, size - 1);
    try {
        if (data[0] & 1) {
            EntitySerializer::BytesToEntityArray(SERVER_OWNER, file, true, true);
        } else {
            QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, file, true);
        }
    } catch (const DecodeError&) {
    }
    QVEntityManager::ClearAllQVEntity();
    FinishDestruction();
    return 0;
}
