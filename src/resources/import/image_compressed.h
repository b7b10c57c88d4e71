#pragma once

#include <array>
#include <filesystem>
#include <optional>

#include "engine/base/bytes.h"
#include "engine/render/texture.h"

namespace qv {

/// What the payload of a section is.
enum class LoadImgType : int16_t {
    png = 0,     ///< A PNG or JPEG file.
    dds = 1,     ///< Reserved.
    etc = 2,     ///< ETC2 with alpha, 8 bits a pixel.
    pvr = 3,     ///< PVRTC, 2 bits a pixel.
    pvr1_4 = 4,  ///< PVRTC, 4 bits a pixel.
};

/// A section of a container, in the order of its header; or the whole body.
enum class ImgBuffType : int32_t { png = 0, pvr = 1, etc = 2, dds = 3, all = 4 };

/// A container's header, and the bytes that were asked for.
struct ImgDataInfo {
    static constexpr size_t kSectionCount = 4;

    /// The first and last byte of a section, counted from the start of the body.
    struct Extent {
        static constexpr int64_t kAbsent = -1;

        int64_t start = kAbsent;
        int64_t end = kAbsent;

        bool IsPresent() const { return start != kAbsent && end != kAbsent; }
    };

    bool HasData(ImgBuffType type) const;

    std::array<Extent, kSectionCount> sections;  ///< By `ImgBuffType`.
    std::optional<Bytes> bytes;
};

/// Imported pictures. A container holds several encodings of one picture, each in a section; a texture resource is
/// exactly one section.
namespace ImageCompressed {

/// `size` is not stored for a picture file. Throws std::length_error if a number does not fit.
Bytes EncodeSection(LoadImgType kind, ByteView payload, Vector2Int size = {});
/// Takes the sections by `ImgBuffType`; an empty one is absent.
Bytes EncodeContainer(const std::array<ByteView, ImgDataInfo::kSectionCount>& sections);

/// Throws DecodeError if the header, or the section that is asked for, does not lie within the container.
ImgDataInfo DecodeImgStream(ByteView container, ImgBuffType type);
/// Nothing if there is no such file, which is reported.
std::optional<ImgDataInfo> DecodeImgStream(const std::filesystem::path& file, ImgBuffType type);

/// Whether the bytes start as a section does.
bool ifStartWithHeader(ByteView bytes);

/// Makes a texture of one section. Mipmaps and linear colour apply to picture files only. Throws DecodeError.
render::TexturePtr LoadTextureByBytes(ByteView section, render::TextureOptions options = {});

}  // namespace ImageCompressed
}  // namespace qv
