#pragma once

#include <string>

#include "core/scene_format/enums/object_enums.h"
#include "engine/base/bytes.h"
#include "resources/import/import_error.h"

namespace qv {

/// What a creator's file becomes when it is imported: a resource file that the asset store reads.
struct ConvertedFile {
    EImportError error = EImportError::None;
    /// Texture2D for a picture, AudioClip for a sound, Mesh for a model; None after an error.
    EAssetType type = EAssetType::None;
    /// A PNG picture, the sound as it came, or a mesh resource file.
    Bytes file;
    /// Of the converted file, with its dot.
    std::string extension;
};

/// Turns pictures, sounds and models into the resource files of the asset store, wholly in this process. Hostile
/// input fails alone, with a logged line; nothing is written anywhere.
namespace FileImport {

/// The largest side of an imported picture, in pixels.
inline constexpr int kMaxImageSide = 4096;
/// The longest imported sound, in seconds.
inline constexpr double kMaxSoundSeconds = 600;
/// The most vertices of an imported model.
inline constexpr size_t kMaxVertices = 1 << 22;

/// By the content alone: PNG and JPEG are Texture2D; WAV and OGG AudioClip; OBJ, glTF and FBX Mesh; else None.
EAssetType DetectType(ByteView content);

/// Converts a file of whatever kind DetectType finds.
ConvertedFile Convert(ByteView content);

/// A PNG or JPEG becomes a PNG of at most kMaxImageSide pixels a side.
ConvertedFile ConvertPicture(ByteView content);
/// A WAV or OGG file that decodes whole and lasts at most kMaxSoundSeconds.
ConvertedFile ConvertSound(ByteView content);
/// An OBJ, glTF or FBX model, all of its meshes in one, mirrored as the asset store's meshes are.
ConvertedFile ConvertModel(ByteView content);

}  // namespace FileImport
}  // namespace qv
