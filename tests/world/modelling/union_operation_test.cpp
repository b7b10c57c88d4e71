/*
 * Follows union entities through their life: made by a merge, written to a file and read back,
 * saved, uploaded, and woken again from whichever source still holds their mesh. A union names its
 * mesh by GUID, and the text behind that GUID may come from the store in memory, the project's
 * disk cache, a map's stored manager or the model that carries the union. Many tests therefore
 * clear the store and the resource cache first, to prove which source supplied the mesh. Further
 * tests cover the records of the parts a union was made from, and negated parts in the current and
 * the older file format.
 */
#include "world/modelling/union_operation.h"

#include <filesystem>

#include "core/object_model/event_service.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/object_model/serialization/legacy/entity_serializer.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/msgpack/codec.h"
#include "core/scene_format/save_map_data.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/render/mesh.h"
#include "fixtures/legacy/legacy_file.h"
#include "fixtures/parts/parts_test.h"
#include "resources/store/game_resource_manager.h"
#include "support/console_capture.h"
#include "support/frames.h"
#include "support/temp_folder.h"
#include "world/modelling/model_merge.h"
#include "world/modelling/modelling_module.h"
#include "world/modelling/negate_operation.h"
#include "world/modelling/union_mesh_cache.h"
#include "world/modelling/union_mesh_data_manager.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_mesh_upload.h"
#include "world/parts/containers/model.h"

namespace qv {
namespace {

constexpr size_t kCubeVertices = 24;

class UnionObjectTest : public test::PartsTest {
protected:
    // The log is switched on because several tests read messages from the console capture, and the
    // modelling hooks are connected before anything is spawned or saved.
    UnionObjectTest() {
        ModellingModule().classes();
        ConnectModelling();
        LogService::EnableLog = true;
    }
    // Logging, the mesh store and the disk cache are all static, so they are put back here and do
    // not reach into the next test.
    ~UnionObjectTest() override {
        LogService::EnableLog = false;
        UnionMeshService::Clear();
        UnionMeshCache::Reset();
    }

    /// Two overlapping unit cubes, united.
    static QVUnionOperation& MakeUnion(Vector3 at = {}) {
        // The cubes overlap by 0.5 * 0.7 * 0.8 = 0.28, so the union holds 2 - 0.28 = 1.72. That
        // volume serves below as proof that a union has its real mesh.
        std::vector<QVEntity*> parts = {&AddPart(at), &AddPart(at + Vector3{0.5f, 0.3f, 0.2f})};
        return *ModelMerge::Merge(parts);
    }

    // Counts the vertices of the mesh being rendered, and gives 0 when there is none.
    static size_t VerticesShown(const QVUnionOperation& made) {
        return made.MeshRender.Mesh() ? made.MeshRender.Mesh()->GetGeometry().positions.size() : 0;
    }

