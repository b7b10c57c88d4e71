#pragma once

#include "core/scene_format/enums/object_enums.h"
#include "resources/formats/binary_writer.h"

namespace qv {

/// Entities as a resource file holds them: the bytes of a scene file, and which format they are in.
struct EntityRecord {
    static constexpr int16_t kLegacyVersion = 1;
    static constexpr int16_t kSecondVersion = 2;
    static constexpr int16_t kCurrentVersion = 3;

    int16_t version = kCurrentVersion;
    Bytes entityBytes;
};

/// Throws DecodeError.
EntityRecord ReadEntityRecord(BinaryReaderEx& reader);
void WriteEntityRecord(BinaryWriterEx& writer, const EntityRecord& record);

/// A whole resource file.
Bytes MakeEntityBlob(const EntityRecord& record, EAssetType type = EAssetType::Model);

}  // namespace qv
