/*
 * Runs pictures through the import pipeline and measures what comes back. Synthetic scenes are
 * encoded to ETC2 and PVRTC, decoded again and compared by signal-to-noise ratio, since both
 * formats lose detail. Whole containers are then built from a PNG, cut into sections and loaded as
 * textures, to check order, size and which way up they are. The remaining tests cover format
 * detection, palette PNGs, temporary files and refused input, partly through the text that is
 * logged.
 */
#include "resources/import/image_pipeline.h"

#include <epoxy/gl.h>
#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "fixtures/render/screen_picture.h"
#include "fixtures/render/stage.h"
#include "resources/import/block_decoders.h"
#include "resources/import/etc2_encoder.h"
#include "resources/import/image_compressed.h"
#include "resources/import/pvrtc_encoder.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv::ImageCompressed {
namespace {

using ImagePipelineTest = test::EngineTest;

/// Of the colour channels, in decibels.
double Psnr(const render::Image& a, const render::Image& b) {
    // Walks the pixels of the first picture and indexes the second alike, so both must have the
    // same size. Alpha is left out, which is why the tests measure it apart.
    double sum = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i) {
        const Color32 p = a.Pixels()[i], q = b.Pixels()[i];
        sum += std::pow(p.r - q.r, 2) + std::pow(p.g - q.g, 2) + std::pow(p.b - q.b, 2);
    }
    const double mean = sum / (3.0 * static_cast<double>(a.Pixels().size()));
    // Equal pictures would divide by zero, so they score 99, above every floor used here. If each
    // channel is off by one, the mean is 1 and the score about 48; a score of 44 allows a mean
    // square error of about 2.6.
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

/// Smooth shading with fine grain and hard edges, as in a photograph.
render::Image Scene(int width, int height, bool withAlpha = false) {
    render::Image image(width, height);
    // The fixed seed gives the same grain on each call, so the scores do not change from run to
    // run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = x / static_cast<double>(width), v = y / static_cast<double>(height);
            // Measured in fractions of the sides, so the disc becomes an ellipse in a picture that
            // is not square.
            const bool inDisc = std::hypot(u - 0.6, v - 0.4) < 0.2;
            const int r = static_cast<int>(120 + 100 * std::sin(u * 5) * std::cos(v * 3)) + grain(random);
            // The grain belongs to the second branch only: inside the disc green is a flat 210,
            // which gives the hard edge.
            const int g = inDisc ? 210 : static_cast<int>(60 + 150 * v) + grain(random);
            const int b = static_cast<int>(200 - 150 * u * v) + grain(random);
            // Alpha climbs from 0 at the left edge to just under 255 at the right; a width of 66
            // ends at 251.
            const auto a = static_cast<uint8_t>(withAlpha ? 255 * u : 255);
            image.At(x, y) = {static_cast<uint8_t>(std::clamp(r, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
                              static_cast<uint8_t>(std::clamp(b, 0, 255)), a};
        }
    }
    return image;
}

TEST_F(ImagePipelineTest, Etc2BlocksDecodeAsTheGraphicsDriverAndOurDecoderAgreeCloseToThePicture) {
    const render::Image picture = Scene(66, 38, /*withAlpha=*/true);
    const Bytes blocks = EncodeEtc2(picture);
    // 66 / 4 and 38 / 4 round up to 17 and 10 blocks of 16 bytes, so the right and bottom blocks
    // are only partly covered by the picture.
    ASSERT_EQ(blocks.size(), 17u * 10 * 16);
    const render::Image ours = DecodeEtc2(blocks, {66, 38});
    EXPECT_GT(Psnr(ours, picture), 32);
    // The worst pixel is taken instead of a mean, so one bad alpha block cannot hide among good
    // ones.
    int worstAlpha = 0;
    for (size_t i = 0; i < picture.Pixels().size(); ++i) {
        worstAlpha = std::max(worstAlpha, std::abs(ours.Pixels()[i].a - picture.Pixels()[i].a));
    }
    EXPECT_LE(worstAlpha, 8);

    // A gradient takes the planar mode, a flat colour any mode, and both come out nearly exact.
    render::Image gradient(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            gradient.At(x, y) = {static_cast<uint8_t>(16 * x), static_cast<uint8_t>(8 * y), 90, 255};
    EXPECT_GT(Psnr(DecodeEtc2(EncodeEtc2(gradient), {8, 8}), gradient), 44);
    const render::Image flat(4, 4, {37, 201, 99, 255});
    const render::Image flatBack = DecodeEtc2(EncodeEtc2(flat), {4, 4});
    EXPECT_GT(Psnr(flatBack, flat), 44);
    EXPECT_EQ(flatBack.At(3, 3).a, 255) << "an opaque block stays opaque";

    const test::Stage context;
    render::Image driver(66, 38);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA8_ETC2_EAC, 66, 38, 0, blocks.size(), blocks.data());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, driver.Pixels().data());
    glDeleteTextures(1, &texture);
    // Exact equality, with no flip: DecodeEtc2 and the driver both keep the rows in block order.
    // Closeness to the picture is judged above; here the two decoders must not differ by a single
    // bit.
    EXPECT_TRUE(driver == ours);
}

