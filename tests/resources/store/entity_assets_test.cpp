/*
 * Checks how stored models turn into entities and how the store keeps count of the entities that
 * wait for assets. Blobs are written with WriteEntityData, then either served by the fixture's
 * backend and loaded through the store or read back directly. The preload test drives Preloader
 * through ObjectsAssetCountHelper, whose counter falls as requests are answered and whose end is
 * signalled through AssetHooks. The store and the counters are shared state, so the expected
 * numbers depend on the order of calls within a test.
 */
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/serialization/scene_file.h"
#include "core/object_model/values/color3_value.h"
#include "core/runtime/log_service.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/asset_counters.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/entity_resources.h"
#include "store_test.h"
#include "support/console_capture.h"

namespace qv {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using EntityAssetsTest = test::StoreTest;

// Requests its listed assets with itself as srcObj, which is how a request is tied to the entity's
// counter. The callbacks stay empty because the test watches the counters, not the assets.
class Preloader final : public QVEntity, public QVPreLoadAssetListener {
public:
    using QVEntity::QVEntity;

    void PreLoad() override {
        for (const std::string& id : ids)
            GameResourceManager::Instance().LoadQVAsset<std::string>(id, {}, {.srcObj = this});
        for (const std::string& id : meshIds)
            GameResourceManager::Instance().LoadQVAsset<MeshData>(id, {}, {.srcObj = this});
    }

