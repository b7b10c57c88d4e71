/*
 * Writes and reads two nested formats. A section holds one encoding of a picture: a blob header,
 * version, kind, a size for block formats, and the counted payload. A container holds the extents
 * of four sections, followed by their bytes. DecodeImgStream cuts a section out of a container,
 * and LoadTextureByBytes turns a section into a texture. It reads the fields in the order in which
 * EncodeSection writes them, so the two must change together.
 */
#include "resources/import/image_compressed.h"

#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "resources/formats/asset_blob.h"
#include "resources/import/block_decoders.h"

namespace qv {
namespace {

constexpr int16_t kSectionVersion = 1;
/// A longer payload is loaded, with a warning.
constexpr int32_t kMaxTextureSize = 1 << 20;

// Relies on the order of LoadImgType. Writer and reader both ask here, so they agree on whether
// the two size fields are present.
bool StoresSize(LoadImgType kind) {
    return kind >= LoadImgType::dds && kind <= LoadImgType::pvr1_4;
}

// `end` is inclusive: 10 to 19 is ten bytes and needs a body of at least 20. For the picture file
// the same extent yields bytes 0 to 9, as only its length is used.
ByteView Cut(ByteView body, ImgDataInfo::Extent extent, ImgBuffType type) {
    if (extent.start < 0 || extent.end < extent.start || extent.end >= std::ssize(body)) {
        throw DecodeError(fmt::format("bytes {} to {} are not among the {} of the image container", extent.start,
                                      extent.end, body.size()));
    }
    // The picture file comes first, whatever the header says.
    return body.subspan(type == ImgBuffType::png ? 0 : extent.start, extent.end - extent.start + 1);
}

ByteView ReadPayload(BinaryReaderEx& reader) {
    const auto length = reader.Read<int32_t>();
    if (length > kMaxTextureSize) {
        LogService::LogWarning("ImageCompressed.LoadTexture2DByBytes Texture.length.{0} is limit with 1MB", length);
    }
    // A negative length needs its own test, because std::cmp_greater compares true values and
    // would let -1 pass.
    if (length < 0 || std::cmp_greater(length, reader.Remaining())) {
        throw DecodeError(
            fmt::format("ImageCompressed.LoadTexture2DByBytes length.{} readLength.{}", length, reader.Remaining()));
    }
    return reader.ReadBytes(length);
}

render::Image DecodeBlocks(LoadImgType kind, ByteView payload, Vector2Int size) {
    switch (kind) {
        case LoadImgType::etc: return DecodeEtc2(payload, size);
        case LoadImgType::pvr: return DecodePvrtc(payload, size, PvrtcRate::TwoBits);
        case LoadImgType::pvr1_4: return DecodePvrtc(payload, size, PvrtcRate::FourBits);
        // Reached by dds and by numbers outside the enum, since the kind comes straight from the
        // file.
        default: throw DecodeError(fmt::format("no texture can be made of kind {}", static_cast<int>(kind)));
    }
}

}  // namespace

bool ImgDataInfo::HasData(ImgBuffType type) const {
    // `all` is no index into the sections, so it is answered first. A negative value becomes a
    // huge size_t below and fails the bound.
    if (type == ImgBuffType::all) return std::ranges::any_of(sections, &Extent::IsPresent);
    const auto index = static_cast<size_t>(type);
    return index < kSectionCount && sections[index].IsPresent();
}

namespace ImageCompressed {

Bytes EncodeSection(LoadImgType kind, ByteView payload, Vector2Int size) {
    BinaryWriterEx writer = StartBlob(EAssetType::Texture2D);
    writer.Write(kSectionVersion);
    writer.Write(kind);
    if (StoresSize(kind)) {
        writer.WriteCount<uint16_t>(size.x);
        writer.WriteCount<uint16_t>(size.y);
    }
    writer.WriteCount<int32_t>(payload.size());
    writer.WriteBytes(payload);
    return writer.Take();
}

// Lengths of 100, 0, 50 and 0 give the extents 0 to 99, absent, 100 to 149, absent. Positions
// leave out the header, and the bytes must follow in the same order.
Bytes EncodeContainer(const std::array<ByteView, ImgDataInfo::kSectionCount>& sections) {
    BinaryWriterEx writer;
    int64_t start = 0;
    for (const ByteView section : sections) {
        writer.Write(section.empty() ? ImgDataInfo::Extent{}
                                     : ImgDataInfo::Extent{start, start + std::ssize(section) - 1});
        start += std::ssize(section);
    }
    for (const ByteView section : sections) writer.WriteBytes(section);
    return writer.Take();
}

ImgDataInfo DecodeImgStream(ByteView container, ImgBuffType type) {
    BinaryReaderEx reader(container);
    ImgDataInfo info;
    for (ImgDataInfo::Extent& extent : info.sections) extent = reader.Read<ImgDataInfo::Extent>();
    // An absent section is no error: the header is returned with `bytes` unset.
    if (!info.HasData(type)) return info;

    ByteView wanted = reader.ReadBytes(reader.Remaining());
    if (type != ImgBuffType::all) wanted = Cut(wanted, info.sections[static_cast<size_t>(type)], type);
    // Copied, because the overload for files passes a local buffer that is gone when it returns.
    info.bytes.emplace(wanted.begin(), wanted.end());
    return info;
}

std::optional<ImgDataInfo> DecodeImgStream(const std::filesystem::path& file, ImgBuffType type) {
    if (const std::optional<Bytes> container = ReadFile(file)) return DecodeImgStream(*container, type);
    console::Error("no file {} exists !!", file.string());
    return std::nullopt;
}

bool ifStartWithHeader(ByteView bytes) {
    // The expected start is built by StartBlob itself, so it follows any change there. The
    // temporary bytes live just to the end of this statement; a view of them must not be kept.
    return AsText(bytes).starts_with(AsText(StartBlob(EAssetType::Texture2D).Take()));
}

render::TexturePtr LoadTextureByBytes(ByteView section, render::TextureOptions options) {
    BinaryReaderEx reader(section);
    // The string and the version are read only to move past them; neither value is checked here.
    reader.ReadString();
    reader.Read<int16_t>();
    const auto kind = reader.Read<LoadImgType>();
    // Braces fix the order of evaluation from left to right, so x is read before y. Parentheses
    // would leave it open.
    const Vector2Int size =
        StoresSize(kind) ? Vector2Int{reader.Read<uint16_t>(), reader.Read<uint16_t>()} : Vector2Int{};
    const ByteView payload = ReadPayload(reader);
    if (kind == LoadImgType::png) return std::make_shared<render::Texture>(render::Image::Decode(payload), options);

    // Blocks are stored as a graphics device takes them, the bottom row first. They are colours whatever the caller
    // asks for, and come without a mip chain.
    return std::make_shared<render::Texture>(
        DecodeBlocks(kind, payload, size).FlippedVertically(),
        render::TextureOptions{
            .mipmaps = false, .linear = false, .readable = options.readable, .cursor = options.cursor});
}

}  // namespace ImageCompressed
}  // namespace qv
