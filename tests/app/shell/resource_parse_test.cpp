#include "app/shell/http/resource_parse.h"

#include <gmock/gmock.h>

#include "engine/scene/node.h"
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

}  // namespace
}  // namespace qv
