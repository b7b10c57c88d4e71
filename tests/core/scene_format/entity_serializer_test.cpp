/*
 * Checks that scenes survive the trip between live entities, record lists and MessagePack bytes,
 * and that damaged input leaves no entities behind. Most tests build records with Stored and
 * Chain, encode them, load them for the server or client owner and compare names, GUIDs and
 * parents. Asynchronous loads and saves run in the fixture's task scope and advance when a test
 * steps frames, so the number of frames stepped is part of what is checked. The hooks, the log
 * switch and the author ID are shared by the whole process, which is why the fixture resets them
 * after a test.
 */
#include "core/object_model/serialization/entity_serializer.h"

#include <gmock/gmock.h>

#include <limits>
#include <set>
#include <sstream>

#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/values/int_value.h"
#include "core/object_model/values/object_value.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/hex.h"
#include "core/scene_format/msgpack/codec.h"
#include "core/scene_format/msgpack/lz4_frame.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/io/files.h"
#include "fixtures/world/world_test.h"
#include "support/console_capture.h"

namespace qv {
namespace {

using namespace QVEntitySerializer;
using testing::ElementsAre;
using testing::HasSubstr;

// An empty component list, which is not the same as an absent one: it is stored as 90 where
// std::nullopt is stored as C0, and the two load differently.
const std::vector<QVComponentSerializerTemplate> kNoComponents;

std::vector<std::string> NamesOf(const EntityList& entities) {
    std::vector<std::string> names;
    for (const QVEntity* entity : entities) names.push_back(entity->Name());
    return names;
}

/// The record of an IntValue with that GUID and parent.
QVEntitySerializerTemplate Stored(int32_t guid, int32_t parent) {
    // The masks name the key whose value follows: 0b01 is key 0 of the GUID component, 0b10 is key
    // 1 of the tree component. Stored(3, 2) is therefore entity 3 below entity 2.
    return {
        QVIntValueIndex,
        {{{GuidComponentIndex, 0b01, msgpack::Encode(guid)}, {GoTreeComponentIndex, 0b10, msgpack::Encode(parent)}}}};
}

/// A file of that many entities, each the child of the one before or, if `flat`, of the first.
QVEntitySerializerTemplateArray Chain(int32_t count, bool flat = false) {
    QVEntitySerializerTemplateArray scene;
    // GUIDs count from 1, so parent 0 names no record and the first entity is a root. Chain(4) has
    // the parents 0, 1, 2, 3; with `flat`, std::min(i, 1) makes them 0, 1, 1, 1.
    for (int32_t i = 0; i < count; ++i) scene.Entitys.push_back(Stored(i + 1, flat ? std::min(i, 1) : i));
    return scene;
}

class SceneFileTest : public test::WorldTest {
protected:
    SceneFileTest() { LogService::EnableLog = true; }
    // The hooks hold lambdas that capture locals of a test body by reference, so they must not
    // outlive it. The author ID is cleared because loading a scene sets it and a later save would
    // write it.
    ~SceneFileTest() override {
        LogService::EnableLog = false;
        SceneFileHooks::Get().loadTemplateBundle = {};
        SceneFileHooks::Get().embeddedUnionMesh = {};
        SceneFileHooks::Get().uploadMesh = {};
        AuthorID().clear();
    }

    /// Top holds Link, which points at Target, and then Target.
    static QVEntity& SpawnLinkedPair() {
        auto& top = Spawn<QVIntValue>(Workspace(), "Top");
        // Link is made before Target, so that in a saved file the reference comes before the
        // record of the entity it names.
        auto& link = Spawn<QVObjectValue>(top, "Link");
        link.ObjectValue.Value.Set(Spawn<QVIntValue>(top, "Target").GetGuid());
        return top;
    }

