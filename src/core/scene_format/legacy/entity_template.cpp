#include "core/scene_format/legacy/entity_template.h"

#include <fmt/format.h>

#include "core/scene_format/msgpack/lz4_frame.h"

namespace qv::legacy {
namespace {

/// Any other count marks the oldest layout, which has no version.
constexpr uint32_t kVersionedHeaderCount = 2;
/// From this version on a team id and an author id follow the version, although the header does not count them.
constexpr int kFirstVersionWithIds = 6;

/// The version from the file's header, which the reader has not yet passed.
int ReadVersion(msgpack::Reader& reader) {
    return reader.ReadArrayHeader() == kVersionedHeaderCount ? reader.ReadInt32() : 0;
}

}  // namespace

std::vector<const Record*> EntityTemplate::Records() const {
    std::vector<const Record*> records;
    for (const auto& [key, record] : Components) records.push_back(record.get());
    for (const RecordPtr& record : ComponentList) records.push_back(record.get());
    std::erase(records, nullptr);
    return records;
}

std::string EntityTemplate::ToString() const {
    return fmt::format("Name : {}, Context : {}, ", Name.value_or(""), Context.value_or(""));
}

EntityTemplateArray DecodeTemplates(ByteView stored) {
    const Bytes body = msgpack::UnwrapLz4(stored);
    msgpack::Reader reader(body);
    EntityTemplateArray file;
    if (reader.TryReadNil()) return file;

    file.Version = ReadVersion(reader);
    EntitySerializer::SetVersionOfLoadingEntites(file.Version);
    if (file.Version >= kFirstVersionWithIds) {
        msgpack::Read<OptionalString>(reader);
        msgpack::Read<OptionalString>(reader);
    }
    msgpack::Read(reader, file.EntityTemplates);
    return file;
}

bool HoldsNoTemplates(ByteView stored) {
    const Bytes body = msgpack::UnwrapLz4(stored);
    msgpack::Reader reader(body);
    return reader.TryReadNil();
}

int ReadFileVersion(ByteView stored) {
    const Bytes body = msgpack::UnwrapLz4(stored);
    msgpack::Reader reader(body);
    return reader.TryReadNil() ? EntitySerializer::SerializerVersion : ReadVersion(reader);
}

}  // namespace qv::legacy
