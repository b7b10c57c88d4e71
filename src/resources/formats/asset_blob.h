#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/scene_format/enums/object_enums.h"
#include "resources/formats/binary_writer.h"

// A resource file, or blob, is the name of an asset type followed by the record of that type.
namespace qv {

/// As it is stored; empty for a value that is no member.
std::string_view AssetTypeName(EAssetType type);

/// A writer that holds the type's name and awaits the record.
BinaryWriterEx StartBlob(EAssetType type);
/// Reads the name at the start of a blob; nothing if it names no type.
std::optional<EAssetType> ReadBlobType(BinaryReaderEx& reader);

/// Whether the first byte is too large for the length of a type's name, as it is in PNG and JPEG files.
bool IsImageFile(ByteView file);

/// Most records start with their version and two reserved bytes.
void WriteRecordVersion(BinaryWriterEx& writer, int16_t version);
int16_t ReadRecordVersion(BinaryReaderEx& reader);

/// A text record: one length-prefixed string, without a version.
void WriteText(BinaryWriterEx& writer, std::string_view text);
/// Throws DecodeError.
std::string ReadText(BinaryReaderEx& reader);

}  // namespace qv
