#pragma once

#include <string_view>

#include "engine/base/bytes.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

/// The assets that ship in the content folder's "builtin", by their path there without the extension. Each is read
/// once and then shared: clone a material before changing it. A missing one gives none; a damaged one is also logged.
/// docs/render.md describes the two text formats.
namespace qv::render {

/// "<path>.png". The options of the first request hold.
TexturePtr LoadBuiltinTexture(std::string_view path, TextureOptions options = {});

/// "<path>.material".
std::shared_ptr<const Material> LoadBuiltinMaterial(std::string_view path);
/// A material written as the built-in ones are, from elsewhere, such as a downloaded bundle. Throws DecodeError.
std::shared_ptr<const Material> DecodeMaterial(ByteView file, std::string_view name);

/// "<path>.profile".
std::optional<PostProcessProfile> LoadBuiltinProfile(std::string_view path);

}  // namespace qv::render
