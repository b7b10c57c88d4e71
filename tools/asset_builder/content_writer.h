#pragma once

#include <filesystem>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/render/image.h"

namespace qv::assets {

/// Puts assets where the program looks for them in the content folder. Throws std::runtime_error if it cannot.
class ContentWriter {
public:
    explicit ContentWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// For "qvasset://<name>": a mesh or clip blob, or a sound file.
    void WriteAsset(std::string_view name, ByteView file) const;
    /// For "qvasset://<name>".
    void WriteTexture(std::string_view name, const render::Image& image) const;
    /// For `render::LoadBuiltinTexture(name)`.
    void WriteBuiltinTexture(std::string_view name, const render::Image& image) const;
    /// For `QVLocalResourceService::LoadNodeTemplate(name)`: what `MakeGameObjectBlob` gave.
    void WriteNodeTemplate(std::string_view name, ByteView blob) const;

    /// Any other file, by its path in the content folder.
    void WriteFile(std::string_view path, ByteView file) const;

private:
    std::filesystem::path folder_;
};

}  // namespace qv::assets