    test::ConsoleCapture log;
};

// Waking without a GUID is not fatal: the union gives itself one, reports it in the log and falls
// back to the cube with a single collider.
TEST_F(UnionObjectTest, AUnionWithoutAMeshTakesAFreshGuidAndShowsTheCube) {
    auto& made = Spawn<QVUnionOperation>(Workspace());
    EXPECT_FALSE(made.UnionMesh.Guid().empty());
    EXPECT_NE(log.Text().find("error null union guid: " + made.UnionMesh.Guid()), std::string::npos);
    EXPECT_EQ(VerticesShown(made), kCubeVertices);
    EXPECT_EQ(made.PhysicsProperty.GetColliders().size(), 1u);
}

TEST_F(UnionObjectTest, EqualMeshTextsShareTheGuidStoredFirstAndCopiesShareTheirRecords) {
    QVUnionOperation& first = MakeUnion();
    const std::string text = *UnionMeshService::GetUnionMesh(first.UnionMesh.Guid());
    auto& second = Spawn<QVUnionOperation>(Workspace());
    // Setting a text works as a request: the store is asked for an equal mesh, the GUID found
    // there is taken over, and the text itself is not kept on the component.
    second.UnionMesh.MeshData.Set(text);
    EXPECT_EQ(second.UnionMesh.Guid(), first.UnionMesh.Guid());
    EXPECT_EQ(second.UnionMesh.MeshData(), "");
    EXPECT_NEAR(second.Volumes, 1.72, 1e-4);

    QVUnionOperation& copy = Reloaded(first);
    EXPECT_EQ(copy.UnionMesh.Guid(), first.UnionMesh.Guid());
    ASSERT_EQ(copy.UnionMesh.PartInfoes()->size(), 2u);
    EXPECT_EQ((*copy.UnionMesh.PartInfoes())[1]->Guid, (*first.UnionMesh.PartInfoes())[1]->Guid);
    // The parts were merged at once, so there is no operation left to carry out and none is
    // recorded.
    EXPECT_EQ(copy.UnionMesh.SyncUnionMeshOperation().UnionMeshOperationType, SyncUnionMeshOperationType::None);
}

TEST_F(UnionObjectTest, BeforeASaveEveryUnionOfTheServerWorldIsTakenIntoTheStore) {
    QVUnionOperation& whole = MakeUnion();
    // These two cubes do not touch, so their union falls into two pieces and is marked as split.
    std::vector<QVEntity*> apart = {&AddPart({0, 5, 0}), &AddPart({5, 5, 0})};
    QVUnionOperation& pieces = *ModelMerge::Merge(apart);
    ASSERT_TRUE(pieces.UnionMesh.SplitMesh());
    const std::string wholeGuid = whole.UnionMesh.Guid(), piecesGuid = pieces.UnionMesh.Guid();

    // A store that has lost its entries, as after a load that brought a manager of its own.
    UnionMeshService::Clear();
    UnionMeshService::AddUnionMesh(wholeGuid, "kept");
    // Visits the unions of the world and fills in what the store lacks. The entry that is present
    // stays as it is, and the missing one is there again afterwards.
    UnionMeshService::ProcessUnionMeshDataBeginSaveScene();
    EXPECT_EQ(UnionMeshService::GetUnionMesh(wholeGuid), "kept");
    EXPECT_EQ(UnionMeshService::GetUnionMesh(piecesGuid), "");
    // Collider pieces are made only into a map of pieces that exists.
    EXPECT_FALSE(UnionMeshService::FindMeshSplitColliderDatas(piecesGuid));

    // Called only to bring the map of pieces into being. With it in place the same save step also
    // stores pieces, but just for the union that is split.
    UnionMeshService::TryInitMeshSplitColliderDatas();
    UnionMeshService::ProcessUnionMeshDataBeginSaveScene();
    EXPECT_FALSE(UnionMeshService::FindMeshSplitColliderDatas(wholeGuid));
    ASSERT_TRUE(UnionMeshService::FindMeshSplitColliderDatas(piecesGuid));
    EXPECT_EQ(UnionMeshService::GetUnionSplitMesh(piecesGuid)->size(), 2u);
}

TEST_F(UnionObjectTest, OnlyAUnionThatFallsApartTakesTheStoredPiecesAsColliders) {
    QVUnionOperation& whole = MakeUnion();
    std::vector<QVEntity*> apart = {&AddPart({0, 5, 0}), &AddPart({5, 5, 0})};
    QVUnionOperation& pieces = *ModelMerge::Merge(apart);
    ASSERT_EQ(pieces.PhysicsProperty.GetColliders().size(), 2u);
    // Pieces stored under the GUID of a union that is whole, as a map's manager may bring them.
    UnionMeshService::AddUnionSplitMesh(whole.UnionMesh.Guid(), *pieces.MeshRender.Mesh());
    // Setting the mesh it already shows makes the union choose its colliders again. It is not
    // marked as split, so the two pieces now stored under its GUID are ignored.
    whole.SetMesh(whole.MeshRender.Mesh());
    EXPECT_EQ(whole.PhysicsProperty.GetColliders().size(), 1u);
}

TEST_F(UnionObjectTest, AnUploadSwitchesEveryUnionOfThatGuidToTheResourceId) {
    QVUnionOperation& made = MakeUnion();
    auto& twin = Spawn<QVUnionOperation>(Workspace());
    // The twin takes only the GUID, which makes it a second user of the same mesh without a merge
    // of its own.
    twin.UnionMesh.Guid.Set(made.UnionMesh.Guid());
    QVUnionOperation& other = MakeUnion({9, 0, 0});
    other.Transform.SetPosition({9, 0, 0});
    const std::string otherGuid = other.UnionMesh.Guid();

    // What a save of a published map would upload.
    const auto embedded = SceneFileHooks::Get().embeddedUnionMesh;
    ASSERT_TRUE(embedded);
    const std::optional<SceneFileHooks::UnionMesh> upload = embedded(made);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->guid, made.UnionMesh.Guid());
    EXPECT_EQ(upload->base64Data, UnionMeshService::GetUnionMesh(made.UnionMesh.Guid()));
    EXPECT_FALSE(embedded(AddPart()));