    // The names are asserted first, which also guarantees the three entries that are indexed
    // afterwards. The last check fails if a copy's link still holds the GUID of the original
    // Target.
    static void ExpectSelfContainedPair(const EntityList& copy) {
        ASSERT_THAT(NamesOf(copy), ElementsAre("Top", "Link", "Target"));
        EXPECT_EQ(copy[0]->GetParent(), nullptr);
        EXPECT_THAT(copy[0]->GetChildren(), ElementsAre(copy[1], copy[2]));
        EXPECT_EQ(copy[1]->As<QVObjectValue>()->ObjectValue.Value(), copy[2]->GetGuid());
    }

    // Spawned fixtures do not count here, so after a load for the client owner this is just what
    // that load left behind.
    static size_t ClientEntityCount() { return QVEntityManager::GetAllQVEntity(CLIENT_OWNER).size(); }

    test::ConsoleCapture console;
    // Declared after the console capture and so destroyed before it.
    TaskScope tasks;
};

TEST_F(SceneFileTest, BytesFollowTheLayout) {
    // Read as MessagePack: 92 is the pair of record list and author, 91 a list of one record, and
    // 93 its type 6, its components and a final 1. The component is an array of four whose first
    // element is nil, followed by 24, the mask 5 and two bytes of data. A0 is the empty author.
    const Bytes file = FromHex("92 91 93 06 91 94 C0 18 05 C4 02 01 02 01 A0");
    const QVEntitySerializerTemplateArray scene{{{6, {{{24, 5, {1, 2}}}}, 1}}, ""};
    EXPECT_EQ(DecodeSceneFile(file), scene);
    EXPECT_EQ(Hex(EncodeSceneFile(scene)), Hex(file));

    // The bare form, with an entry that is short, one that is long and one without components.
    EXPECT_EQ(DecodeBareSceneFile(FromHex("93 92 25 90 95 25 90 03 01 01 93 25 C0 00")),
              (EntityTemplateList{{37, kNoComponents, 0}, {37, kNoComponents, 3}, {37, std::nullopt, 0}}));
    EXPECT_THAT(DecodeErrorOf([] { DecodeSceneFile(FromHex("92 91 C0 A0")); }), HasSubstr("typecode is null"));
}

TEST_F(SceneFileTest, RecordsReadOneAtATimeAreTheRecordsOfTheWholeFile) {
    // Two components, then a component entry cut short, a list that is nil and one that is empty: a record read
    // after another must keep nothing of it, in whatever order they are read.
    const Bytes small = FromHex(
        "92 94 93 06 92 94 C0 18 05 C4 02 01 02 94 C0 19 01 C4 01 07 00  93 06 91 92 C0 18 01"
        "   93 06 C0 02  93 06 90 00  A6 61 75 74 68 6F 72");
    // Forty records need a longer array header than the four of `small`. Record 7 gets a third
    // component and record 9 loses its list, so neighbours differ in shape.
    QVEntitySerializerTemplateArray chain = Chain(40);
    chain.Entitys[7].Components->push_back({IntValueComponentIndex, 1, msgpack::Encode(5)});
    chain.Entitys[9].Components.reset();
    for (const Bytes& file : {small, EncodeSceneFile(chain)}) {
        const QVEntitySerializerTemplateArray whole = DecodeSceneFile(file);
        SceneFileRecords records(file, SceneFileRecords::Form::Scene);
        ASSERT_EQ(records.Size(), whole.Entitys.size());
        EXPECT_EQ(records.AuthID(), whole.AuthID);
        // The order goes forwards, back and to the same record again. `small` has four records, so
        // the guard below passes over indices 7 to 10 for it.
        for (const size_t index : {0, 1, 2, 3, 1, 0, 3, 2, 7, 8, 9, 10, 7}) {
            if (index < records.Size()) EXPECT_EQ(records.At(index), whole.Entitys[index]) << index;
        }
    }
    // The entry 92 C0 18 ends after its type, so the mask reads as 0 and the data as empty, with
    // nothing left over from record 0, whose mask was 5.
    EXPECT_EQ(SceneFileRecords(small, SceneFileRecords::Form::Scene).At(1).Components->front(),
              (QVComponentSerializerTemplate{24, 0, {}}));

    const Bytes bare = FromHex("93 92 25 90 95 25 90 03 01 01 93 25 C0 00");
    SceneFileRecords records(bare, SceneFileRecords::Form::Bare);
    const EntityTemplateList whole = DecodeBareSceneFile(bare);
    ASSERT_EQ(records.Size(), 3u);
    for (const size_t index : {2, 0, 1}) EXPECT_EQ(records.At(index), whole[index]) << index;
}

TEST_F(SceneFileTest, EachLoadedEntityHasItsOwnGuidAndANewOneDrawsAnother) {
    // The last record makes nothing but stores a GUID, which nothing made after it may take.
    QVEntitySerializerTemplateArray scene = Chain(3);
    // This record has no GUID component, so its entity has to draw a GUID that is neither 1, 2 or
    // 3 nor the 77 of the next record.
    scene.Entitys.push_back({QVIntValueIndex, kNoComponents});
    scene.Entitys.push_back({QVSplitParentIndex, {{{GuidComponentIndex, 0b01, msgpack::Encode(77)}}}});
    const Bytes file = EncodeSceneFile(scene);
    std::set<int32_t> guids;
    // `guids` gathers the GUIDs of both loads and of the entities made in between, so one given
    // out twice fails at the insert, even if the two holders came from different loads.
    const auto expectOwnGuid = [&](const QVEntity& entity) {
        EXPECT_TRUE(GuidHelper::IsGuidValid(entity.GetGuid()));
        EXPECT_TRUE(guids.insert(entity.GetGuid()).second) << "GUID " << entity.GetGuid() << " is held twice";
        EXPECT_EQ(QVEntityManager::GetQVEntityByGuid(entity.GetGuid(), SERVER_OWNER), &entity);
    };

    const EntityList kept = BytesToEntityArrayV3(SERVER_OWNER, file, false);
    ASSERT_EQ(kept.size(), 4u);
    for (const QVEntity* entity : kept) expectOwnGuid(*entity);
    // Without a reset the stored GUIDs are kept; the fourth in the set is the one drawn.
    EXPECT_THAT(std::vector(guids.begin(), guids.end()), testing::IsSupersetOf({1, 2, 3}));
    const auto makeNew = []() -> QVEntity& {
        QVEntity& made = MakeEntity<QVIntValue>(SERVER_OWNER);
        made.EnterWorld();
        return made;
    };
    expectOwnGuid(makeNew());

    // The first load still holds 1, 2 and 3, so this load of the same file must draw new GUIDs and
    // translate the stored parents to them. Record 2 names parent 1, yet its copy must hang below
    // copies[0] and not below the entity kept from the first load.
    const EntityList copies = BytesToEntityArrayV3(SERVER_OWNER, file, true);
    ASSERT_EQ(copies.size(), 4u);
    for (const QVEntity* entity : copies) expectOwnGuid(*entity);
    EXPECT_EQ(copies[1]->GetParent(), copies[0]);
    expectOwnGuid(makeNew());
    EXPECT_FALSE(guids.contains(77));
}

TEST_F(SceneFileTest, SavesDepthFirstWithoutWhatIsDeletedAndLoadsWithTheSameGuids) {
    auto& top = Spawn<QVIntValue>(Workspace(), "Top");
    auto& first = Spawn<QVIntValue>(top, "First");
    auto& deleted = Spawn<QVIntValue>(top, "Deleted");
    Spawn<QVIntValue>(deleted, "BelowDeleted");
    Spawn<QVIntValue>(top, "Last");
    // Inner is spawned after Last but must be saved before it, which tells depth-first order from
    // order of creation.
    Spawn<QVIntValue>(first, "Inner").IntValue.Value.Set(7);
    // From here on saving leaves out this entity and BelowDeleted with it.
    deleted.SetIsMarkDestroyed(false);

    const EntityTemplateList all = MakeQVEntitySerializerTemplate(EntityList{&top}, true);
    EntityTemplateList below;
    MakeChildEntityTemplate(top, below);
    // Saving the children gives the list for the whole tree without its first record: First, Inner
    // and Last.
    EXPECT_EQ(below, EntityTemplateList(std::next(all.begin()), all.end()));
    EXPECT_EQ(below.size(), 3u);

    // Loading for the other owner lets the copies keep their GUIDs while the originals are still
    // alive.
    const EntityList loaded = BytesToEntityArrayV3(CLIENT_OWNER, *EntityArrayToBytes(EntityList{&top}, true), false);
    ASSERT_THAT(NamesOf(loaded), ElementsAre("Top", "First", "Inner", "Last"));
    EXPECT_EQ(loaded[1]->GetGuid(), first.GetGuid());
    EXPECT_THAT(NamesOf(loaded[0]->GetChildren()), ElementsAre("First", "Last"));
    EXPECT_EQ(loaded[2]->As<QVIntValue>()->IntValue.Value(), 7);
    // With nothing left to save the result is an empty optional, not the bytes of an empty scene.
    EXPECT_FALSE(EntityArrayToBytes(EntityList{&deleted}, true));
}

TEST_F(SceneFileTest, EachCopyOfATemplatePointsIntoItself) {
    const Bytes file = *EntityArrayToBytes(EntityList{&SpawnLinkedPair()}, true);
    int reads = 0;
    // The hook hands out a pointer, so `file` has to stay alive while templates are made from it.
    SceneFileHooks::Get().loadTemplateBundle = [&](const std::string& name) {
        ++reads;
        return name == "Pair" ? &file : nullptr;
    };

    const EntityList first = EntityFactory::CreateEntitiesByTemplateByFile(SERVER_OWNER, "Pair");
    ExpectSelfContainedPair(first);
    // The first copy is destroyed so that the second cannot depend on it. The second must come
    // from what was kept of the bundle, since `reads` stays at 1.
    first[0]->Destroy();
    ExpectSelfContainedPair(EntityFactory::CreateEntitiesByTemplateByFile(SERVER_OWNER, "Pair"));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, "Missing"), nullptr);
}