    std::vector<std::string> ids;
    /// Asked for after `ids`.
    std::vector<std::string> meshIds;
};

TEST_F(EntityAssetsTest, EachCallerGetsItsOwnCopyOfAModel) {
    QVEntity& top = Spawn<QVColor3Value>(Workspace(), "top");
    Spawn<QVColor3Value>(top, "inner");
    backend.content.Add("M1", WriteEntityData(std::array{&top}));
    backend.content.Add("M2", WriteEntityData(std::array{&top}, EAssetType::Mesh));

    std::set<int32_t> guids = {top.GetGuid()};
    // Reads the list from both ends: the front is the top entity, whose guid is kept, and the back
    // is its child, so "inner in 2" shows that children get the requested owner too. An empty
    // optional becomes "none".
    const auto note = [&](const std::optional<EntityList>& made) {
        if (made) guids.insert(made->front()->GetGuid());
        answers.push_back(made ? fmt::format("{} in {}", made->back()->Name(), made->back()->owner) : "none");
    };
    Store().LoadEntities(SERVER_OWNER, "qvid://M1", note);
    Store().LoadEntities(CLIENT_OWNER, "qvid://M1", note);
    AwaitAnswers(2);
    Store().LoadEntities(SERVER_OWNER, "qvid://M2", note);
    AwaitAnswers(3);
    ShopResImport::CreatEntityByShop(
        SERVER_OWNER, "qvid://M1", [&](QVEntity* made) { answers.push_back(made->GetParent()->Name()); }, true);
    AwaitAnswers(4);
    EXPECT_THAT(answers, ElementsAre("inner in 1", "inner in 2", "none", Workspace().Name()));
    // The guid of the original plus one for each of the two noted M1 copies makes 3. M2 yields no
    // entity, and the copy made through the shop is not noted.
    EXPECT_EQ(guids.size(), 3);
    EXPECT_EQ(Gets("M1"), 1);
}

TEST_F(EntityAssetsTest, AModelReadsBackWithItsBytesAndNoEntityIsAnEmptySceneFileInOldFilesToo) {
    QVEntity& top = Spawn<QVColor3Value>(Workspace(), "top");
    const Bytes blob = WriteEntityData(std::array{&top});
    BinaryReaderEx reader(blob);
    // The type comes first in the blob, so it has to be read before ReadEntity continues on the
    // same reader.
    ASSERT_EQ(ReadBlobType(reader), EAssetType::Model);
    const ReadEntityResult read = ReadEntity(reader);
    ASSERT_EQ(read.entities.size(), 1u);
    EXPECT_EQ(read.entities.front()->Name(), "top");
    EXPECT_EQ(DecodeSceneFile(read.entityBytes).Entitys.size(), 1u);

    const Bytes none = WriteEntityData({}, EAssetType::Mesh);
    BinaryReaderEx emptyReader(none);
    ASSERT_EQ(ReadBlobType(emptyReader), EAssetType::Mesh);
    const ReadEntityResult empty = ReadEntity(emptyReader);
    EXPECT_TRUE(empty.entities.empty());
    ASSERT_FALSE(empty.entityBytes.empty());
    EXPECT_TRUE(DecodeSceneFile(empty.entityBytes).Entitys.empty());

    // Files written before held no bytes at all for no entity.
    backend.content.Add("M0", MakeEntityBlob({}));
    // A blob without entities still counts as a successful load: the callback gets an empty list,
    // giving "0", and not an empty optional, which would give "none".
    Store().LoadEntities(SERVER_OWNER, "qvid://M0", [&](const std::optional<EntityList>& made) {
        answers.push_back(made ? std::to_string(made->size()) : "none");
    });
    AwaitAnswers(1);
    EXPECT_THAT(answers, ElementsAre("0"));
    EXPECT_TRUE(ReadEntity(EntityRecord{}).empty());
}

TEST_F(EntityAssetsTest, APreloadIsReportedOnceWhenItsLastAssetHasBeenAnswered) {
    QVEntityManager::SetCurSceneType(SERVER_OWNER);
    // A mesh in memory is answered within the request, while the entity still waits for the two downloads.
    Store().LoadDefaultMesh();
    const std::string inMemory(DefaultMeshAssetId.front());
    const auto sleeper = [&](std::vector<std::string> ids) {
        Preloader& entity = MakeEntity<Preloader>(SERVER_OWNER);
        entity.EnterWorld();
        // The lists are filled only after EnterWorld, so a PreLoad that ran before this point
        // would ask for nothing and leave the counts below unchanged.
        entity.ids = std::move(ids);
        entity.meshIds = {inMemory};
        return entity.GetGuid();
    };
    const int32_t idle = sleeper({}), busy = sleeper({"answered at once", "qvid://A1", "qvid://A2"});
    std::vector<int32_t> reported;
    const Subscription listening = AssetHooks::Get().objectAssetLoaded.Connect([&](int32_t, int32_t guid) {
        EXPECT_EQ(AssetCountHelper::GetPreLoadNum(), 0);
        reported.push_back(guid);
    });

    ObjectsAssetCountHelper::SetPreObjAsset(idle, true);
    ObjectsAssetCountHelper::SetPreObjAsset(std::array{idle, Workspace().GetGuid(), busy});
    ObjectsAssetCountHelper::SetPreObjAsset(busy, true);
    // Only the first call for idle has reported by now. The report from the array call arrives
    // while stepping, which gives the second idle in the later check; the guid of Workspace is
    // accepted but not reported.
    EXPECT_THAT(reported, ElementsAre(idle));
    // Two PreLoad runs leave A1 and A2 open each time, so 2 x 2 = 4. The plain id and the mesh in
    // memory are already answered and no longer count.
    EXPECT_EQ(ObjectsAssetCountHelper::GetCounter(busy), 4) << "the two downloads, asked for twice";
    EXPECT_TRUE(test::StepUntil([] { return AssetCountHelper::GetPreLoadNum() == 0; }));
    EXPECT_THAT(reported, ElementsAre(idle, idle, busy));
    EXPECT_EQ(ObjectsAssetCountHelper::GetCounter(busy), 0);

    const bool logging = LogService::EnableLog.exchange(true);
    const test::ConsoleCapture console;
    // After the clear, busy has no count left to lower. Both SubCount calls must leave it at 0,
    // and the console must hold both messages, which say that the object has been cleared and that
    // its count is wrong.
    ObjectsAssetCountHelper::ClearAssetdic();
    ObjectsAssetCountHelper::SubCount(busy);
    EXPECT_EQ(ObjectsAssetCountHelper::GetCounter(busy), 0);
    ObjectsAssetCountHelper::SubCount(busy);
    EXPECT_EQ(ObjectsAssetCountHelper::GetCounter(busy), 0) << "never below 0";
    EXPECT_THAT(console.Text(), AllOf(HasSubstr("该对象已被清空"), HasSubstr("该对象计数错误")));
    LogService::EnableLog = logging;
    // One unknown guid is enough to make the call throw, even next to a valid one.
    EXPECT_THROW(ObjectsAssetCountHelper::SetPreObjAsset(std::array{idle, -1}), std::invalid_argument);
}

TEST_F(EntityAssetsTest, TheOptionsPageCountsWhoWaitedForWhatAndHowOftenTheyAskedAgain) {
    backend.content.Add("T1", AsBytes(std::string_view("one")));
    const Preloader& asker = MakeEntity<Preloader>(SERVER_OWNER);
    const Preloader& late = MakeEntity<Preloader>(SERVER_OWNER);
    const auto ask = [&](const QVEntity& who) { AskText("qvid://T1", "", {.srcObj = &who}); };
    ask(asker);
    ask(asker);
    EXPECT_EQ(Store().GetResOrder(), "String: 1\nResOrder = 1 \nResLoader = 1") << "the second joined the fetch";
    AwaitAnswers(2);
    ask(asker);
    ask(late);
    EXPECT_EQ(Store().GetResOrder(), "String: 1\nResOrder = 2 \nResLoader = 0")
        << "answered from memory: counted for one that waited before, not listed for one that never waited";
    Store().ClearQVEntity();
    // With no type left to list, the text begins directly with the line break.
    EXPECT_EQ(Store().GetResOrder(), "\nResOrder = 0 \nResLoader = 0");
}

}  // namespace
}  // namespace qv
