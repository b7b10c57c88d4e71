/*
 * Maps each kind of asset name to a path in the content folder and passes the bytes to WriteFile,
 * which does all the writing and throws on failure.
 */
#include "asset_builder/content_writer.h"

#include "engine/base/text.h"
#include "engine/io/bundle.h"
#include "engine/io/files.h"

namespace qv::assets {

void ContentWriter::WriteAsset(std::string_view name, ByteView file) const {
    WriteFile(fmt::format("{}.qv", name), file);
}

// Only the bundle's path is lowered: "QVTexture/mubu" goes to "qvtexture/mubu.ab", but the entry
// inside stays "QVTexture/mubu.png".
void ContentWriter::WriteTexture(std::string_view name, const render::Image& image) const {
    Bundle bundle;
    bundle.Add(fmt::format("{}.png", name), image.EncodePng());
    WriteFile(fmt::format("resource/localgameresource/{}.ab", ToLower(name)), bundle.Encode());
}

void ContentWriter::WriteBuiltinTexture(std::string_view name, const render::Image& image) const {
    WriteFile(fmt::format("builtin/{}.png", name), image.EncodePng());
}

void ContentWriter::WriteNodeTemplate(std::string_view name, ByteView blob) const {
    WriteFile(fmt::format("builtin/{}.qv", name), blob);
}

// `path` must be relative, since joining an absolute one would discard `folder_`.
void ContentWriter::WriteFile(std::string_view path, ByteView file) const {
    if (!WriteFileAtomically(folder_ / path, file)) throw std::runtime_error(fmt::format("cannot write {}", path));
}

}  // namespace qv::assets
