#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "app/import/upload_records.h"
#include "resources/import/image_compressed.h"

#include "engine/render/texture.h"
#include "engine/scene/behaviour.h"

namespace qv {

/// An operator's check of the image pipeline: converts one picture file into an image container and shows its ETC2
/// section as a texture.
class ImageCompressedTest final : public Behaviour {
public:
    /// Reads the whole file as the picture. Without an ETC2 section in the container, `texture` stays as it was.
    /// Throws DecodeError for a container that does not read back.
    void UploadFile(const std::filesystem::path& path);

    /// As the upload tool's.
    static std::optional<Bytes> Decode(const std::filesystem::path& path);
    static std::vector<FilePos> CreateFilePosByImgDataInfo(const ImgDataInfo& info);

    /// What the last run made of the ETC2 section.
    render::TexturePtr texture;
};

}  // namespace qv