TEST_F(ImagePipelineTest, PvrtcBlocksDecodeCloseToThePictureAtEverySize) {
    render::Image gradient(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            gradient.At(x, y) = {static_cast<uint8_t>(16 * x), static_cast<uint8_t>(255 - 12 * y), 90, 255};
    // The floor is in decibels and set for each picture, as the loss depends on its content.
    const struct {
        const char* name;
        render::Image picture;
        double floor;
    } cases[] = {
        {"scene", Scene(64, 64), 32},
        {"scene with alpha, wider than high", Scene(128, 32, /*withAlpha=*/true), 28},
        // The picture repeats, so its edges blend with the opposite ones: a gradient pays for that most.
        {"gradient", gradient, 24},
        {"flat colour", render::Image(8, 8, {37, 201, 99, 255}), 36},
        {"fewer pixels than blocks", render::Image(4, 4, {200, 10, 60, 255}), 36},
    };
    for (const auto& [name, picture, floor] : cases) {
        const Vector2Int size{picture.Width(), picture.Height()};
        const Bytes blocks = EncodePvrtc4(picture);
        // A block covers 4x4 pixels in 8 bytes, with at least two blocks a side. The 4x4 picture
        // therefore takes 2 * 2 * 8 = 32 bytes, not 8, and 128x32 takes 32 * 8 * 8 = 2048.
        EXPECT_EQ(blocks.size(), 8u * std::max(size.x / 4, 2) * std::max(size.y / 4, 2)) << name;
        const render::Image back = DecodePvrtc(blocks, size, PvrtcRate::FourBits);
        EXPECT_GT(Psnr(back, picture), floor) << name;
        // Away from the edges, alpha keeps within its three stored bits.
        int worstAlpha = 0;
        // Two pixels are skipped on each side, where blending reaches across to the opposite edge.
        // For the 4x4 picture the range is empty and the worst difference stays 0.
        for (int y = 2; y < size.y - 2; ++y) {
            for (int x = 2; x < size.x - 2; ++x) {
                worstAlpha = std::max(worstAlpha, std::abs(back.At(x, y).a - picture.At(x, y).a));
            }
        }
        // Eight levels spread over 255 lie about 36 apart, so rounding alone can cost 18; the rest
        // is room for blending.
        EXPECT_LE(worstAlpha, 24) << name;
    }
    // The sides may differ, as 128x32 shows, but 12 is no power of two.
    EXPECT_THROW(EncodePvrtc4(render::Image(12, 8)), std::invalid_argument);
}

TEST_F(ImagePipelineTest, APictureBecomesAContainerOfItsOwnFileAndASquareEtc2SectionThatDrawAlike) {
    // Red above, blue below: a picture that shows which way up it is drawn.
    render::Image picture = Scene(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (x < 40) picture.At(x, y) = y < 100 ? Color32{230, 20, 20, 255} : Color32{20, 20, 230, 255};
    const Bytes png = picture.EncodePng();
    const Bytes container = EncodeImgStream(png);

    const ImgDataInfo file = DecodeImgStream(container, ImgBuffType::png);
    const ImgDataInfo etc = DecodeImgStream(container, ImgBuffType::etc);
    const ImgDataInfo pvr = DecodeImgStream(container, ImgBuffType::pvr);
    // The sections are optional, and stopping here keeps the dereferences below from touching an
    // empty one.
    ASSERT_TRUE(file.bytes && pvr.bytes && etc.bytes);
    // The file first, then PVRTC, then ETC2.
    EXPECT_EQ(file.sections[0].start, 0);
    // Offsets count from the first section, not from the start of the container, and an end is the
    // section's last byte, hence the + 1.
    EXPECT_EQ(pvr.sections[static_cast<size_t>(ImgBuffType::pvr)].start, file.sections[0].end + 1);
    EXPECT_EQ(etc.sections[static_cast<size_t>(ImgBuffType::etc)].start,
              pvr.sections[static_cast<size_t>(ImgBuffType::pvr)].end + 1);
    EXPECT_EQ(*file.bytes, EncodeSection(LoadImgType::png, png)) << "the creator's file goes up untouched";

    const render::Image original = LoadTextureByBytes(*file.bytes)->GetImage();
    const render::Image square = LoadTextureByBytes(*etc.bytes)->GetImage();
    // Both sides become 512, the first power of two that holds the longer side of 300, so the
    // picture is stretched and not padded.
    ASSERT_EQ(square.Width(), 512);
    ASSERT_EQ(square.Height(), 512);
    test::KeepPicture(original, "container_png");
    test::KeepPicture(square, "container_etc2");
    // Psnr needs equal sizes, so the square is first brought back to 300x200. The floor covers the
    // loss of two resizings as well as that of the blocks.
    EXPECT_GT(Psnr(square.Resized(300, 200), original), 26);
    // The same way up: the red stripe is at the top of both.
    EXPECT_GT(original.At(10, 20).r, 200);
    // The stripe is 40 of 300 pixels wide, about 68 of 512, so column 10 lies inside it at either
    // size. Rows 20 and 500 of 512 match rows of about 8 and 195 of 200, well inside the red and
    // the blue half.
    EXPECT_GT(square.At(10, 20).r, 200);
    EXPECT_GT(square.At(10, 500).b, 200);

    const render::Image pvrSquare = LoadTextureByBytes(*pvr.bytes)->GetImage();
    ASSERT_EQ(pvrSquare.Width(), 512);
    ASSERT_EQ(pvrSquare.Height(), 512);
    test::KeepPicture(pvrSquare, "container_pvrtc");
    EXPECT_GT(Psnr(pvrSquare.Resized(300, 200), original), 26);
    EXPECT_GT(pvrSquare.At(10, 20).r, 200);
    EXPECT_GT(pvrSquare.At(10, 500).b, 200);
}

TEST_F(ImagePipelineTest, PicturesAreToldByTheirBytesAndSidesRiseToPowersOfTwo) {
    // Length matters as well as the first bytes: the eight bytes that open a PNG are not enough
    // alone, and one byte more makes them count. Empty input is unknown, not an error.
    const struct {
        Bytes bytes;
        IMAGE_FORMAT format;
    } cases[] = {
        {{0xFF, 0xD8, 0x00, 0xFF, 0xD9}, IMAGE_FORMAT::FIF_JPEG},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, IMAGE_FORMAT::FIF_UNKNOWN},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0}, IMAGE_FORMAT::FIF_PNG},
        {{0xFF, 0xD8, 0xFF}, IMAGE_FORMAT::FIF_UNKNOWN},
        {{}, IMAGE_FORMAT::FIF_UNKNOWN},
    };
    for (const auto& [bytes, format] : cases) EXPECT_EQ(CheckImageFormat(bytes), format);
    for (const auto& [from, to] : {std::pair{0, 1}, {1, 1}, {3, 4}, {64, 64}, {300, 512}}) {
        int value = from;
        P(value);
        EXPECT_EQ(value, to);
    }
    EXPECT_EQ(Ps(render::Image(256, 128)).Width(), 256);
    EXPECT_EQ(Ps(render::Image(256, 128)).Height(), 256);

    // Must exist before the first EncodeImgStream call, or the refusals counted at the end would
    // be missed.
    test::ConsoleCapture console;
    const Bytes empty = EncodeImgStream({});
    // Empty input still gives a container, made of the 64-byte header alone with every byte 0xFF:
    // no section is present.
    ASSERT_EQ(empty.size(), 64u);
    EXPECT_TRUE(std::ranges::all_of(empty, [](uint8_t byte) { return byte == 0xFF; }));
    // Bytes of no picture kind are kept as the container's only section, whatever they are.
    const Bytes junk{1, 2, 3};
    const ImgDataInfo kept = DecodeImgStream(EncodeImgStream(junk), ImgBuffType::png);
    // The section is longer than the junk because EncodeSection's header comes before it.
    ASSERT_TRUE(kept.bytes && kept.bytes->size() > junk.size());
    EXPECT_EQ(Bytes(kept.bytes->end() - std::ssize(junk), kept.bytes->end()), junk) << "the section ends in them";
    EXPECT_FALSE(kept.HasData(ImgBuffType::pvr) || kept.HasData(ImgBuffType::etc));
    // One refusal from each of the two encodings, each time.
    const std::string text = console.Text();
    const std::string_view refusal = "only png or jpeg files supported";
    size_t refusals = 0;
    // Each search starts one past the last hit, or it would find the same place for ever. Two
    // containers, the empty one and the junk one, times two encodings make 4.
    for (size_t at = text.find(refusal); at != std::string::npos; at = text.find(refusal, at + 1)) ++refusals;
    EXPECT_EQ(refusals, 4u);
}

