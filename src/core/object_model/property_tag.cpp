/*
 * Sets and clears single bits in property masks and looks up legacy property keys by name. The
 * mask functions take a mask by value and return the changed one, so the caller must store the
 * result. A bad key is reported but never stops the operation.
 */
#include "core/object_model/property_tag.h"

#include "core/object_model/component.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/record_tables.h"

namespace qv::ServerSyncPropertyUtility {
namespace {

constexpr int kTagLength64 = QVEntitySerializer::TAGLENGTH64;
constexpr int kTagLength = QVEntitySerializer::TAGLENGTH;

bool OutOfRange(int key, int length) {
    return key < 0 || key >= length;
}

/// The remainder of a negative key is taken as the low bits of its two's complement, as a shift by it would be.
uint64_t Bit(int key, int length) {
    // With a length of 64, key 70 gives bit 6 and key -1 gives bit 63. The unsigned remainder
    // keeps the shift count within the length, since shifting by a negative or too large count is
    // undefined.
    return uint64_t{1} << (static_cast<unsigned>(key) % static_cast<unsigned>(length));
}

}  // namespace

int64_t CalcPropertyTag64(int64_t tag, int key) {
    if (OutOfRange(key, kTagLength64)) LogService::LogError("Property Key Error Key:{0}", key);
    return static_cast<int64_t>(static_cast<uint64_t>(tag) | Bit(key, kTagLength64));
}

int64_t CalcPropertyTag64(int64_t tag, int key, const QVComponent& component) {
    if (OutOfRange(key, kTagLength64)) {
        LogService::LogError("Property Key Error Key:{0} Com:{1}", key, component.GetSchema().name);
    }
    return static_cast<int64_t>(static_cast<uint64_t>(tag) | Bit(key, kTagLength64));
}

int32_t CalcPropertyTag(int32_t tag, int key, const QVComponent& component) {
    if (OutOfRange(key, kTagLength)) {
        LogService::LogError("Property Key Error Key:{0} Com:{1}", key, component.GetSchema().name);
    }
    // The bit is built in 64 bits and then narrowed, which loses nothing while kTagLength is at
    // most 32.
    return static_cast<int32_t>(static_cast<uint32_t>(tag) | static_cast<uint32_t>(Bit(key, kTagLength)));
}

int64_t DelPropertyTag64(int64_t tag, int key) {
    if (OutOfRange(key, kTagLength64)) LogService::LogError("Property Key Error Key:{0}", key);
    // Clearing a bit that is not set leaves the mask as it was.
    return static_cast<int64_t>(static_cast<uint64_t>(tag) & ~Bit(key, kTagLength64));
}

int GetPropertyKey(const legacy::Record* component, std::string_view name) {
    // The null test must come first, as the record is dereferenced for its type. Callers should
    // test for -1 before making a mask, where it would still set a bit.
    if (!component || !ComponentPropertyGetKeyByName::HasKey(typeid(*component))) return -1;
    return ComponentPropertyGetKeyByName::GetPropertyKeyByName(component, name);
}

}  // namespace qv::ServerSyncPropertyUtility
