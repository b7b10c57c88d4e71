/*
 * Turns the bytes of a resource or picture file into a loaded asset. LoadQVData sends bare
 * pictures to CreateTexture2D; for other files it reads the stored type, which must match the
 * requested one before that type's reader takes the rest. LoadQVData and CreateTexture2D turn a
 * DecodeError into a log entry and an empty result, while ReadAnimationClip, and ReadTexture2D for
 * its record, let it through to the caller.
 */
#include "resources/store/asset_decoding.h"

#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/animation/clip.h"
#include "engine/base/decode_error.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/entity_record.h"
#include "resources/formats/mesh_record.h"
#include "resources/import/image_compressed.h"
#include "resources/store/asset_hooks.h"

namespace qv {
namespace {

Curve MakeCurve(const ClipRecord::Track& track) {
    if (const auto& shape = AssetHooks::Get().shapeCurve) return shape(track.keys);
    std::vector<CurveKey> keys;
    for (const ClipRecord::Key& stored : track.keys) keys.push_back(stored.key);
    return Curve(std::move(keys));
}

LoadedAsset DecodeBlob(ByteView file, EAssetType type, render::TextureOptions options) {
    BinaryReaderEx reader(file);
    // Reading the type also moves the reader past it, so the record readers below start at their
    // own data.
    if (ReadBlobType(reader) != type) return {};
    switch (type) {
        // The texture loader gets the whole file from its first byte, not the reader's position.
        case EAssetType::Texture2D: return ImageCompressed::LoadTextureByBytes(file, options);
        case EAssetType::Mesh: return ReadMeshData(reader);
        case EAssetType::AnimationClip: return ReadAnimationClip(reader);
        case EAssetType::Model: return std::make_shared<EntityRecord>(ReadEntityRecord(reader));
        default: return {};
    }
}

}  // namespace

LoadedAsset LoadQVData(ByteView file, EAssetType type, render::TextureOptions options) {
    if (IsImageFile(file)) {
        if (type != EAssetType::Texture2D) return {};
        // Clearing the flag here also keeps bare pictures from reaching the readable-texture error
        // in CreateTexture2D.
        options.readable = false;
        return CreateTexture2D(file, options);
    }
    // Only DecodeError becomes an empty result; any other exception passes through.
    try {
        return DecodeBlob(file, type, options);
    } catch (const DecodeError& error) {
        LogService::Log(error.what());
        return {};
    }
}

render::TexturePtr CreateTexture2D(ByteView file, render::TextureOptions options) {
    render::TexturePtr texture;
    try {
        texture = std::make_shared<render::Texture>(render::Image::Decode(file), options);
    } catch (const DecodeError&) {
        LogService::LogWarning("GameResourceManager.CreateTexture2D Failed");
        return nullptr;
    }
    // Only the editor's tools read pictures back; elsewhere a readable one is a caller's mistake, though harmless.
    if (options.readable && !QVAppService::sharedInstance().IsStudioAppType()) {
        LogService::LogError("Texture is Readable in no-studio");
    }
    return texture;
}

render::TexturePtr ReadTexture2D(BinaryReaderEx& reader, render::TextureOptions options) {
    // The version is read only to step over it, since the picture's bytes follow.
    ReadRecordVersion(reader);
    return CreateTexture2D(reader.ReadList<uint8_t>(), options);
}

AssetPtr<anim::Clip> ReadAnimationClip(BinaryReaderEx& reader) {
    const std::optional<ClipRecord> record = ReadClipRecord(reader);
    // A version that is too old gives no record, and so a null clip without an exception.
    if (!record) return nullptr;
    const auto clip = std::make_shared<anim::Clip>();
    clip->name = record->name;
    clip->wrapMode = record->wrapMode;
    for (const ClipRecord::Track& track : record->curves) {
        // No node has the empty property, so an animator's curve only counts toward the length.
        clip->SetCurve(track.path, record->bindsToAnimator ? "" : track.property, MakeCurve(track));
    }
    // When IsStudioAndNonePlay holds, the clip keeps its curves but is returned without its
    // events.
    if (!QVAppService::sharedInstance().IsStudioAndNonePlay()) {
        for (const ClipRecord::Event& event : record->events)
            clip->AddEvent({event.time, event.functionName, event.text});
    }
    return clip;
}

}  // namespace qv
