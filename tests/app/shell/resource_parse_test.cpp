#include "app/shell/http/resource_parse.h"

#include <gmock/gmock.h>

#include "app/modules/modules.h"
#include "core/object_model/entity_manager.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fixtures/parts/parts_test.h"
#include "world/parts/containers/model.h"
#include "world/parts/part.h"

namespace qv {
namespace {

using ResourceParseTest = test::PartsTest;
using eResType = ResourceParse::eResType;

TEST(ResourceParseIds, AReferenceIsNamedByItsKindLosesOnlyALeadingPrefixAndIsNullWhenEmpty) {
    const struct {
        eResType type;
        std::string_view id;
        std::string_view member;
    } cases[] = {
        {eResType::RES_TEXTURE, "qvid://T3.tex", R"("TextureId":"T3.tex")"},
        {eResType::RES_MESH, "T3.qvid://mesh", R"("MeshId":"T3.qvid://mesh")"},
        {eResType::RES_ANIMATION, "", R"("AnimId":null)"},
        {eResType::RES_AUDIO, "qvid://qvid://a", R"("AudioId":"qvid://a")"},
    };
    for (const auto& [type, id, member] : cases) EXPECT_EQ(ResourceParse::ParseResId(type, id), member) << id;
    EXPECT_EQ(ResourceParse::keyMap.size(), 32u) << "the whole vocabulary is there from the start";
    EXPECT_EQ(ResourceParse::keyMap.at(ResourceParse::eKey::key_404), "404");
    EXPECT_EQ(ResourceParse::GetResType("T1.shirt-000000001"), ResourceParse::eResPathType::ResTypeLocal);
    EXPECT_EQ(ResourceParse::GetResType("T3.shirt-000000001"), ResourceParse::eResPathType::ResTypeGlobal);
    EXPECT_EQ(ResourceParse::GetResType("T3.shirt-00000001"), ResourceParse::eResPathType::ResTypeNone);
}

TEST_F(ResourceParseTest, AnAttachedEntityIsRenamedReparentedAndWhatItsChildrenHoldGoesToTheDressingLayer) {
    auto& wearer = Spawn<QVModel>(Workspace(), "Wearer");
    auto& hat = Spawn<QVPart>(Workspace(), "Hat");
    auto& brim = Spawn<QVPart>(hat, "Brim");
    auto& feather = Spawn<QVPart>(brim, "Feather");
    Node& tip = Node::Create("Tip", feather.GetGameObject());
    tip.SetActive(false);
    const Vector3 before = hat.GetGameObject()->LocalScale();

    ResourceParse::SyneGameEntityInfo(hat, "HatPoint", wearer, {2, 2, 2}, false);
    EXPECT_EQ(hat.Name(), "HatPoint");
    EXPECT_EQ(hat.GetParent(), &wearer);
    EXPECT_EQ(hat.GetGameObject()->LocalScale(), before) << "no scale change asked";
    EXPECT_EQ(brim.GetGameObject()->Layer(), 0) << "a child keeps its layer";
    EXPECT_EQ(feather.GetGameObject()->Layer(), 9);
    EXPECT_EQ(tip.Layer(), 9) << "and so does every object below a grandchild's, inactive ones too";

    ResourceParse::SyneGameEntityInfo(hat, "HatPoint", wearer, {2, 2, 2}, true);
    EXPECT_EQ(hat.GetGameObject()->LocalScale(), Vector3(2, 2, 2));
}

/// The server world of the HTTP-server mode, with the shipped templates.
class AvatarDescriptionTest : public test::PartsTest {
protected:
    AvatarDescriptionTest() {
        ConnectAllModules();
        RunAs(ApplicationType::HttpServer);
        QVEntityManager::SetCurSceneType(SERVER_OWNER);
    }
};

TEST_F(AvatarDescriptionTest, AnAvatarIsDescribedPartByPartAndLeavesNoBoyColliderInTheGameView) {
    Node* view = Scene::FindNode("Game View");
    if (!view) view = &Node::Create("Game View");
    Node& boy = Node::Create("Boy_01", &Node::Create("holder", view));
    boy.AddComponent<physics::BoxCollider>();
    boy.AddComponent<physics::Body>();
    boy.SetActive(false);
    Node& other = Node::Create("Girl_01", view);
    other.AddComponent<physics::BoxCollider>();

    auto& service = Node::Create("ResourceParse").AddComponent<ResourceParse>();
    std::string man;
    service.ParseAvatarEntity(ResourceParse::avatarManTemplate, [&](std::string text) { man = std::move(text); });
    ASSERT_TRUE(man.starts_with("[{\"Name\":")) << man;
    EXPECT_TRUE(man.ends_with("}]"));
    EXPECT_EQ(man.find("[,"), std::string::npos);
    EXPECT_EQ(boy.GetComponent<physics::BoxCollider>(), nullptr) << "inactive ones are tidied too";
    EXPECT_EQ(boy.GetComponent<physics::Body>(), nullptr);
    EXPECT_NE(other.GetComponent<physics::BoxCollider>(), nullptr);

    std::string missing;
    service.ParseAvatarEntity("NoSuchTemplate", [&](std::string text) { missing = std::move(text); });
    EXPECT_EQ(missing, "Avatar 404");
}

}  // namespace
}  // namespace qv
