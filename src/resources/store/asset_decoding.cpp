#include "resources/store/asset_decoding.h"

#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/entity_record.h"
#include "resources/formats/mesh_record.h"
#include "resources/import/image_compressed.h"

namespace qv {
namespace {

LoadedAsset DecodeBlob(ByteView file, EAssetType type, render::TextureOptions options) {
    BinaryReaderEx reader(file);
    if (ReadBlobType(reader) != type) return {};
    switch (type) {
        case EAssetType::Texture2D: return ImageCompressed::LoadTextureByBytes(file, options);
        case EAssetType::Mesh: return ReadMeshData(reader);
        // TODO(engine/animation): AnimationClip, through ReadClipRecord
        case EAssetType::Model: return std::make_shared<EntityRecord>(ReadEntityRecord(reader));
        default: return {};
    }
}

}  // namespace

LoadedAsset LoadQVData(ByteView file, EAssetType type, render::TextureOptions options) {
    if (IsImageFile(file)) return type == EAssetType::Texture2D ? CreateTexture2D(file, options) : nullptr;
    try {
        return DecodeBlob(file, type, options);
    } catch (const DecodeError& error) {
        LogService::Log(error.what());
        return {};
    }
}

render::TexturePtr CreateTexture2D(ByteView file, render::TextureOptions options) {
    try {
        return std::make_shared<render::Texture>(render::Image::Decode(file), options);
    } catch (const DecodeError&) {
        LogService::LogWarning("GameResourceManager.CreateTexture2D Failed");
        return nullptr;
    }
}

render::TexturePtr ReadTexture2D(BinaryReaderEx& reader, render::TextureOptions options) {
    ReadRecordVersion(reader);
    return CreateTexture2D(reader.ReadList<uint8_t>(), options);
}

}  // namespace qv