    // The event pairs the old GUID with the new id. Each union compares its own GUID with the
    // first, so the unrelated one keeps its name.
    QVEventService::SendIn(NONE_OWNER, EventTypeUnionMeshResetGuid,
                           UnionMeshResetGuidParams{made.UnionMesh.Guid(), "qvid://mesh7"});
    EXPECT_EQ(made.UnionMesh.Guid(), "qvid://mesh7");
    EXPECT_EQ(twin.UnionMesh.Guid(), "qvid://mesh7");
    EXPECT_EQ(other.UnionMesh.Guid(), otherGuid);
    // The download cannot be had here, so the union keeps what it shows.
    EXPECT_NEAR(made.Volumes, 1.72, 1e-4);
}

TEST_F(UnionObjectTest, APublishedMapNamesItsUnionMeshesByTheirUploadedIds) {
    QVUnionOperation& made = MakeUnion();
    std::vector<Bytes> uploaded;
    // Stands in for the upload: it keeps the bytes and answers at once with an id. It holds a
    // reference to a local list, so it may not outlive this test.
    SceneFileHooks::Get().uploadMesh = [&](Bytes file, auto answer) {
        uploaded.push_back(std::move(file));
        answer("qvid://M1");
    };
    Bytes saved;
    TaskScope tasks;
    // The save runs as a task and hands over its bytes through the callback, so frames have to be
    // stepped before the result can be looked at.
    tasks.Start(QVEntitySerializer::EntityArrayToBytesAsync({&made}, {}, [&](Bytes file) { saved = std::move(file); },
                                                            {.mapType = SaveMapData::MapType::upLoadPublishMap}));
    test::StepFrames(10);
    // Taken out before the first ASSERT, which would otherwise leave the test with the hook still
    // in place.
    SceneFileHooks::Get().uploadMesh = nullptr;
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(made.UnionMesh.Guid(), "qvid://M1");
    // Reading the file back shows that the new id was set before the union was written, not only
    // on the live entity afterwards.
    const EntityList loaded = QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, saved, true);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(static_cast<QVUnionOperation*>(loaded.front())->UnionMesh.Guid(), "qvid://M1");
}

TEST_F(UnionObjectTest, AReopenedProjectShowsItsUnionsFromTheDiskCache) {
    test::TempFolder project;
    // Has to come before the merge, since meshes are written to disk only once a project is open.
    UnionMeshCache::InitializeCache(project.Path());
    QVUnionOperation& made = MakeUnion();
    EXPECT_TRUE(std::filesystem::exists(project / "UnionMeshCache" / made.UnionMesh.Guid()));
    // Read back while the store is still full, but not yet placed in the world. It looks for its
    // mesh only when it is given a parent below.
    QVUnionOperation& saved = Reloaded(made);

    // The program starts again with that project: nothing is in memory but what the folder holds.
    UnionMeshService::Clear();
    GameResourceManager::Instance().ClearCache();
    UnionMeshCache::Reset();
    // Opening the project again reads the folder, which is now the only place that holds the text.
    UnionMeshCache::InitializeCache(project.Path());
    saved.SetParent(&Workspace());
    EXPECT_NE(VerticesShown(saved), kCubeVertices);
    EXPECT_NEAR(saved.Volumes, 1.72, 1e-4);
}

