#pragma once

#include "engine/base/bytes.h"
#include "engine/render/texture.h"
#include "resources/store/loaded_asset.h"

namespace qv {

class BinaryReaderEx;

/// Decodes a resource file or a picture file as a mesh, texture, animation clip or model. Gives none if the file holds
/// something else or is damaged, which is logged. A bare picture file is never readable.
LoadedAsset LoadQVData(ByteView file, EAssetType type, render::TextureOptions options = {});

/// Decodes a PNG or JPEG file. Null, with a warning, if it is neither. A readable texture outside the editor is logged
/// as an error, and still made.
render::TexturePtr CreateTexture2D(ByteView file, render::TextureOptions options = {});

/// Reads a record that wraps a picture file. Throws DecodeError if the record is cut short.
render::TexturePtr ReadTexture2D(BinaryReaderEx& reader, render::TextureOptions options = {});

/// Null for a version that is too old. Throws DecodeError.
AssetPtr<anim::Clip> ReadAnimationClip(BinaryReaderEx& reader);

}  // namespace qv
