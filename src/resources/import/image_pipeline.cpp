/*
 * Turns an imported PNG or JPEG into a container that holds the file beside its GPU encodings, and
 * separately reduces a PNG to a palette. EncodeImgStream tests the bytes with CheckImageFormat,
 * decodes them, has HandleImg bring the picture to an upside-down power-of-two square through Ps,
 * P and ST, and hands that one result to both encoders. LoadPngBuf takes the other path: the same
 * test and decoding, then Quantize, whose indices and palette PalettePng writes out as a file.
 * Failures are logged and lead to a smaller container or the unchanged input.
 */
#include "resources/import/image_pipeline.h"

#include <libimagequant.h>
#include <zlib.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <random>

#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/shared_library.h"
#include "engine/io/files.h"
#include "resources/import/etc2_encoder.h"
#include "resources/import/image_compressed.h"
#include "resources/import/pvrtc_encoder.h"

namespace qv::ImageCompressed {
namespace {

/// The palette quantiser, opened by the first picture that is reduced to a palette, with the thread pool it brings.
struct Quantiser {
    // Stays the first member: members are initialised in order of declaration, and the functions
    // below are looked up in it.
    SharedLibrary library{QV_IMAGEQUANT_LIBRARY};
    QV_LIBRARY_FUNCTION(library, liq_attr_create);
    QV_LIBRARY_FUNCTION(library, liq_attr_destroy);
    QV_LIBRARY_FUNCTION(library, liq_get_palette);
    QV_LIBRARY_FUNCTION(library, liq_image_create_rgba);
    QV_LIBRARY_FUNCTION(library, liq_image_destroy);
    QV_LIBRARY_FUNCTION(library, liq_image_quantize);
    QV_LIBRARY_FUNCTION(library, liq_result_destroy);
    QV_LIBRARY_FUNCTION(library, liq_set_quality);
    QV_LIBRARY_FUNCTION(library, liq_write_remapped_image);
};

const Quantiser& Liq() {
    return OpenedLibrary<Quantiser>();
}

// Below the minimum, liq_image_quantize gives up and LoadPngBuf keeps its input. The maximum lets
// the library use fewer colours once that quality is reached.
constexpr int kMinQuality = 45;
constexpr int kMaxQuality = 80;

// PNG stores its numbers with the highest byte first: 300 is 0x0000012C and goes out as 00 00 01
// 2C.
void PutBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers type and data. That is why `start`
// is taken after the length is written. Empty data still gives a full chunk of twelve bytes, as
// IEND needs.
void PutChunk(Bytes& out, std::string_view type, ByteView data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

/// A PNG of 8-bit palette indices, with the palette's alpha.
std::optional<Bytes> PalettePng(int width, int height, const liq_palette& palette, ByteView indices) {
    Bytes rows;
    rows.reserve((static_cast<size_t>(width) + 1) * height);
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter type; 0 leaves the indices as they are.
        rows.push_back(0);
        const auto row = indices.subspan(static_cast<size_t>(y) * width, width);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    // The bound covers the worst case, so the output cannot run out of room. compress2 then
    // replaces the capacity in `packedSize` with the length it wrote, to which the buffer is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
        return std::nullopt;
    }
    packed.resize(packedSize);

    Bytes header, colors, alphas;
    PutBigEndian(header, width), PutBigEndian(header, height);
    // Eight bits an index, colour type 3 for a palette, then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    for (unsigned i = 0; i < palette.count; ++i) {
        colors.insert(colors.end(), {palette.entries[i].r, palette.entries[i].g, palette.entries[i].b});
        alphas.push_back(palette.entries[i].a);
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG fixes this order: the header first, the palette before its alphas, both before the
    // pixels, and IEND last.
    PutChunk(png, "IHDR", header);
    PutChunk(png, "PLTE", colors);
    PutChunk(png, "tRNS", alphas);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

// Each handle is owned as soon as it is made, so an early return frees what exists so far, the
// latest first. Any refusal by the library gives nothing.
std::optional<Bytes> Quantize(const render::Image& image) {
    const Quantiser& liq = Liq();
    const std::unique_ptr<liq_attr, decltype(&liq_attr_destroy)> attr(liq.liq_attr_create(), liq.liq_attr_destroy);
    if (!attr || liq.liq_set_quality(attr.get(), kMinQuality, kMaxQuality) != LIQ_OK) return std::nullopt;
    // The library keeps a pointer to these pixels instead of copying them, so `image` must outlive
    // `picture`. The final 0 selects the default gamma.
    const std::unique_ptr<liq_image, decltype(&liq_image_destroy)> picture(
        liq.liq_image_create_rgba(attr.get(), image.Pixels().data(), image.Width(), image.Height(), 0),
        liq.liq_image_destroy);
    liq_result* made = nullptr;
    if (!picture || liq.liq_image_quantize(picture.get(), attr.get(), &made) != LIQ_OK) return std::nullopt;
    const std::unique_ptr<liq_result, decltype(&liq_result_destroy)> result(made, liq.liq_result_destroy);
    Bytes indices(static_cast<size_t>(image.Width()) * image.Height());
    if (liq.liq_write_remapped_image(result.get(), picture.get(), indices.data(), indices.size()) != LIQ_OK) {
        return std::nullopt;
    }
    // The palette is fetched after remapping, which can still refine it. It belongs to `result`,
    // which lives until PalettePng has returned.
    return PalettePng(image.Width(), image.Height(), *liq.liq_get_palette(result.get()), indices);
}

}  // namespace

Bytes EncodeImgStream(ByteView picture, std::string_view typeName) {
    static_cast<void>(typeName);  // Every section is a "Texture2D"; the parameter keeps the callers' form.
    std::array<Bytes, ImgDataInfo::kSectionCount> sections;
    // Filled before the format test, so even bytes of an unknown kind are kept. Sections that are
    // not assigned reach the container empty.
    if (!picture.empty()) sections[static_cast<size_t>(ImgBuffType::png)] = EncodeSection(LoadImgType::png, picture);
    if (CheckImageFormat(picture) == IMAGE_FORMAT::FIF_UNKNOWN) {
        // Each of the two encodings refuses it.
        console::Error("only png or jpeg files supported");
        console::Error("only png or jpeg files supported");
    } else {
        std::optional<render::Image> prepared;
        try {
            // The format test looks only at the ends of the data, so a picture damaged in between
            // fails here. One decoding serves both encodings, hence the two messages below.
            prepared = HandleImg(render::Image::Decode(picture));
        } catch (const std::exception& error) {
            console::Error("ConvertImageToPVR Faild: {}", error.what());
            console::Error("ConvertImageToETC Faild: {}", error.what());
        }
        // The encoders run outside the try block, so whatever they throw reaches the caller.
        if (prepared) {
            // The size of the prepared square, not of the file: a 300 x 200 picture is recorded as
            // 512 x 512.
            const Vector2Int size{prepared->Width(), prepared->Height()};
            // The container keeps the sections in this order: the file, PVRTC, then ETC2.
            sections[static_cast<size_t>(ImgBuffType::pvr)] =
                EncodeSection(LoadImgType::pvr1_4, EncodePvrtc4(*prepared), size);
            sections[static_cast<size_t>(ImgBuffType::etc)] =
                EncodeSection(LoadImgType::etc, EncodeEtc2(*prepared), size);
        }
    }
    return EncodeContainer({sections[0], sections[1], sections[2], sections[3]});
}

IMAGE_FORMAT CheckImageFormat(ByteView bytes) {
    constexpr uint8_t kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // Asks for at least one byte after the eight of the signature; the signature alone is unknown.
    if (bytes.size() >= 9 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) return IMAGE_FORMAT::FIF_PNG;
    // A JPEG must start with FF D8 and end with FF D9, so one with extra bytes after its end
    // marker is unknown. The size test comes first because the others index the bytes.
    if (bytes.size() >= 5 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[bytes.size() - 2] == 0xFF &&
        bytes.back() == 0xD9) {
        return IMAGE_FORMAT::FIF_JPEG;
    }
    return IMAGE_FORMAT::FIF_UNKNOWN;
}

IMAGE_FORMAT CheckImageFormat(const std::filesystem::path& file) {
    const std::optional<Bytes> bytes = ReadFile(file);
    return bytes ? CheckImageFormat(*bytes) : IMAGE_FORMAT::FIF_UNKNOWN;
}

std::filesystem::path GetTempFileByImageFormat(IMAGE_FORMAT kind) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    std::filesystem::path name;
    // A name that no file has yet, unique within the folder; the caller creates the file.
    static std::atomic<uint32_t> counter = 0;
    std::random_device seed;
    do {
        // Eight random hex digits, then the low 16 bits of the counter as four: seed 0x1A2B and
        // count 5 give "tmp00001A2B0005.tmp".
        name = folder / fmt::format("tmp{:08X}{:04X}.tmp", seed(), counter++ & 0xFFFF);
    } while (std::filesystem::exists(name, error));
    if (kind == IMAGE_FORMAT::FIF_PNG) name.replace_extension(".png");
    if (kind == IMAGE_FORMAT::FIF_JPEG) name.replace_extension(".jpg");
    return name;
}

// The error code is dropped, so neither a missing file nor a failed removal is reported.
void DelFile(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::remove(file, error);
}

// Decodes the whole picture to learn its size. The sides need not be equal: 256 x 64 passes here,
// though Ps would still resample it.
bool IfPot(ByteView bytes) {
    try {
        const render::Image picture = render::Image::Decode(bytes);
        return Sp(picture.Width()) && Sp(picture.Height());
    } catch (const std::exception&) {
        return false;
    }
}

render::Image HandleImg(const render::Image& picture) {
    // The flip follows the resampling. ST samples at corners, which is not symmetric, so the
    // opposite order would give other pixels.
    return Ps(picture).FlippedVertically();
}

render::Image Ps(const render::Image& picture) {
    if (picture.Width() == picture.Height() && Sp(picture.Width())) return picture;
    int width = picture.Width(), height = picture.Height();
    P(width), P(height);
    // Both sides take the larger value, so the picture is stretched without keeping its
    // proportions: 300 x 200 rounds to 512 and 256, and becomes 512 x 512.
    const int side = std::max(width, height);
    return ST(picture, side, side);
}

render::Image ST(const render::Image& source, int width, int height) {
    render::Image resampled(width, height);
    // Coordinates outside the source repeat its edge. This is needed because x0 can be -1 and x0 +
    // 1 can equal the width. The source must have at least one pixel each way, or the clamp's
    // bounds would be reversed.
    const auto at = [&](int x, int y, int c) {
        const Color32 color = source.At(std::clamp(x, 0, source.Width() - 1), std::clamp(y, 0, source.Height() - 1));
        return static_cast<float>(c == 0 ? color.r : c == 1 ? color.g : c == 2 ? color.b : color.a);
    };
    for (int y = 0; y < height; ++y) {
        // The sample point is the pixel's corner, in the source's texel space.
        const float sy =
            static_cast<float>(y) / static_cast<float>(height) * static_cast<float>(source.Height()) - 0.5f;
        // Rounds down where a plain cast would round towards zero: -0.5 must give -1 with a
        // fraction of 0.5, not 0 with a negative weight.
        const int y0 = static_cast<int>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            // Going from 2 to 4 pixels, x = 0 to 3 sample at -0.5, 0, 0.5 and 1: the edge, the
            // first texel, halfway, and the second texel.
            const float sx =
                static_cast<float>(x) / static_cast<float>(width) * static_cast<float>(source.Width()) - 0.5f;
            const int x0 = static_cast<int>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            std::array<uint8_t, 4> channels{};
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
                const float bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
                channels[c] = static_cast<uint8_t>(std::clamp(std::lround(top * (1 - fy) + bottom * fy), 0L, 255L));
            }
            resampled.At(x, y) = {channels[0], channels[1], channels[2], channels[3]};
        }
    }
    return resampled;
}

