/*
 * Writes and reads the type name at the head of a resource blob, and the small pieces that its
 * records share. Writer and reader use one table, in which a name's position is its enum value, so
 * reordering it would change what stored names mean.
 */
#include "resources/formats/asset_blob.h"

namespace qv {
namespace {

constexpr uint8_t kLongestTypeName = 19;

/// By value; 11 is not used.
constexpr std::string_view kTypeNames[] = {
    "None",  "GameObject",    "Mesh",           "Texture2D",  "String",        "Avatar", "AudioClip", "MeshPart",
    "Model", "AnimationClip", "Particle",       "",           "Accessory",     "Tool",   "Shirt",     "Pants",
    "Shoes", "Face",          "DanceAnimation", "FrameEmoji", "ModelParticle", "Count"};

}  // namespace

std::string_view AssetTypeName(EAssetType type) {
    // A negative value would become a huge index and so fail the same range check.
    const auto index = static_cast<size_t>(type);
    return index < std::size(kTypeNames) ? kTypeNames[index] : "";
}

BinaryWriterEx StartBlob(EAssetType type) {
    BinaryWriterEx writer;
    writer.WriteString(AssetTypeName(type));
    return writer;
}

std::optional<EAssetType> ReadBlobType(BinaryReaderEx& reader) {
    const std::string name = reader.ReadString();
    const auto found = std::ranges::find(kTypeNames, name);
    // The empty name has to be refused separately, since it would match the unused slot 11.
    if (name.empty() || found == std::end(kTypeNames)) return std::nullopt;
    return static_cast<EAssetType>(found - std::begin(kTypeNames));
}

bool IsImageFile(ByteView file) {
    // "DanceAnimation" starts with 14, a PNG file with 137 and a JPEG file with 255.
    return !file.empty() && file.front() > kLongestTypeName;
}

void WriteRecordVersion(BinaryWriterEx& writer, int16_t version) {
    writer.Write(version);
    writer.Write<int16_t>(0);
}

int16_t ReadRecordVersion(BinaryReaderEx& reader) {
    const auto version = reader.Read<int16_t>();
    // Skips the reserved bytes, so the reader stands at the record's first field.
    reader.Read<int16_t>();
    return version;
}

void WriteText(BinaryWriterEx& writer, std::string_view text) {
    writer.WriteString(text);
}

std::string ReadText(BinaryReaderEx& reader) {
    return reader.ReadString();
}

}  // namespace qv
