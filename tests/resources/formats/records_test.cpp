/*
 * Stored records are written and read back, partly against exact bytes, so that a changed layout
 * shows even when writer and reader still agree. Strings, matrices, meshes, clips and node trees
 * each have their turn. Records that are cut short or point to something impossible must be
 * refused with DecodeError, and a refused node tree must leave no nodes in the scene.
 */
#include <gmock/gmock.h>

#include "engine/base/decode_error.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/clip_record.h"
#include "resources/formats/entity_record.h"
#include "resources/formats/game_object_record.h"
#include "resources/formats/mesh_record.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using namespace std::string_view_literals;
using RecordsTest = test::EngineTest;

// A blob starts with the name of its type. It is read off here, so the reader returned stands at
// the start of the record proper.
BinaryReaderEx RecordOf(ByteView blob) {
    BinaryReaderEx reader(blob);
    EXPECT_TRUE(ReadBlobType(reader));
    return reader;
}

/// Every shorter prefix of a record must be refused.
void ExpectCutsFail(ByteView blob, const std::function<void(ByteView)>& read) {
    // Runs from the empty prefix to one byte short of the whole; the size is printed to tell which
    // cut was wrongly accepted.
    for (size_t size = 0; size < blob.size(); ++size) EXPECT_THROW(read(blob.first(size)), DecodeError) << size;
}

// Fills the channels that a round trip could lose unnoticed: colours, bone weights, a bind pose
// and a second submesh.
render::Mesh SkinnedQuad() {
    render::Geometry quad = render::MakeQuad();
    quad.colors.assign(4, Color::Red());
    quad.boneWeights.assign(4, {{0, 1, 2, 3}, {0.5f, 0.25f, 0.25f, 0}});
    quad.bindPoses = {Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), Vector3::One())};
    quad.subMeshes.push_back({2, 1, 0});
    return render::Mesh(quad, "quad");
}

TEST_F(RecordsTest, StringsMatricesAndDecimalsHaveTheirStoredForm) {
    BinaryWriterEx writer;
    writer.WriteString(std::string(300, 'x'));
    // The length goes in groups of seven bits, lowest first. 300 is 2 * 128 + 44, so 44 with the
    // high bit set gives 0xAC, and 2 follows.
    EXPECT_TRUE(AsText(writer.Take()).starts_with("\xAC\x02x"));

    writer.WriteMatrix4X4(Matrix4x4::TRS({7, 8, 9}, Quaternion::Identity(), Vector3::One()));
    // The first four floats are the first row, with the x of the translation at its end. Stored by
    // columns they would be 1, 0, 0, 0.
    EXPECT_EQ(BinaryReaderEx(writer.Take()).Read<Vector4>(), Vector4(1, 0, 0, 7));

    // The number 125 comes first; the last two bytes hold the scale 2 and the sign bit, so the
    // value is -(125 / 100).
    EXPECT_EQ(BinaryReaderEx(AsBytes("\x7D\0\0\0\0\0\0\0\0\0\0\0\0\0\x02\x80"sv)).ReadDecimal(), -1.25);
    // The first four bytes make a count of -1, which must be refused and not taken as a size.
    EXPECT_THROW(BinaryReaderEx(AsBytes("\xFF\xFF\xFF\xFF\x7F")).ReadList<Vector3>(), DecodeError);
    EXPECT_EQ(AsText(MakeEntityBlob({.entityBytes = {'a', 'b'}})), "\5Model\3\0\0\0\2\0\0\0ab"sv);

    // The accented letter takes two bytes in UTF-8, so the stored length is 3 for two letters.
    WriteText(writer, "tí");
    const Bytes text = writer.Take();
    EXPECT_EQ(AsText(text), "\3t\xC3\xAD"sv);
    BinaryReaderEx reader(text);
    EXPECT_EQ(ReadText(reader), "tí");
    EXPECT_THROW(ReadText(reader), DecodeError);
}

TEST_F(RecordsTest, MeshesKeepEveryChannelAndOnlyVersionTwoHasColours) {
    const render::Mesh mesh = SkinnedQuad();
    const Bytes plain = MakeMeshBlob(mesh);
    BinaryReaderEx reader = RecordOf(plain);
    const render::MeshPtr read = ReadMesh(reader);
    EXPECT_EQ(read->name, "quad");
    EXPECT_EQ(read->GetGeometry(), mesh.GetGeometry());

    const Matrix4x4 placement = mesh.GetGeometry().bindPoses[0];
    // With a placement the record takes the form without colours, so they are missing from what is
    // read back below.
    const Bytes placed = MakeMeshBlob(mesh, placement);
    reader = RecordOf(placed);
    const MeshDataPtr data = ReadMeshData(reader);
    EXPECT_EQ(data->transform, placement);
    EXPECT_TRUE(data->mesh->GetGeometry().colors.empty());
    ExpectCutsFail(plain, [](ByteView cut) { LoadQVGOData(cut); });
}