TEST_F(SceneFileTest, RecordsThatNameNoClassLeaveNoGap) {
    // Mask 0b101 announces keys 0 and 2, so the data is a bool followed by the name of the former
    // class, with nothing written for key 1.
    const auto negated = [](const std::string& oldClass) -> QVEntitySerializerTemplate {
        msgpack::Writer data;
        data.WriteBool(true);
        data.WriteString(oldClass);
        return {QVNegateOperationIndex, {{{UnionMeshNegateComponentIndex, 0b101, data.Take()}}}};
    };
    // This world has no negate part class: a negative part whose former class cannot be made would be one, and so
    // here gives nothing, like a bare record of that class. One whose former class is known comes back as it.
    const EntityTemplateList stored = {{QVSplitParentIndex, kNoComponents},
                                       {QVIntValueIndex, std::nullopt},
                                       {QVValueIndex, kNoComponents},
                                       {QVNegateOperationIndex, kNoComponents},
                                       negated("Nothing"),
                                       negated("BoolValue"),
                                       {QVIntValueIndex, kNoComponents}};
    // Seven records give two entities and no null entries between them. The second record has a
    // known class but no component list and makes nothing, while the last, with an empty list,
    // makes an IntValue.
    EXPECT_THAT(NamesOf(LoadEntities(SERVER_OWNER, true, stored)), ElementsAre("BoolValue", "IntValue"));
}

