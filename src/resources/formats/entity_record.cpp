/*
 * Stores entity bytes uninterpreted behind their version number, which is handed on without being
 * checked here.
 */
#include "resources/formats/entity_record.h"

#include "resources/formats/asset_blob.h"

namespace qv {

EntityRecord ReadEntityRecord(BinaryReaderEx& reader) {
    // Braces evaluate from left to right, so the version is read before the bytes.
    return {ReadRecordVersion(reader), reader.ReadList<uint8_t>()};
}

void WriteEntityRecord(BinaryWriterEx& writer, const EntityRecord& record) {
    WriteRecordVersion(writer, record.version);
    writer.WriteList(record.entityBytes);
}

Bytes MakeEntityBlob(const EntityRecord& record, EAssetType type) {
    BinaryWriterEx writer = StartBlob(type);
    WriteEntityRecord(writer, record);
    return writer.Take();
}

}  // namespace qv