TEST_F(RecordsTest, AFirstVersionMeshGetsTangentsAndABadIndexIsRefused) {
    // Writes a version 1 record by hand, since its layout has to be spelled out field by field.
    // Only the last of the three indices varies.
    const auto read = [](uint32_t lastIndex) {
        BinaryWriterEx writer;
        WriteRecordVersion(writer, 1);
        writer.WriteString("");
        writer.WriteList<Vector3>({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        writer.WriteList<Vector2>({{0, 0}, {0, 1}, {1, 0}});
        writer.WriteList(std::vector(3, Vector3::Back()));
        writer.Write<int32_t>(1);
        writer.WriteList<uint32_t>({0, 1, lastIndex});
        for (int emptyList = 0; emptyList < 3; ++emptyList) writer.Write<int32_t>(0);
        const Bytes record = writer.Take();
        BinaryReaderEx reader(record);
        return ReadMesh(reader);
    };
    // The record holds no tangents, so they are worked out: the first texture coordinate grows
    // from 0 to 1 along x, and the tangent points that way.
    EXPECT_FLOAT_EQ(read(2)->GetGeometry().tangents.at(0).x, 1);
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(read(3), DecodeError);
}

TEST_F(RecordsTest, ClipsRoundTripWithTheirKeysInStoredOrder) {
    const ClipRecord clip{.name = "n",
                          .wrapMode = WrapMode::Loop,
                          .curves = {{"p", "q", {{{1, 2, 3, 4, 5, 6, WeightedMode::Both}, 4}}}},
                          .events = {{0.5f, "Step", "left"}},
                          .length = 1.5};
    Bytes blob = MakeClipBlob(clip);
    const auto read = [](ByteView file) {
        BinaryReaderEx reader(file);
        ReadBlobType(reader);
        return ReadClipRecord(reader);
    };
    EXPECT_EQ(read(blob), clip);
    // After the two names come a 16-bit count of 1, the floats 1 and 2, the bytes 4 and 3, then
    // the floats 3 and 5. The stored order is thus not that of the struct, where 4 stands between
    // 3 and 5.
    EXPECT_THAT(std::string(AsText(blob)),
                testing::HasSubstr(std::string("\1p\1q\1\0\0\0\x80\x3F\0\0\0\x40\4\3\0\0\x40\x40\0\0\xA0\x40"sv)));
    ExpectCutsFail(blob, read);

    // The type name takes 14 bytes with its length, so this changes the first byte of the record
    // itself. The answer is then an empty result and not an error.
    blob["\rAnimationClip"sv.size()] = 5;
    EXPECT_EQ(read(blob), std::nullopt);
}

TEST_F(RecordsTest, NodeTreesAreRebuiltOrLeaveNothingBehind) {
    Node& root = Node::Create("root");
    root.SetLocalPosition({9, 9, 9});
    Node& arm = Node::Create("arm", &root);
    Node& hand = Node::Create("hand", &arm);
    hand.SetLocalPosition({1, 2, 3});
    hand.SetActive(false);
    arm.AddComponent<render::MeshRenderer>();
    hand.AddComponent<render::MeshRenderer>().mesh = std::make_shared<render::Mesh>(SkinnedQuad());
    Bytes blob = MakeGameObjectBlob(root);

    Node& target = Node::Create("target");
    ASSERT_EQ(LoadQVGOData(blob, &target), &target);
    // The target stands in for the stored root but keeps its own place. With the root's (9, 9, 9)
    // applied, the hand would be at (10, 11, 12).
    EXPECT_EQ(target.Find("arm/hand")->Position(), Vector3(1, 2, 3));
    // The arm's renderer has no mesh, so there was nothing to store for it.
    EXPECT_EQ(target.Find("arm")->GetComponent<render::MeshRenderer>(), nullptr);
    EXPECT_EQ(target.Find("arm/hand")->GetComponent<render::MeshRenderer>()->mesh->name, "quad");
    EXPECT_EQ(LoadQVGOData(blob)->Position(), Vector3(9, 9, 9));

    const int roots = Scene::Active().Roots().Count();
    ExpectCutsFail(blob, [](ByteView cut) { LoadQVGOData(cut); });
    // The byte after the name is the low byte of the parent's index. Changing it from 0 to 2 makes
    // arm and hand each other's parent.
    blob[AsText(blob).find("arm") + 3] = 2;  // The arm now hangs from the hand.
    EXPECT_THROW(LoadQVGOData(blob), DecodeError);
    EXPECT_EQ(Scene::Active().Roots().Count(), roots);
}

TEST_F(RecordsTest, AHierarchyIsWrittenInPreOrderAndReadBackWithEachNodesPlace) {
    Node& root = Node::Create("root");
    Node& arm = Node::Create("arm", &root);
    Node::Create("hand", &arm).SetLocalPosition({1, 2, 3});
    Node& leg = Node::Create("leg", &root);
    BinaryWriterEx writer;
    const auto indexOf = WriteGameObject(writer, root);
    // A whole branch comes before the next sibling: root 0, arm 1, hand 2, leg 3. Level by level,
    // the leg would have been 2.
    EXPECT_EQ(indexOf.at(&leg), 3);
    const Bytes written = writer.Take();

    BinaryReaderEx reader(written);
    const ReadHierarchy read = ReadGameObject(reader);
    EXPECT_EQ(reader.Remaining(), 0u);
    ASSERT_EQ(read.nodes.size(), 4u);
    std::vector<std::tuple<int16_t, std::string, int16_t>> places;
    for (const TTransformInfo& node : read.nodes) places.emplace_back(node.id, node.name, node.pid);
    EXPECT_THAT(places, testing::ElementsAre(std::tuple(0, "root", -1), std::tuple(1, "arm", 0),
                                             std::tuple(2, "hand", 1), std::tuple(3, "leg", 0)));
    EXPECT_EQ(read.root, read.nodes[0].tr);
    EXPECT_EQ(read.root->Find("arm/hand")->LocalPosition(), Vector3(1, 2, 3));

    Node& target = Node::Create("target");
    // The first reader is at its end, so the same bytes need a fresh one.
    BinaryReaderEx again(written);
    EXPECT_EQ(ReadGameObject(again, &target).root, &target);
    EXPECT_NE(target.Find("leg"), nullptr);
}

}  // namespace
}  // namespace qv
