/*
 * Tests the values, storage roots, legacy component conversion and small helpers of the object
 * model. Most of the component tests follow one path: a value comes in through a setter, a stored
 * record or a legacy record, the component marks the key in its tag, and saving or cloning then
 * works from those marks. The expected masks therefore matter as much as the values. The helper
 * tests at the end work on plain numbers, strings and nodes and need no entities.
 */
#include <gmock/gmock.h>

#include "core/helpers/language_utils.h"
#include "core/object_model/components/frame_work_type_component.h"
#include "core/object_model/components/info_goods_id_component.h"
#include "core/object_model/components/server_folder_components.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/extensions.h"
#include "core/object_model/hierarchy/storage_roots.h"
#include "core/object_model/util_service.h"
#include "core/object_model/values/event_object.h"
#include "core/object_model/values/number_value.h"
#include "core/object_model/values/ray_value.h"
#include "core/object_model/values/vector3_value.h"
#include "core/scene_format/legacy/entity_records.h"
#include "core/scene_format/msgpack/writer.h"
#include "engine/scene/node.h"
#include "fixtures/world/world_test.h"

namespace qv {
namespace {

using StockObjectsTest = test::WorldTest;

/// Holds the kinds that no class of the program has any more, as an entity of an older format did.
class Dormant : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Folder", QVFolderIndex); }
    QVFrameWorkTypeComponent frameWork{*this};
    QVServerFolderComponent folder{*this};
    QVServerFolderTagComponent folderTag{*this};
    QVInfoGoodsIDComponent goods{*this};
};

// Joins encoded values end to end, which is how a component's stream holds its keys: without
// separators.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(StockObjectsTest, AnOldFloatBecomesTheNumberAndIsSavedAsADouble) {
    auto& number = MakeEntity<QVNumberValue>();
    // The mask 0b01 says that the stream holds the old float key. 2.5 is exact both as a float and
    // as a double, so the comparisons below need no tolerance.
    number.Deserialize({QVNumberValueIndex, {{{NumberValueComponentIndex, 0b01, msgpack::Encode(2.5f)}}}});
    EXPECT_EQ(number.NumberValue.Value(), 2.5);
    EXPECT_EQ(number.SerializerTemplate().Components->back(),
              (QVComponentSerializerTemplate{NumberValueComponentIndex, 0b10, msgpack::Encode(2.5)}));

    number.NumberValue.Value.Set(7);
    // The old key is written last on purpose: even so it must not displace the 7, neither here nor
    // in the clone.
    number.NumberValue.OldValue.Set(2.5f);
    EXPECT_EQ(number.NumberValue.Value(), 7);
    EXPECT_EQ(number.Clone().As<QVNumberValue>()->NumberValue.Value(), 7);
}

TEST_F(StockObjectsTest, AValueIsSavedOnceChangedAndKnowsItsKindWhateverItsInfoSays) {
    auto& vector = MakeEntity<QVVector3Value>();
    // Serializes afresh on each call and returns the saved key mask, or 0 when the component was
    // left out of the record.
    const auto savedKeys = [&] {
        const std::optional<std::vector<QVComponentSerializerTemplate>> saved = vector.SerializerTemplate().Components;
        for (const QVComponentSerializerTemplate& entry :
             saved.value_or(std::vector<QVComponentSerializerTemplate>{})) {
            if (entry.ComponentIndex == Vector3ValueComponentIndex) return entry.Tag;
        }
        return int64_t{0};
    };
    EXPECT_EQ(savedKeys(), 0);
    vector.Vector3Value.Value.Set({0, 0, 5e-6f});
    EXPECT_EQ(savedKeys(), 0) << "closer than the vectors' tolerance";
    vector.Vector3Value.Value.Set({1, 0, 0});
    vector.Vector3Value.Value.Set({});
    EXPECT_EQ(savedKeys(), 1) << "the default, once set, is saved";

    // The info now claims another kind. The vector must still answer to its own kind and to the
    // general value kind, and also to the kind written here, while an unrelated kind stays false.
    vector.Info.ClassNameIndex.Set(QVBoolValueIndex);
    for (const int16_t kind : {QVVector3ValueIndex, QVValueIndex, QVBoolValueIndex}) EXPECT_TRUE(vector.IsA(kind));
    EXPECT_FALSE(vector.IsA(QVIntValueIndex));
}