TEST_F(UnionObjectTest, AMapsStoredManagerBringsMeshesToUnionsThatWokeWithoutThem) {
    QVUnionOperation& made = MakeUnion();
    auto& manager = MakeEntity<QVUnionMeshDataManager>(SERVER_OWNER);
    // The manager has to enter the world before it is written, and the meshes in the store at that
    // time go into its file.
    manager.EnterWorld();
    // Clears the marks of changed values. The load below shows that the meshes are in the file all
    // the same.
    manager.UnionMeshDataManager.SetPropertyTag(0);
    QVEntity* const stored[] = {&manager};
    const std::optional<Bytes> file = QVEntitySerializer::EntityArrayToBytes(stored, false);
    ASSERT_TRUE(file);
    QVUnionOperation& saved = Reloaded(made);

    UnionMeshService::Clear();
    GameResourceManager::Instance().ClearCache();
    // An entry made after the clear, to show that the manager's map is joined to the store and
    // does not replace it.
    UnionMeshService::AddUnionMesh("5", "made in this run");
    saved.SetParent(&Workspace());
    // The union wakes first and finds no mesh, so it shows the cube. It is the later load of the
    // manager that has to reach unions already awake and give them their real mesh.
    EXPECT_EQ(VerticesShown(saved), kCubeVertices);
    const EntityList loaded = QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, *file, true);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NE(dynamic_cast<QVUnionMeshDataManager*>(loaded.front()), nullptr);
    EXPECT_NEAR(saved.Volumes, 1.72, 1e-4);
    EXPECT_EQ(UnionMeshService::GetUnionMesh("5"), "made in this run");
}

TEST_F(UnionObjectTest, ALoadedModelHandsTheMeshesItCarriesToTheStoreBeforeItsUnionsWake) {
    auto& model = Spawn<QVModel>(Workspace());
    QVUnionOperation& made = MakeUnion();
    made.SetParent(&model);
    const std::string guid = made.UnionMesh.Guid();
    // Creates the map inside the optional; without this it would be empty and the writes below
    // would have nothing to go into.
    QVUnionMeshDataUpload::Meshes carried{std::in_place};
    (*carried)[guid] = UnionMeshService::GetUnionMesh(guid);
    // And under a GUID that no union of the model names, so that only the model can bring it.
    (*carried)["71"] = (*carried)[guid];
    model.UnionMeshDataUpload.UnionMeshDatas.Store(carried);
    // As a model fetched from the store holds it: nothing of this program marks the map.
    model.UnionMeshDataUpload.SetPropertyTag(0);
    QVEntity* const stored[] = {&model};
    const std::optional<Bytes> file = QVEntitySerializer::EntityArrayToBytes(stored, true);
    ASSERT_TRUE(file);

    // Another map: the mesh is nowhere but in the model's file.
    UnionMeshService::Clear();
    GameResourceManager::Instance().ClearCache();
    // Stays empty until the callback has run, which tells a load that has not finished from one
    // that found no entities.
    std::optional<EntityList> loaded;
    TaskScope tasks;
    tasks.Start(QVEntitySerializer::AsyncBytesToEntityArrayV3(
        SERVER_OWNER, *file, true, [&](const std::optional<EntityList>& entities) { loaded = entities; }));
    test::StepFrames(5);
    ASSERT_TRUE(loaded);
    // The model comes first and its union last, which is the order that front and back rely on
    // below.
    ASSERT_EQ(loaded->size(), 2u);
    auto* shown = dynamic_cast<QVUnionOperation*>(loaded->back());
    ASSERT_NE(shown, nullptr);
    // Parenting the model wakes the union beneath it. By then the meshes must be in the store, or
    // the union would settle for the cube.
    loaded->front()->SetParent(&Workspace());
    EXPECT_EQ(UnionMeshService::GetUnionMesh(guid), (*carried)[guid]);
    EXPECT_EQ(UnionMeshService::GetUnionMesh("71"), (*carried)[guid]);
    EXPECT_NE(VerticesShown(*shown), kCubeVertices);
    EXPECT_NEAR(shown->Volumes, 1.72, 1e-4);
}