TEST_F(ImagePipelineTest, APngIsQuantisedToAPaletteThatDecodesToTheSamePicture) {
    const render::Image picture = Scene(120, 90, /*withAlpha=*/true);
    const Bytes png = picture.EncodePng();
    const std::optional<Bytes> smaller = LoadPngBuf(png);
    ASSERT_TRUE(smaller);
    EXPECT_LT(smaller->size(), png.size());
    const render::Image back = render::Image::Decode(*smaller);
    ASSERT_EQ(back.Width(), 120);
    // The floor is lower than for the block formats, as a palette has few colours for the grain.
    EXPECT_GT(Psnr(back, picture), 24);
    test::ConsoleCapture console;
    // Bytes that are no PNG give no result at all, unlike the cut PNG below, which comes back
    // unchanged.
    EXPECT_FALSE(LoadPngBuf(AsBytes(std::string_view("not a png"))));

    // A PNG cut short cannot be made smaller: it goes on as it came, and the size handed back is logged too.
    LogService::EnableLog = true;
    // The signature and the size chunk of a PNG take 8 + 25 = 33 bytes, so 40 keeps both and
    // breaks off in the chunk after them. It still passes for a PNG, and only the conversion
    // fails.
    const Bytes cut(png.begin(), png.begin() + 40);
    EXPECT_EQ(LoadPngBuf(cut), cut);
    LogService::EnableLog = false;
    EXPECT_THAT(console.Text(), testing::HasSubstr("ConvertImageToPng Faild"));
    EXPECT_THAT(console.Text(), testing::HasSubstr("in LoadPngBuf bs.length == 40"));
}

