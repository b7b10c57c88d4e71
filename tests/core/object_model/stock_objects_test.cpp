#include <gmock/gmock.h>

#include "core/helpers/language_utils.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/extensions.h"
#include "core/object_model/hierarchy/storage_roots.h"
#include "core/object_model/values/event_object.h"
#include "core/object_model/values/number_value.h"
#include "core/object_model/values/ray_value.h"
#include "core/scene_format/legacy/entity_records.h"
#include "engine/scene/node.h"
#include "fixtures/world/world_test.h"

namespace qv {
namespace {

using StockObjectsTest = test::WorldTest;

TEST_F(StockObjectsTest, AnOldFloatBecomesTheNumberAndIsSavedAsADouble) {
    auto& number = MakeEntity<QVNumberValue>();
    number.Deserialize({QVNumberValueIndex, {{{NumberValueComponentIndex, 0b01, msgpack::Encode(2.5f)}}}});
    EXPECT_EQ(number.NumberValue.Value(), 2.5);
    EXPECT_EQ(number.SerializerTemplate().Components->back(),
              (QVComponentSerializerTemplate{NumberValueComponentIndex, 0b10, msgpack::Encode(2.5)}));

    number.NumberValue.Value.Set(7);
    number.NumberValue.OldValue.Set(2.5f);
    EXPECT_EQ(number.NumberValue.Value(), 7);
    EXPECT_EQ(number.Clone().As<QVNumberValue>()->NumberValue.Value(), 7);
}

TEST_F(StockObjectsTest, ARayIsSentAgainEvenWhenItIsUnchanged) {
    auto& ray = Spawn<QVRayValue>(Workspace());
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
    MakeEntity<QVServerStorage>().EnterWorld();
    EXPECT_EQ(RootObjService::GetRootEntityByType(FrameWorkType::ServerStorage, SERVER_OWNER), &storage);
    EXPECT_TRUE(storage.IsActive && storage.IsRootService && storage.IsCannotDestory);
    EXPECT_EQ(CoreFunction::Clone(storage, nullptr), nullptr);
}

TEST_F(StockObjectsTest, OnlyTheEditorShowsRootsInTheUsersLanguage) {
    const SystemLanguage before = LanguageUtils::GetLanguageType();
    LanguageUtils::SetLanguageType(SystemLanguage::Chinese);
    EXPECT_EQ(Root(FrameWorkType::ServerStorage).Name(), "ServerStorage");
    RunAs(ApplicationType::Studio);
    EXPECT_EQ(Root(FrameWorkType::CommonStorage).Name(), "公共存储");
    LanguageUtils::SetLanguageType(before);
}

TEST_F(StockObjectsTest, ExtensionsKeepTheirOddRules) {
    EXPECT_TRUE(Extensions::CustomStartsWith("qvid", "qvid://7"));
    EXPECT_FALSE(Extensions::CustomStartsWith("qvid", ""));
    EXPECT_TRUE(Extensions::CustomEndsWith("", "ab"));
    EXPECT_FALSE(Extensions::CustomEndsWith("ab", "b"));

    Node& body = Node::Create("Body");
    Node::Create("Foot", &Node::Create("Leg", &body));
    const Node& nearer = Node::Create("Foot", &body);
    EXPECT_EQ(Extensions::FindInAllChild(body, "Foot"), &nearer);
}

}  // namespace
}  // namespace qv