TEST_F(StockObjectsTest, ARayIsSentAgainEvenWhenItIsUnchanged) {
    auto& ray = Spawn<QVRayValue>(Workspace());
    // The log starts after the spawn, so what it lists comes from the write below.
    test::HookLog log;
    ray.RayValue.Origin.Set(ray.RayValue.Origin());
    EXPECT_THAT(log.Take(), testing::ElementsAre("property RayValue 167.0"));
}

TEST_F(StockObjectsTest, AnEventObjectAcceptsItsEmptyRecords) {
    auto& event = MakeEntity<QVEventObject>();
    EXPECT_TRUE(event.IComponentToQVComponent(legacy::RemoteMessageEventComponent{}));
    EXPECT_NO_THROW(
        event.DeserializeByStream(Bytes{0, 0, 0, RemoteMessageEventComponentIndex, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(event.IsA(QVValueIndex));
}

TEST_F(StockObjectsTest, TheFirstRootOfATypeStaysAndIsNotCopied) {
    QVEntity& storage = Root(FrameWorkType::ServerStorage);
    // A second root of the same type enters the world, and both the lookup and the dictionary must
    // go on giving the first.
    MakeEntity<QVServerStorage>().EnterWorld();
    EXPECT_EQ(RootObjService::GetRootEntityByType(FrameWorkType::ServerStorage, SERVER_OWNER), &storage);
    EXPECT_EQ(RootObjService::GetRootDic(SERVER_OWNER).at(FrameWorkType::ServerStorage).Get(), &storage);
    // An owner of 0 gets the client's dictionary, the very same object, which is why the server's
    // storage is not in it.
    EXPECT_FALSE(RootObjService::GetRootDic(0).contains(FrameWorkType::ServerStorage));
    EXPECT_EQ(&RootObjService::GetRootDic(0), &RootObjService::GetRootDic(CLIENT_OWNER));
    EXPECT_TRUE(storage.IsActive && storage.IsRootService && storage.IsCannotDestory);
    EXPECT_EQ(CoreFunction::Clone(storage, nullptr), nullptr);
}

TEST_F(StockObjectsTest, OnlyTheEditorShowsRootsInTheUsersLanguage) {
    // The language is shared state, so it is put back at the end. The checks are EXPECT and not
    // ASSERT, so a failed one does not skip that step.
    const SystemLanguage before = LanguageUtils::GetLanguageType();
    LanguageUtils::SetLanguageType(SystemLanguage::Chinese);
    EXPECT_EQ(Root(FrameWorkType::ServerStorage).Name(), "ServerStorage");
    // The language is Chinese for both reads, so it is the switch to Studio that brings the
    // translated name.
    RunAs(ApplicationType::Studio);
    EXPECT_EQ(Root(FrameWorkType::CommonStorage).Name(), "公共存储");
    LanguageUtils::SetLanguageType(before);
}

TEST_F(StockObjectsTest, OldFrameworkAndFolderMarksConvertStoreAndCopyByTheirKeys) {
    auto& old = MakeEntity<Dormant>();
    legacy::FrameWorkTypeComponent node;
    node.IsFrameworkNode = true;
    node.Type = FrameWorkType::ServerStorage;
    legacy::ServerFolderTagComponent tag;
    tag.ServerFolderType = ServerFolderType::PlayerUi;
    legacy::InfoGoodsIDComponent goods;
    // Larger than 32 bits can hold, so a narrowed id would show up in the comparison below.
    goods.GoodsId = 9000000000;
    const legacy::ServerFolderComponent folder;
    // The records have different types, so they are passed through pointers to their common base.
    // The folder record keeps its defaults and must still be accepted.
    for (const legacy::Record* record : std::initializer_list<const legacy::Record*>{&node, &tag, &goods, &folder}) {
        EXPECT_TRUE(old.IComponentToQVComponent(*record));
    }

    // Only what differs from the defaults is marked: the folder's PlayerUi is its default, the tag's is BackPack.
    EXPECT_EQ(old.frameWork.Tag(), 0b011);
    EXPECT_EQ(old.folder.Tag(), 0);
    EXPECT_EQ(old.folderTag.Tag(), 0b1);
    EXPECT_EQ(old.folderTag.ServerFolderType(), ServerFolderType::PlayerUi);
    EXPECT_EQ(old.goods.GoodsId(), 9000000000);

    // Writes a component under its own tag, so the bytes hold just the marked keys, in key order.
    const auto stored = [](const QVComponent& component) {
        msgpack::Writer writer;
        component.Serialize(component.Tag(), writer);
        return writer.Take();
    };
    EXPECT_EQ(stored(old.frameWork), Concat({msgpack::Encode(true), msgpack::Encode(int32_t{10})}));
    // PlayerUi is stored as 0, yet it is written, because a key is marked by its difference from
    // the default and not from zero.
    EXPECT_EQ(stored(old.folderTag), msgpack::Encode(0));

    auto& copy = MakeEntity<Dormant>();
    // The clone must carry the marks along with the values, or the copy would be saved without
    // them.
    old.frameWork.Clone(copy.frameWork);
    EXPECT_EQ(copy.frameWork.FrameWorkType(), FrameWorkType::ServerStorage);
    EXPECT_TRUE(copy.frameWork.IsFrameworkNode());
    EXPECT_EQ(copy.frameWork.Tag(), 0b011);

    // The goods id is marked by every write, even of the value that it holds.
    copy.goods.GoodsId.Set(0);
    EXPECT_EQ(copy.goods.Tag(), 0b1);
}

TEST_F(StockObjectsTest, BitHelpersCountTheBitModulo32) {
    // 33 modulo 32 is 1, and setting bit 1 of 0 gives 2. In the same way -1 means bit 31, the sign
    // bit, and 63 below clears that bit of -1, which leaves INT32_MAX.
    static_assert(UtilService::Bitset(0, 33) == 2);
    EXPECT_EQ(UtilService::Bitset(0, 31), INT32_MIN);
    EXPECT_EQ(UtilService::Bitset(0, -1), INT32_MIN);
    EXPECT_EQ(UtilService::Bitreset(7, 1), 5);
    EXPECT_EQ(UtilService::Bitreset(-1, 63), INT32_MAX);
    // 34 modulo 32 is 2, and 4 is exactly bit 2.
    EXPECT_TRUE(UtilService::Bittest(4, 34));
    EXPECT_FALSE(UtilService::Bittest(4, 1));
}

TEST_F(StockObjectsTest, ExtensionsKeepTheirOddRules) {
    // The first argument is the prefix or suffix looked for in the second, so an empty first
    // argument matches and a longer one than the text does not.
    EXPECT_TRUE(Extensions::CustomStartsWith("qvid", "qvid://7"));
    EXPECT_FALSE(Extensions::CustomStartsWith("qvid", ""));
    EXPECT_TRUE(Extensions::CustomEndsWith("", "ab"));
    EXPECT_FALSE(Extensions::CustomEndsWith("ab", "b"));

    Node& body = Node::Create("Body");
    // The deeper Foot is made first, so finding the other one shows that depth decides and not the
    // order of creation.
    Node::Create("Foot", &Node::Create("Leg", &body));
    const Node& nearer = Node::Create("Foot", &body);
    EXPECT_EQ(Extensions::FindInAllChild(body, "Foot"), &nearer);
}

TEST_F(StockObjectsTest, ChildSearchesSkipWhatIsSwitchedOffItselfWithAllBelowIt) {
    struct Mark : Component {};
    Node& top = Node::Create("Top");
    Node& off = Node::Create("Off", &top);
    Node& below = Node::Create("Below", &off);
    Node& on = Node::Create("On", &top);
    Node& plain = Node::Create("Plain", &on);
    // The node On gets no mark, so it is missing from the component searches although it is
    // active.
    for (Node* node : {&top, &off, &below, &plain}) node->AddComponent<Mark>();
    off.SetActive(false);
    // Turns the expected nodes into their components, so that comparing the vectors checks the
    // order too.
    const auto marks = [](std::initializer_list<Node*> nodes) {
        std::vector<Mark*> found;
        for (Node* node : nodes) found.push_back(node->GetComponent<Mark>());
        return found;
    };

    // This search covers direct children alone and ignores the switch: Off is found, Top itself
    // and the deeper nodes are not.
    EXPECT_EQ(Extensions::FindChilds<Mark>(top), marks({&off}));
    EXPECT_EQ(Extensions::FindAllChilds<Mark>(top, false), marks({&top, &plain}));
    // With inactive nodes included, the result starts with the node itself and finishes one branch
    // before the next.
    EXPECT_EQ(Extensions::FindAllChilds<Mark>(top, true), marks({&top, &off, &below, &plain}));
    EXPECT_THAT(Extensions::FindAllChilds<Mark>(off, false), testing::IsEmpty());
    // Only a node's own switch counts: one under a switched-off node is searched when the search starts there.
    EXPECT_EQ(Extensions::FindAllChilds<Mark>(below, false), marks({&below}));
    EXPECT_EQ(Extensions::FindAllChildsTransform(top), (std::vector<Node*>{&top, &off, &below, &on, &plain}));
}

}  // namespace
}  // namespace qv