TEST_F(ImagePipelineTest, FilesAreToldByTheirBytesGetFreshTemporaryNamesAndPowerOfTwoPicturesAreKnown) {
    const std::filesystem::path png = GetTempFileByImageFormat(IMAGE_FORMAT::FIF_PNG);
    const std::filesystem::path jpg = GetTempFileByImageFormat(IMAGE_FORMAT::FIF_JPEG);
    const std::filesystem::path other = GetTempFileByImageFormat(IMAGE_FORMAT::FIF_UNKNOWN);
    EXPECT_EQ(png.extension(), ".png");
    EXPECT_EQ(jpg.extension(), ".jpg");
    EXPECT_NE(other.extension(), ".png");
    EXPECT_NE(png.stem(), jpg.stem()) << "each name is a fresh one";
    EXPECT_EQ(png.parent_path(), std::filesystem::temp_directory_path());
    // Only names are handed out; creating the file is left to the caller.
    for (const auto& name : {png, jpg, other}) EXPECT_FALSE(std::filesystem::exists(name));

    const Bytes square = render::Image(64, 32).EncodePng();
    ASSERT_TRUE(WriteFileAtomically(png, square));
    EXPECT_EQ(CheckImageFormat(png), IMAGE_FORMAT::FIF_PNG);
    EXPECT_EQ(CheckImageFormat(jpg), IMAGE_FORMAT::FIF_UNKNOWN) << "no file";
    DelFile(png);
    // The second call finds nothing to delete and must pass quietly.
    DelFile(png);
    EXPECT_FALSE(std::filesystem::exists(png));

    // Each side is judged alone: 64x32 counts though it is not square, 64x48 fails by its height,
    // and bytes that are no picture give false instead of an exception.
    EXPECT_TRUE(IfPot(square));
    EXPECT_FALSE(IfPot(render::Image(64, 48).EncodePng()));
    EXPECT_FALSE(IfPot(Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace qv::ImageCompressed