TEST_F(SceneFileTest, AStreamReadsAsTheBytesItHoldsAndAStreamThatFailsIsAnError) {
    const Bytes file = EncodeSceneFile(Chain(3));
    std::istringstream stream(std::string(file.begin(), file.end()));
    // Resetting the GUIDs allows the same file to be loaded twice for one owner.
    EXPECT_EQ(NamesOf(BytesToEntityArray(SERVER_OWNER, stream, true)),
              NamesOf(BytesToEntityArrayV3(SERVER_OWNER, file, true)));

    std::istringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_THAT(DecodeErrorOf([&] { BytesToEntityArray(SERVER_OWNER, failed, true); }), HasSubstr("cannot be read"));
    // This stream reads without trouble, but its bytes end one short, so the error comes from the
    // decoder. The stream overload throws, whereas the overload for bytes logs and returns an
    // empty list.
    std::istringstream cut(std::string(file.begin(), file.end() - 1));
    EXPECT_THROW(BytesToEntityArray(SERVER_OWNER, cut, true), DecodeError);
}

TEST_F(SceneFileTest, MaskTestsTakeTheBitOrTheSignAndCountKeysPastTheMaskAsPresent) {
    // CountN(n) is the bit of key n. Bit 63 is the sign bit and hence the smallest int64_t, and 64
    // gives 0 where a plain shift by 64 would be undefined.
    EXPECT_EQ(CountN(0), 1);
    EXPECT_EQ(CountN(62), int64_t{1} << 62);
    EXPECT_EQ(CountN(63), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(CountN(64), 0);

    struct Case {
        uint8_t index;
        bool in5, inNegative, in32Of5, in32OfNegative;
    };
    // 5 has keys 0 and 2; -2 every key but 0, and in the 32-bit mask every key from 32 on through its sign.
    const Case cases[] = {{0, true, false, true, false},  {1, false, true, false, true},
                          {2, true, true, true, true},    {31, false, true, false, true},
                          {32, false, true, false, true}, {63, false, true, false, true},
                          {64, true, true, true, true},   {65, true, true, true, true}};
    for (const Case& c : cases) {
        // Converted to int, as a uint8_t would be printed as a character.
        SCOPED_TRACE(int{c.index});
        EXPECT_EQ(GetPropertyTagValue64(5, c.index), c.in5);
        EXPECT_EQ(GetPropertyTagValue64(-2, c.index), c.inNegative);
        // The 32-bit test takes keys 32 to 63 from the sign: key 32 is absent from 5 and present
        // in -2. From key 64 on both tests answer true for either mask.
        EXPECT_EQ(GetPropertyTagValue(5, c.index), c.in32Of5);
        EXPECT_EQ(GetPropertyTagValue(-2, c.index), c.in32OfNegative);
    }

    // A capture of its own for each call, so that a message from an earlier call is not counted.
    const auto logged = [](auto test) {
        const test::ConsoleCapture log;
        test();
        return log.Text().find("Property Index Error Index:") != std::string::npos;
    };
    // The message starts one key later than the end of the mask: 64 and 32 are accepted silently,
    // 65 and 33 are logged.
    EXPECT_FALSE(logged([] { return GetPropertyTagValue64(0, 64); }));
    EXPECT_TRUE(logged([] { return GetPropertyTagValue64(0, 65); }));
    EXPECT_FALSE(logged([] { return GetPropertyTagValue(0, 32); }));
    EXPECT_TRUE(logged([] { return GetPropertyTagValue(0, 33); }));
    const test::ConsoleCapture log;
    GetPropertyTagValue64(0, 65);
    EXPECT_THAT(log.Text(), HasSubstr("Property Index Error Index:65"));
}

TEST_F(SceneFileTest, ADamagedFileIsLoggedAndLeavesTheWorldAsItWas) {
    const Bytes sound = EncodeSceneFile(Chain(40));
    Bytes overlong = sound;
    overlong.push_back(0);
    auto badValue = Chain(40);
    // The wrong type sits in the last of forty records, so a failure there must also discard what
    // was made of the thirty-nine before it.
    badValue.Entitys.back().Components->push_back({IntValueComponentIndex, 1, msgpack::Encode(std::string("text"))});
    // The huge count announces 2,147,483,647 records and holds none, so it must fail without room
    // being made for them. The chain that is too deep has one level more than kMaxDepth, and in
    // the ring two entities are each other's parent, so neither is a root.
    const std::pair<const char*, Bytes> damaged[] = {
        {"empty", {}},
        {"cut short", Bytes(sound.begin(), sound.end() - 9)},
        {"trailing byte", overlong},
        {"huge count", FromHex("92 DD 7F FF FF FF")},
        {"bad value in the last entity", EncodeSceneFile(badValue)},
        {"too deep", EncodeSceneFile(Chain(QVGoTreeComponent::kMaxDepth + 1))},
        {"ring", EncodeSceneFile({{Stored(1, 2), Stored(2, 1)}, ""})},
    };
    for (const auto& [what, file] : damaged) {
        for (const bool resetGuids : {false, true}) {
            SCOPED_TRACE(what);
            const test::ConsoleCapture log;
            EXPECT_TRUE(BytesToEntityArrayV3(CLIENT_OWNER, file, resetGuids).empty());
            EXPECT_THAT(log.Text(), HasSubstr("Cannot load"));

            int failures = 0;
            // A failed load passes std::nullopt to its callback, which tells it from a scene
            // without entities. Two tasks are started, hence two failures.
            const auto count = [&](const std::optional<EntityList>& entities) { failures += !entities; };
            ASSERT_TRUE(WriteFileAtomically(dataFolder / "map", file));
            tasks.Start(BytesToEntityArray(CLIENT_OWNER, dataFolder / "map", resetGuids, {}, count));
            tasks.Start(AsyncBytesToEntityArrayV3(CLIENT_OWNER, file, resetGuids, count));
            test::StepFrames(4);
            EXPECT_EQ(failures, 2);
            EXPECT_EQ(ClientEntityCount(), 0u);
        }
    }
    // A chain of exactly kMaxDepth, 256 entities, still loads, so the limit itself is allowed.
    EXPECT_EQ(BytesToEntityArrayV3(CLIENT_OWNER, EncodeSceneFile(Chain(QVGoTreeComponent::kMaxDepth)), true).size(),
              256u);
}

TEST_F(SceneFileTest, AMapThatCannotBeReadIsReportedAsFailed) {
    // The outer optional tells whether the callback ran at all, the inner one whether the load
    // succeeded.
    std::optional<std::optional<EntityList>> answer;
    tasks.Start(BytesToEntityArray(SERVER_OWNER, dataFolder / "missing", false, {},
                                   [&](const std::optional<EntityList>& entities) { answer = entities; }));
    test::StepFrames(2);
    ASSERT_TRUE(answer.has_value()) << "the caller would wait for ever";
    EXPECT_FALSE(answer->has_value());
    EXPECT_THAT(console.Text(), HasSubstr("Cannot load"));
}

TEST_F(SceneFileTest, NoChangedByteDoesWorseThanFailTheLoad) {
    // The LZ4 frame is removed first, so that a changed byte reaches the MessagePack reader
    // instead of failing in decompression.
    const Bytes body = msgpack::UnwrapLz4(*EntityArrayToBytes(EntityList{&SpawnLinkedPair()}, true));
    for (size_t at = 0; at < body.size(); ++at) {
        // As MessagePack these are two small integers, an array of fifteen, nil, and the headers
        // of binary data and of an array with 32-bit lengths, so both types and lengths go wrong.
        for (const uint8_t value : {0x00, 0x7F, 0x9F, 0xC0, 0xC6, 0xDD}) {
            Bytes changed = body;
            changed[at] = value;
            const EntityList loaded = BytesToEntityArrayV3(CLIENT_OWNER, changed, true);
            // Some changes still load. Whether one does or not, the world must hold just the
            // entities returned; they are destroyed afterwards so that the next count starts from
            // zero.
            ASSERT_EQ(ClientEntityCount(), loaded.size()) << "byte " << at;
            for (QVEntity* entity : loaded) entity->Destroy();
        }
    }
}

TEST_F(SceneFileTest, AResourceArrivesFifteenEntitiesAFrame) {
    size_t delivered = 0;
    tasks.Start(
        AsyncBytesToEntityArrayV3(CLIENT_OWNER, EncodeSceneFile(Chain(30, true)), true,
                                  [&](const auto& entities) { delivered = entities->front()->GetChildren().size(); }));
    // Starting the task already makes the first fifteen. The next frame makes the rest, and the
    // callback comes one frame after that.
    EXPECT_EQ(ClientEntityCount(), 15u);
    test::StepFrames();
    EXPECT_EQ(ClientEntityCount(), 30u);
    EXPECT_EQ(delivered, 0u);
    test::StepFrames();
    // The root is one of the thirty, which leaves 29 children.
    EXPECT_EQ(delivered, 29u);
}

TEST_F(SceneFileTest, AMapLoadsWithProgressAndPassesItsAuthorOn) {
    auto scene = Chain(402, true);
    scene.AuthID = "ada";
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "map", EncodeSceneFile(scene)));
    std::vector<float> progress;
    EntityList loaded;
    tasks.Start(BytesToEntityArray(
        SERVER_OWNER, dataFolder / "map", false, [&](float done) { progress.push_back(done); },
        [&](const auto& entities) { loaded = *entities; }));
    test::StepFrames(3);
    EXPECT_THAT(progress, ElementsAre(0.5f, 1, 1));
    ASSERT_EQ(loaded.size(), 402u);

    Bytes saved;
    // No author is passed here, so the "ada" in the saved file comes from what the load stored in
    // the shared author ID.
    tasks.Start(MakeEntityTemplateAsync(loaded, {}, [&](Bytes file) { saved = std::move(file); }));
    // Destroyed while the save is under way: the save must cope with that and write 401 of the 402
    // entities.
    loaded.back()->Destroy();
    test::StepFrames(100);
    EXPECT_EQ(DecodeSceneFile(saved).AuthID, "ada");
    EXPECT_EQ(DecodeSceneFile(saved).Entitys.size(), 401u);
}