TEST_F(UnionObjectTest, PartRecordsOfAnOlderFormAreRewrittenOnceAndBadOnesReported) {
    auto& old = MakeEntity<QVUnionOperation>(SERVER_OWNER);
    QVUnionMeshComponent::PartInfos records{std::in_place};
    // The four records cover four cases: bytes that cannot be read, no bytes at all, a part in the
    // older format, and a file without a list. Only the third can be converted; the others have to
    // come through unchanged.
    records->push_back(UnionMeshPartInfo{.EntityData = Bytes{1, 2, 3}, .Guid = 7});
    records->push_back(UnionMeshPartInfo{.Guid = 8});
    records->push_back(
        UnionMeshPartInfo{.EntityData = test::LegacyFile(8, {test::LegacyEntity("Part", "piece", 40, 0)}), .Guid = 40});
    // A file of nil, which holds no list at all.
    records->push_back(UnionMeshPartInfo{.EntityData = Bytes{0xc0}, .Guid = 9});
    old.UnionMesh.PartInfoes.Set(records);
    old.EnterWorld();
    auto& loaded = Reloaded(old);
    // The version is raised even though some records could not be converted, so the set is not
    // worked through again at each load.
    EXPECT_EQ(loaded.UnionMesh.CurUnionMeshPartInfoVersion(), 1);
    EXPECT_EQ((*loaded.UnionMesh.PartInfoes())[0]->EntityData, Bytes({1, 2, 3}));
    EXPECT_EQ((*loaded.UnionMesh.PartInfoes())[3]->EntityData, Bytes({0xc0}));
    EXPECT_EQ((*loaded.UnionMesh.PartInfoes())[3]->Guid, 9);

    // The part of the older form is read by that form's reader and kept in the present one, under a fresh GUID.
    const UnionMeshPartInfo& upgraded = *(*loaded.UnionMesh.PartInfoes())[2];
    // The number in the record changes with the conversion, so 40 no longer finds it.
    EXPECT_NE(upgraded.Guid, 40);
    const EntityList kept = QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, upgraded.EntityData.value(), true);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->Class().Index(), QVPartIndex);
    EXPECT_EQ(kept[0]->Name(), "piece");
    const std::string text = log.Text();
    // Found once and not again after that place: of the four records just one gives rise to this
    // message.
    const size_t reported = text.find("的partinfoes中存在中间版本");
    ASSERT_NE(reported, std::string::npos);
    EXPECT_EQ(text.find("的partinfoes中存在中间版本", reported + 1), std::string::npos);

    // A record of the present form is left alone.
    Reloaded(loaded);
    EXPECT_EQ(log.Text(), text);
}

TEST_F(UnionObjectTest, AFileNamesANegatePartByItsClassAndANegatedPartKeepsItsOwn) {
    auto& negate = Spawn<QVNegateOperation>(Workspace());
    negate.Mesh.UseType.Set(MeshTypes::Sphere);
    negate.UnionMeshNegate->Enable.Set(true);
    // The object itself must be of the negate class again, not merely answer with its index, hence
    // both the cast and the index are checked.
    auto& loaded = Reloaded(negate);
    ASSERT_NE(dynamic_cast<QVNegateOperation*>(&loaded), nullptr);
    EXPECT_EQ(loaded.Info.ClassNameIndex(), QVNegateOperationIndex);
    EXPECT_TRUE(loaded.IsA(QVNegateOperationIndex));
    EXPECT_TRUE(loaded.IsA(QVBasePartIndex));
    EXPECT_EQ(static_cast<QVNegateOperation&>(loaded).Mesh.UseType(), MeshTypes::Sphere);

    // One that stores nothing of its negation is a negate part all the same.
    auto& blank = Spawn<QVNegateOperation>(Workspace());
    // The class is taken from the entity's entry in the file, so a component that was not written
    // makes no difference.
    EXPECT_NE(dynamic_cast<QVNegateOperation*>(&Reloaded(blank)), nullptr);

    QVPart& part = AddPart();
    // Flipping changes the class index that the part reports, but not the object: it is still a
    // part after loading, with the negation on top.
    ModelMerge::FlipPartNegate(&part);
    auto& reloadedPart = Reloaded(part);
    ASSERT_NE(dynamic_cast<QVPart*>(&reloadedPart), nullptr);
    EXPECT_EQ(reloadedPart.Info.ClassNameIndex(), QVNegateOperationIndex);
}