void P(int& value) {
    // Values of 1 or less are caught first, as a negative one would turn into a huge unsigned
    // number. 300 becomes 512, and 512 stays.
    value = value <= 1 ? 1 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(value)));
}

bool Sp(int value) {
    // Subtracting 1 flips the lowest set bit and those under it, so only a single-bit value leaves
    // nothing: 64 & 63 is 0, 96 & 95 is 64.
    return value != 0 && (value & (value - 1)) == 0;
}

std::optional<Bytes> LoadPngBuf(ByteView png) {
    LogService::Log("in LoadPngBuf pngBytes.length == {0}", png.size());
    // Only here does the caller get nothing, and a JPEG is turned away too. Later failures return
    // a copy of the input.
    if (CheckImageFormat(png) != IMAGE_FORMAT::FIF_PNG) {
        console::Error("only png or jpeg files supported");
        return std::nullopt;
    }
    std::optional<Bytes> smaller;
    try {
        smaller = Quantize(render::Image::Decode(png));
        if (!smaller) console::Error("ConvertImageToPng Faild");
    } catch (const std::exception& error) {
        console::Error("ConvertImageToPng Faild: {}", error.what());
    }
    // A picture that cannot be made smaller goes on as it came.
    Bytes result = smaller ? std::move(*smaller) : Bytes(png.begin(), png.end());
    LogService::Log("in LoadPngBuf bs.length == {0}", result.size());
    return result;
}

}  // namespace qv::ImageCompressed
