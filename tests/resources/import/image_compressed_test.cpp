/*
 * Checks how picture sections are wrapped, cut out of a container, refused and decoded to pixels.
 * Sections from EncodeSection go into EncodeContainer or straight to LoadTextureByBytes, and
 * malformed ones must end in DecodeError. ETC2 is held against the graphics driver on random
 * blocks, PVRTC against fixed colours.
 */
#include "resources/import/image_compressed.h"

#include <epoxy/gl.h>

#include <random>

#include "engine/base/decode_error.h"
#include "fixtures/render/stage.h"
#include "resources/formats/binary_writer.h"
#include "resources/import/block_decoders.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using namespace ImageCompressed;
using namespace std::string_view_literals;
using ImageCompressedTest = test::EngineTest;

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

/// Four like blocks that blend from opaque red to opaque blue.
Bytes RedToBlueBlocks(uint32_t modulation, bool secondMode) {
    // The bool lands in bit 0 of the colour word and picks the block's mode. With the same two
    // colours in all four blocks, blending between neighbours changes nothing, so only the
    // modulation bits show.
    BinaryWriterEx writer;
    for (int block = 0; block < 4; ++block) {
        writer.Write(modulation);
        writer.Write<uint32_t>(0x801FFC00 | secondMode);
    }
    return writer.Take();
}

TEST_F(ImageCompressedTest, CutsSectionsOutOfAContainerWithinItsBounds) {
    const Bytes png = EncodeSection(LoadImgType::png, AsBytes("PNG"));
    const Bytes etc = EncodeSection(LoadImgType::etc, AsBytes("E"), {4, 8});
    EXPECT_EQ(AsText(png), "\tTexture2D\1\0\0\0\3\0\0\0PNG"sv);
    // The leading tab is the byte 9, the length of "Texture2D". Octal \10 is the height 8, and the
    // four bytes before the E are the payload length.
    EXPECT_EQ(AsText(etc), "\tTexture2D\1\0\2\0\4\0\10\0\1\0\0\0E"sv);
    EXPECT_TRUE(ifStartWithHeader(png));
    EXPECT_FALSE(ifStartWithHeader(ByteView(png).first(9)));

    Bytes container = EncodeContainer({png, {}, etc, {}});
    EXPECT_EQ(DecodeImgStream(container, ImgBuffType::png).bytes, png);
    EXPECT_EQ(DecodeImgStream(container, ImgBuffType::etc).bytes, etc);
    EXPECT_EQ(DecodeImgStream(container, ImgBuffType::pvr).bytes, std::nullopt);
    EXPECT_EQ(DecodeImgStream(container, ImgBuffType::all).bytes->size(), container.size() - 64);
    // The etc section is the last one with bytes, so its recorded end now lies past the container.
    container.pop_back();
    EXPECT_THROW(DecodeImgStream(container, ImgBuffType::etc), DecodeError);
}

TEST_F(ImageCompressedTest, RefusesSectionsThatCannotFillTheirTexture) {
    const render::Image picture(3, 2, kRed);
    const Bytes whole = EncodeSection(LoadImgType::png, picture.EncodePng());
    EXPECT_EQ(LoadTextureByBytes(whole)->GetImage(), picture);
    // Only a picture file may be data rather than colours; blocks come as colours, without mipmaps.
    EXPECT_TRUE(LoadTextureByBytes(whole, {.linear = true})->Options().linear);
    const render::TexturePtr blocks =
        LoadTextureByBytes(EncodeSection(LoadImgType::etc, Bytes(16), {4, 4}), {.mipmaps = true, .linear = true});
    EXPECT_FALSE(blocks->Options().linear);
    EXPECT_FALSE(blocks->Options().mipmaps);

    // 5x4 needs two blocks, 32 bytes. 65535x65535 needs 16384 * 16384 * 16 = 2^32 bytes, which
    // would wrap to 0 in 32 bits. A side of 12 is refused however many bytes come.
    for (const Bytes& section :
         {Bytes(whole.begin(), whole.end() - 1), EncodeSection(LoadImgType::etc, Bytes(31), {5, 4}),
          EncodeSection(LoadImgType::etc, Bytes(16), {65535, 65535}),
          EncodeSection(LoadImgType::pvr1_4, Bytes(31), {8, 8}),
          EncodeSection(LoadImgType::pvr1_4, Bytes(999), {12, 8}),
          EncodeSection(LoadImgType::dds, Bytes(16), {4, 4})}) {
        EXPECT_THROW(LoadTextureByBytes(section), DecodeError);
    }
}

TEST_F(ImageCompressedTest, Etc2AgreesWithTheGraphicsDriverOnRandomBlocks) {
    // Sides that are no multiple of 4 still take 64 x 32 whole blocks, so the last column and row
    // are cropped.
    const Vector2Int size{254, 127};
    Bytes blocks(64 * 32 * 16);
    std::ranges::generate(blocks, std::mt19937(1));

    const test::Stage context;
    render::Image expected(size.x, size.y);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA8_ETC2_EAC, size.x, size.y, 0, blocks.size(),
                           blocks.data());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, expected.Pixels().data());
    glDeleteTextures(1, &texture);

    // The driver returns rows in block order, and LoadTextureByBytes returns them the other way
    // up.
    EXPECT_TRUE(LoadTextureByBytes(EncodeSection(LoadImgType::etc, blocks, size))->GetImage() ==
                expected.FlippedVertically());
}

TEST_F(ImageCompressedTest, PvrtcBlendsItsTwoColoursInEveryMode) {
    const auto firstRow = [](PvrtcRate rate, uint32_t modulation, bool secondMode) {
        const render::Image image = DecodePvrtc(RedToBlueBlocks(modulation, secondMode), {8, 8}, rate);
        return std::vector(image.Pixels().begin(), image.Pixels().begin() + 4);
    };
    using testing::ElementsAre;
    // Pairs are read from the lowest bits: 0, 3/8, 5/8 and 1 of the way to blue, so red falls to
    // 255 * 5/8 = 159.
    EXPECT_THAT(firstRow(PvrtcRate::FourBits, 0b11'10'01'00, false),
                ElementsAre(kRed, Color32{159, 0, 95, 255}, Color32{95, 0, 159, 255}, kBlue));
    // Here both middle values mean halfway, and the third also clears alpha.
    EXPECT_THAT(firstRow(PvrtcRate::FourBits, 0b11'10'01'00, true),
                ElementsAre(kRed, Color32{127, 0, 127, 255}, Color32{127, 0, 127, 0}, kBlue));
    EXPECT_THAT(firstRow(PvrtcRate::TwoBits, 0b0110, false), ElementsAre(kRed, kBlue, kBlue, kRed));
    // Values are stored for every other pixel, and pixel 1 is the mean of its neighbours red and
    // blue.
    EXPECT_THAT(firstRow(PvrtcRate::TwoBits, 0b11'11'01, true),
                ElementsAre(kRed, Color32{127, 0, 127, 255}, kBlue, kBlue));
}

}  // namespace
}  // namespace qv