TEST_F(UnionObjectTest, ScriptsReachANegatePartsColourAndNegation) {
    auto& negate = Spawn<QVNegateOperation>(Workspace());
    // Scripts count colours from 0 to 255 while the material holds 0 to 1. Values outside are
    // clamped, so 300 becomes 1, -5 becomes 0 and 128 becomes about 0.502; reading goes the other
    // way and gives 255, 0, 128.
    negate.SetValueForLua(MaterialComponentIndex, 0, Vector3(300, -5, 128));
    EXPECT_THAT(negate.Material.Color(), test::IsWithin(1e-6f, Vector3(1, 0, 128 / 255.0f)));
    EXPECT_THAT(std::get<Vector3>(negate.GetValueForLua(MaterialComponentIndex, 0)),
                test::IsWithin(1e-4f, Vector3(255, 0, 128)));

    // Records the former class by its index, and the value is kept through the switches of
    // negation that follow.
    negate.SetValueForLua(UnionMeshNegateComponentIndex, 2, int16_t{QVPartIndex});
    negate.SetValueForLua(UnionMeshNegateComponentIndex, 5, true);
    EXPECT_EQ(negate.UnionMeshNegate->OldClassNameIndex(), QVPartIndex);
    EXPECT_EQ(std::get<bool>(negate.GetValueForLua(UnionMeshNegateComponentIndex, 5)), true);
    negate.SetValueForLua(UnionMeshNegateComponentIndex, 0, true);
    EXPECT_EQ(negate.Info.ClassNameIndex(), QVNegateOperationIndex);
    // Made positive, it answers as a primitive of no kind of its own; its former class is kept, not used.
    negate.SetValueForLua(UnionMeshNegateComponentIndex, 0, false);
    EXPECT_EQ(negate.Info.ClassNameIndex(), QVScenePrimitiveIndex);
    EXPECT_TRUE(negate.IsA(QVBasePartIndex));
}

TEST_F(UnionObjectTest, ANegativePartWhoseFormerClassIsUnknownIsANegatePartNowAndNothingInTheOlderFormat) {
    const std::vector<std::string> formerClasses = {"Part", "NoSuchClass", ""};
    EntityTemplateList current;
    std::vector<test::Packed> older;
    for (size_t i = 0; i < formerClasses.size(); ++i) {
        // The same negation is written in both formats. Here it is a packed flag and a class name,
        // and the mask 0b101 says that they belong to places 0 and 2; the older record lists all
        // three places, with the middle one left blank.
        msgpack::Writer data;
        data.WriteBool(true);
        data.WriteString(formerClasses[i]);
        current.push_back({QVNegateOperationIndex, {{{UnionMeshNegateComponentIndex, 0b101, data.Take()}}}});
        older.push_back(test::LegacyEntity(
            "NegateOperation", "", static_cast<int>(i) + 1, 0,
            {test::LegacyRecord(UnionMeshNegateComponentIndex, {true, "", formerClasses[i].c_str()})}));
    }
    // In the present format a known former class brings back a real part that is negated, and an
    // unknown one falls back to the negate class, so all three entities load.
    const EntityList fromCurrent = QVEntitySerializer::LoadEntities(SERVER_OWNER, true, current);
    const EntityList fromOlder =
        EntitySerializer::BytesToEntityArray(SERVER_OWNER, test::LegacyFile(8, older), true, true);
    ASSERT_EQ(fromCurrent.size(), 3u);
    EXPECT_EQ(fromCurrent[0]->Class().Index(), QVPartIndex);
    for (const QVEntity* negative : {fromCurrent[1], fromCurrent[2]}) {
        EXPECT_NE(dynamic_cast<const QVNegateOperation*>(negative), nullptr);
        // Asks for the component without creating it. Using it directly could make one on the spot
        // and hide that the record had not been applied.
        const auto* negation = static_cast<const QVScenePrimitive*>(negative)->UnionMeshNegate.IfMade();
        ASSERT_NE(negation, nullptr) << "a record with values makes the component";
        EXPECT_TRUE(negation->Enable());
    }
    // The older reader drops an entity whose former class it cannot find, so only the first of the
    // three is left.
    ASSERT_EQ(fromOlder.size(), 1u);
    EXPECT_EQ(fromOlder[0]->Class().Index(), QVPartIndex);
}