TEST_F(SceneFileTest, PublishingWaitsForEachUnionMeshOnceEvenIfItsUploadFails) {
    const EntityList unions = {&Spawn<QVIntValue>(Workspace(), "a"), &Spawn<QVIntValue>(Workspace(), "a"),
                               &Spawn<QVIntValue>(Workspace(), "b")};
    std::vector<std::function<void(const std::string&)>> answers;
    // The mesh key is the entity's name, so the two entities called "a" share one mesh and three
    // unions need two uploads.
    SceneFileHooks::Get().embeddedUnionMesh = [](const QVEntity& entity) {
        return SceneFileHooks::UnionMesh{entity.Name(), "AQI="};
    };
    SceneFileHooks::Get().uploadMesh = [&](Bytes file, auto answer) {
        EXPECT_EQ(Hex(file), "04 4d 65 73 68 01 02");
        // Answers are kept and given later, which lets the test watch the save between them.
        answers.push_back(answer);
    };
    std::string renamed;
    const auto listener = QVEventService::RegisterCallBack(
        SERVER_OWNER, EventTypeUnionMeshResetGuid, [&](QVEntity*, const std::any& data) {
            const auto& params = std::any_cast<const UnionMeshResetGuidParams&>(data);
            renamed += params.Key + "=" + params.qvid;
        });

    int saves = 0;
    tasks.Start(EntityArrayToBytesAsync(unions, {}, [&](Bytes) { ++saves; },
                                        {.mapType = SaveMapData::MapType::upLoadPublishMap}));
    ASSERT_EQ(answers.size(), 2u);
    answers[0]("qvid://M1");
    test::StepFrames(10);
    EXPECT_EQ(saves, 0);
    // An empty answer stands for a failed upload. It ends the wait, so the save goes ahead, but no
    // rename is announced for "b".
    answers[1]("");
    test::StepFrames(10);
    EXPECT_EQ(saves, 1);
    // One event for "a", although two entities use that mesh.
    EXPECT_EQ(renamed, "a=qvid://M1");
}

}  // namespace
}  // namespace qv
