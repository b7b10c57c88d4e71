/*
 * Raw bytes of models, pictures and sounds go through Convert, and the tests check the kind it
 * finds, the file it makes or the error it gives. No file name is passed along, so the content
 * alone decides. Inputs are seed files from disk or are built here byte by byte, which allows for
 * broken and extremely nested ones. Models are loaded once more after conversion to compare their
 * geometry.
 */
#include "resources/import/file_import.h"

#include <gmock/gmock.h>

#include <cstring>

#include "core/helpers/digest.h"
#include "engine/audio/clip.h"
#include "engine/io/files.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "resources/formats/mesh_data.h"
#include "resources/import/model_shape.h"
#include "resources/store/asset_decoding.h"
#include "support/console_capture.h"

namespace qv::FileImport {
namespace {

/// The mesh that a converted model file holds.
render::MeshPtr MeshOf(const ConvertedFile& converted) {
    EXPECT_EQ(converted.error, EImportError::None);
    // A file that loads as something other than mesh data gives null, which callers check before
    // they use the mesh.
    const auto data = LoadQVData(converted.file, EAssetType::Mesh).As<MeshData>();
    return data ? data->mesh : nullptr;
}

/// A glTF file with one triangle, its buffer inline.
std::string GltfTriangle() {
    const float positions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The fourth index only pads the buffer to a multiple of four: 36 bytes of positions and 8 of
    // indices make 44. The accessor counts three indices, so the padding is never used.
    const uint16_t indices[] = {0, 1, 2, 0};
    Bytes buffer(sizeof positions + sizeof indices);
    std::memcpy(buffer.data(), positions, sizeof positions);
    std::memcpy(buffer.data() + sizeof positions, indices, sizeof indices);
    return fmt::format(
        R"({{"asset":{{"version":"2.0"}},"scene":0,"scenes":[{{"nodes":[0]}}],"nodes":[{{"mesh":0}}],
"meshes":[{{"primitives":[{{"attributes":{{"POSITION":0}},"indices":1}}]}}],
"buffers":[{{"byteLength":{},"uri":"data:application/octet-stream;base64,{}"}}],
"bufferViews":[{{"buffer":0,"byteLength":36}},{{"buffer":0,"byteOffset":36,"byteLength":6}}],
"accessors":[{{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","max":[7,8,9],"min":[1,2,3]}},
{{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}}]}})",
        buffer.size(), ToBase64(buffer));
}

/// A WAV file of silence, written out by hand.
Bytes Wav(int seconds, int sampleRate = 8000) {
    // One channel of 16-bit samples takes two bytes per sample, so one second at 8000 Hz is 16,000
    // bytes.
    const auto dataSize = static_cast<uint32_t>(seconds * sampleRate * 2);
    Bytes file;
    const auto put = [&](const void* bytes, size_t size) {
        file.insert(file.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    };
    const auto word = [&](uint32_t value) { put(&value, 4); };
    const auto half = [&](uint16_t value) { put(&value, 2); };
    // The RIFF size leaves out its own first 8 bytes. The header is 44 bytes long, hence 36 plus
    // the data.
    put("RIFF", 4), word(36 + dataSize), put("WAVEfmt ", 8), word(16), half(1), half(1);
    word(sampleRate), word(sampleRate * 2), half(2), half(16), put("data", 4), word(dataSize);
    // The added bytes are zeros, which is silence in 16-bit samples.
    file.resize(file.size() + dataSize);
    return file;
}

// Importing negates x, so the corner (1, 2, 3) comes out as (-1, 2, 3), and both formats must
// agree on that.
TEST(FileImportTest, ModelsOfEachFormatBecomeOneMeshMirroredLikeTheStoresOwnObjFiles) {
    const render::MeshPtr obj = MeshOf(Convert(AsBytes(std::string_view("v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n"))));
    const render::MeshPtr gltf = MeshOf(Convert(AsBytes(GltfTriangle())));
    for (const render::MeshPtr& mesh : {obj, gltf}) {
        ASSERT_TRUE(mesh);
        const render::Geometry& geometry = mesh->GetGeometry();
        ASSERT_EQ(geometry.positions.size(), 3u);
        const std::vector<uint32_t> triangle = geometry.Triangles();
        ASSERT_EQ(triangle.size(), 3u);
        // Corners are looked up through the triangle's indices. This checks their order around the
        // face without relying on how the vertices are laid out.
        EXPECT_EQ(geometry.positions[triangle[0]], (Vector3{-1, 2, 3}));
        EXPECT_EQ(geometry.positions[triangle[1]], (Vector3{-4, 5, 6}));
        EXPECT_EQ(geometry.positions[triangle[2]], (Vector3{-7, 8, 9}));
        // Neither source has texture coordinates, yet the mesh must come with one for each vertex.
        EXPECT_EQ(geometry.uvs.size(), 3u);
    }
}

Bytes Seed(const char* name) {
    // A seed that cannot be read gives no bytes, and the test that goes through all the seeds
    // stops at that before it converts.
    return ReadFile(std::filesystem::path(QV_IMPORT_SEEDS) / name).value_or(Bytes{});
}

TEST(FileImportTest, EveryKindThatAnAuthorBringsIsToldByItsBytes) {
    // The extension expected is that of the converted file and can differ from the seed's:
    // "stripes.jpg" becomes a ".png".
    const struct {
        const char* seed;
        EAssetType type;
        const char* extension;
    } kinds[] = {
        {"triangle.obj", EAssetType::Mesh, ".mesh"},    {"triangle.gltf", EAssetType::Mesh, ".mesh"},
        {"triangle.fbx", EAssetType::Mesh, ".mesh"},    {"red.png", EAssetType::Texture2D, ".png"},
        {"stripes.jpg", EAssetType::Texture2D, ".png"}, {"tick.wav", EAssetType::AudioClip, ".wav"},
        {"tick.ogg", EAssetType::AudioClip, ".ogg"},
    };
    for (const auto& [seed, type, extension] : kinds) {
        SCOPED_TRACE(seed);
        const Bytes content = Seed(seed);
        ASSERT_FALSE(content.empty());
        const ConvertedFile converted = Convert(content);
        ASSERT_EQ(converted.error, EImportError::None);
        EXPECT_EQ(converted.type, type);
        EXPECT_EQ(converted.extension, extension);
    }
    // The FBX file holds the same triangle as the OBJ one, and the Ogg file a tenth of a second.
    const render::MeshPtr fbx = MeshOf(Convert(Seed("triangle.fbx")));
    const render::MeshPtr obj = MeshOf(Convert(Seed("triangle.obj")));
    ASSERT_TRUE(fbx && obj);
    EXPECT_EQ(fbx->GetGeometry().positions, obj->GetGeometry().positions);
    EXPECT_NEAR(audio::Clip::Decode(Convert(Seed("tick.ogg")).file)->Length(), 0.1, 0.01);
}

TEST(FileImportTest, PicturesBecomePngsAndSoundsStayAsTheyCame) {
    render::Image picture(30, 20, {10, 200, 30, 255});
    // The JPEG is encoded anew, so its size and signature are checked but not its bytes. A picture
    // that is a PNG already must come back byte for byte.
    const ConvertedFile jpeg = Convert(picture.EncodeJpeg());
    ASSERT_EQ(jpeg.type, EAssetType::Texture2D);
    EXPECT_EQ(jpeg.extension, ".png");
    const render::Image back = render::Image::Decode(jpeg.file);
    EXPECT_EQ(back.Width(), 30);
    EXPECT_TRUE(AsText(jpeg.file).starts_with("\x89PNG"));
    const Bytes png = picture.EncodePng();
    EXPECT_EQ(Convert(png).file, png);

    const Bytes wav = Wav(1);
    const ConvertedFile sound = Convert(wav);
    EXPECT_EQ(sound.type, EAssetType::AudioClip);
    EXPECT_EQ(sound.file, wav);
    EXPECT_FLOAT_EQ(audio::Clip::Decode(sound.file)->Length(), 1);
}

Bytes Half(Bytes file) {
    file.resize(file.size() / 2);
    return file;
}

TEST(FileImportTest, WhatCannotBeImportedFailsWithItsReasonAndALine) {
    // A PNG keeps its width high byte first in bytes 16 to 19. Byte 16 is 0 already, and
    // 0x000186A0 is 100,000. The header's checksum is left as it was, so ImageTooBig also shows
    // that the size is judged before the damage.
    Bytes hugePicture = render::Image(1, 1).EncodePng();
    // The header's width, at byte 16, claims 100,000 pixels.
    hugePicture[17] = 0x01, hugePicture[18] = 0x86, hugePicture[19] = 0xA0;
    Bytes cutPicture = render::Image(40, 40, {1, 2, 3, 4}).EncodePng();
    cutPicture.resize(cutPicture.size() / 2);

    // The long sound lasts 601 seconds but has only 601 * 100 * 2 = 120,200 bytes of samples, so
    // it is its length and not its file size that is refused. Vertices alone and vertices with
    // just a line are told apart by their error codes.
    const struct {
        const char* what;
        Bytes content;
        EImportError error;
    } cases[] = {
        {"random bytes", ToBytes("\x01\x02 plain words"), EImportError::FileTypeError},
        {"a huge picture", hugePicture, EImportError::ImageTooBig},
        {"half a picture", cutPicture, EImportError::FileTypeError},
        {"a long sound", Wav(601, 100), EImportError::AudioTooBig},
        {"a WAV header alone", ToBytes("RIFF\x24\0\0\0WAVEfmt "), EImportError::FileTypeError},
        {"half an Ogg file", Half(Seed("tick.ogg")), EImportError::FileTypeError},
        {"half an FBX file", Half(Seed("triangle.fbx")), EImportError::CheckFileImportFail},
        {"vertices without faces", ToBytes("v 1 2 3\nv 4 5 6\n"), EImportError::CheckFileImportFail},
        {"a line and no triangle", ToBytes("v 1 2 3\nv 4 5 6\nl 1 2\n"), EImportError::obj_vetex_error},
        {"a face beyond its vertices", ToBytes("v 1 2 3\nf 1 2 9\n"), EImportError::CheckFileImportFail},
        {"a glTF without its buffer",
         ToBytes(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":9,"uri":"../../etc/passwd"}]})"),
         EImportError::CheckFileImportFail},
    };
    for (const auto& [what, content, error] : cases) {
        SCOPED_TRACE(what);
        // A new capture for each case, so that a line logged by an earlier one cannot satisfy the
        // check.
        test::ConsoleCapture console;
        const ConvertedFile converted = Convert(content);
        EXPECT_EQ(converted.error, error);
        // A failure must hand out neither a type nor any bytes, so nothing half converted can be
        // taken for a result.
        EXPECT_EQ(converted.type, EAssetType::None);
        EXPECT_TRUE(converted.file.empty());
        EXPECT_NE(console.Text().find("Import: "), std::string::npos);
    }
}

/// A binary FBX file of records nested `depth` deep, each named "A" and without properties.
Bytes NestedFbx(int depth) {
    // A record's header is three 32-bit fields and one byte for the length of its name. As many
    // zero bytes close a list of records.
    constexpr uint32_t kHeader = 13, kNull = 13;
    // The file header is 23 bytes of signature and 4 of version. Version 7400 still has 32-bit
    // offsets, which the record fields below rely on.
    Bytes file(27);
    std::memcpy(file.data(), "Kaydara FBX Binary  \0\x1a\0", 23);
    const uint32_t version = 7400;
    std::memcpy(file.data() + 23, &version, 4);
    for (int level = 0; level < depth; ++level) {
        // Each record names the absolute offset at which it ends, so the size of everything inside
        // it is worked out ahead. At depth 2 the outer one ends at 27 + 14 * 2 + 13 = 68 and the
        // inner one at 41 + 14 = 55.
        const uint32_t innerLevels = depth - 1 - level;
        const uint32_t end =
            static_cast<uint32_t>(file.size()) + (kHeader + 1) * (innerLevels + 1) + kNull * innerLevels;
        // After the end come the number of properties and their size in bytes, both zero.
        const uint32_t fields[3] = {end, 0, 0};
        file.resize(file.size() + kHeader + 1);
        std::memcpy(file.data() + file.size() - kHeader - 1, fields, sizeof fields);
        // The last two bytes of the record's header are the length of its name and the name
        // itself.
        file[file.size() - 2] = 1, file.back() = 'A';
    }
    // The innermost record holds no list and needs no closing, so one of these blocks is left to
    // close the list of the file itself.
    file.resize(file.size() + kNull * depth);
    return file;
}

TEST(FileImportTest, AModelNestedPastItsLimitsIsRefusedBeforeItsReaderSeesIt) {
    constexpr int kDeep = 200'000;
    std::string nodes;
    // Node i has node i + 1 as its child. The loop writes 199,999 of them, and the "{}" added
    // further down is the childless last one.
    for (int i = 0; i + 1 < kDeep; ++i) nodes += fmt::format(R"({{"children":[{}]}},)", i + 1);
    std::string fbx;
    // The scopes are opened and never closed. With the one of the header extension before them
    // they nest 200,001 deep.
    for (int i = 0; i < kDeep; ++i) fbx += "A: {\n";
    // All these cases end in the same error code, so the logged reason is what shows which check
    // refused the file. The cycle has just two nodes and has to be found as such, not by its
    // depth.
    const struct {
        const char* what;
        std::string content;
        const char* reason;
    } cases[] = {
        {"arrays in a glTF",
         R"({"asset":{"version":"2.0"},"extras":)" + std::string(kDeep, '[') + std::string(kDeep, ']') + "}",
         "JSON nests 200001 deep, more than 128"},
        {"nodes of a glTF", R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[)" + nodes + "{}]}",
         "nodes lie 200000 deep, more than 256"},
        {"nodes of a glTF in a cycle", R"({"asset":{"version":"2.0"},"nodes":[{"children":[1]},{"children":[0]}]})",
         "their own ancestors"},
        {"scopes of an FBX text", "; FBX 7.5.0 project file\nFBXHeaderExtension:  {\n" + fbx,
         "scopes nest 200001 deep"},
        {"records of a binary FBX", std::string(AsText(NestedFbx(kDeep))), "scopes nest 200000 deep"},
    };
    for (const auto& [what, content, reason] : cases) {
        SCOPED_TRACE(what);
        test::ConsoleCapture console;
        const ConvertedFile converted = Convert(AsBytes(content));
        EXPECT_EQ(converted.error, EImportError::CheckFileImportFail);
        EXPECT_THAT(console.Text(), testing::HasSubstr(reason));
    }
    // Nesting up to the limits is the reader's to judge.
    EXPECT_EQ(TooDeepModel(NestedFbx(128), "fbx", ModelShapeSettings()), std::nullopt);
    EXPECT_EQ(TooDeepModel(Seed("triangle.gltf"), "gltf", ModelShapeSettings()), std::nullopt);
}

}  // namespace
}  // namespace qv::FileImport