TEST_F(UnionObjectTest, AnUploadPassesOverPartRecordsItCannotReadOrAlreadyHas) {
    auto& model = Spawn<QVModel>(Workspace());
    // This union is not placed under the model, so its mesh can get into the upload only through
    // the records below.
    const std::string stored = MakeUnion().UnionMesh.Guid();
    auto& outer = Spawn<QVUnionOperation>(model);
    outer.UnionMesh.Guid.Set("qvid://outer");
    // Both records name the stored mesh and hold bytes that are no scene: the first is read and reported, the
    // second is passed over whole, bytes and all.
    QVUnionMeshComponent::PartInfos records{std::in_place};
    // A union's local GUID is a decimal number in text form, so it can be turned into the integer
    // that a record holds.
    for (int i = 0; i < 2; ++i)
        records->push_back(UnionMeshPartInfo{.EntityData = Bytes{1, 2, 3}, .Guid = std::stoi(stored)});
    outer.UnionMesh.PartInfoes.Set(records);

    const UnionMeshService::UploadMeshes meshes = UnionMeshService::OnEntityPreUpLoad(model);
    // One entry is for the outer union and one for the mesh that both records name. A record whose
    // bytes are unreadable still contributes the mesh of its GUID.
    ASSERT_EQ(meshes.Size(), 2u);
    EXPECT_EQ(*meshes.Find(stored), UnionMeshService::GetUnionMesh(stored));
    const std::string text = log.Text();
    const size_t reported = text.find("holds no entity");
    ASSERT_NE(reported, std::string::npos);
    // A second report would mean that the bytes of the second record had been read although its
    // mesh was already collected.
    EXPECT_EQ(text.find("holds no entity", reported + 1), std::string::npos);
}

TEST_F(UnionObjectTest, AnUploadCarriesTheMeshesOfTheUnionsBelowAndInsideThem) {
    auto& model = Spawn<QVModel>(Workspace());
    QVUnionOperation& inner = MakeUnion();
    const std::string innerGuid = inner.UnionMesh.Guid();
    // A union of a union: the inner one lives on only in the outer one's records.
    std::vector<QVEntity*> parts = {&inner, &AddPart({3, 0, 0})};
    QVUnionOperation& outer = *ModelMerge::Merge(parts);
    // With the inner union gone from the world, its mesh can be found only by reading the outer
    // union's part records.
    inner.Destroy();
    outer.SetParent(&model);
    auto& uploaded = Spawn<QVUnionOperation>(model);
    // Has an uploaded id already and no text in the store, so it is expected in the result as an
    // entry without a mesh.
    uploaded.UnionMesh.Guid.Set("qvid://done");

    const UnionMeshService::UploadMeshes meshes = UnionMeshService::OnEntityPreUpLoad(model);
    // One entry each for the outer union, the inner one inside its records and the uploaded one.
    // The loose cube is a plain part and adds none.
    ASSERT_EQ(meshes.Size(), 3u);
    EXPECT_EQ(*meshes.Find(outer.UnionMesh.Guid()), UnionMeshService::GetUnionMesh(outer.UnionMesh.Guid()));
    EXPECT_EQ(*meshes.Find(innerGuid), UnionMeshService::GetUnionMesh(innerGuid));
    EXPECT_EQ(*meshes.Find("qvid://done"), std::nullopt);
    // The entity uploaded contributes only its own mesh.
    EXPECT_EQ(UnionMeshService::OnEntityPreUpLoad(outer).Size(), 1u);
    EXPECT_EQ(UnionMeshService::OnEntityPreUpLoad(AddPart()).Size(), 0u);
}

}  // namespace
}  // namespace qv
