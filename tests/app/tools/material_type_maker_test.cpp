/*
 * Switches the renderers at and below a node between see-through looks and their own materials,
 * and checks what each renderer then shows. The nodes and renderers are built first and the
 * MaterialTypeMaker is added last, because its records are read straight after AddComponent with
 * no frame in between. SwitchMaterials then picks one look after another, and destroying the maker
 * must bring the own materials back. The second fixture repeats this with parts of a map, where a
 * child part need not be a child node.
 */
#include <gmock/gmock.h>

#include "app/tools/scene_view/material_type_maker.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "fixtures/parts/parts_test.h"
#include "support/engine_test.h"
#include "world/materials/material_service.h"

namespace qv {
namespace {

using Type = MaterialTypeMaker::MaterialType;
using render::Material;
using render::MaterialPtr;
using render::MeshRenderer;

class MaterialTypeMakerTest : public test::EngineTest {
protected:
    static MeshRenderer& Draw(Node& node, MaterialPtr material) {
        return node.AddComponent<MeshRenderer>(std::make_shared<render::Mesh>(), std::move(material));
    }

    // The order of these three counts: members are initialised as declared, and the renderer's
    // initialiser uses both root and own.
    MaterialPtr own = std::make_shared<Material>();
    Node& root = Node::Create("Crate");
    MeshRenderer& rootRenderer = Draw(root, own);
};

TEST_F(MaterialTypeMakerTest, TheLooksAreMadeOnceSwitchedOnlyOnChangeAndUndoneWhenTheMakerGoes) {
    // Three things a look has to carry over from the own material, each with a value that no
    // default would give by chance.
    own->SetColor(render::kBaseColor, Color(0.2f, 0.4f, 0.6f, 1));
    own->SetTextureScale("_BaseMap", {2, 3});
    own->SetKeyword("_USE_TRIP", true);
    auto& maker = root.AddComponent<MaterialTypeMaker>();
    ASSERT_EQ(maker.Records().size(), 1u);

    // The drag look keeps red, green and blue and sets alpha to 0.5. The texture scale comes
    // along, and the own _USE_TRIP turns up as DRAG_TRIP.
    maker.SwitchMaterials(Type::DragTransparent);
    const MaterialPtr drag = rootRenderer.GetMaterial();
    EXPECT_EQ(drag->GetShader().name, MaterialTypeMaker::kLookShader);
    EXPECT_EQ(drag->GetColor(render::kBaseColor), Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(drag->GetTextureScale("_BaseMap"), Vector2(2, 3));
    EXPECT_TRUE(drag->IsKeywordEnabled("DRAG_TRIP") && drag->IsKeywordEnabled("_ALPHABLEND_ON"));
    // Putting the own material back behind the maker makes a skipped switch visible: had the
    // second call applied the look again, the renderer would no longer show own.
    rootRenderer.materials = {own};
    maker.SwitchMaterials(Type::DragTransparent);
    EXPECT_EQ(rootRenderer.GetMaterial(), own) << "switching to the look in use changes nothing";

    // This look replaces the colour outright: nothing of the own 0.2, 0.4, 0.6 is left in the
    // result.
    maker.SwitchMaterials(Type::RedNormalColorTransparent);
    EXPECT_EQ(rootRenderer.GetMaterial()->GetColor(render::kBaseColor), Color(2, 0, 0, 0.35f));
    EXPECT_EQ(rootRenderer.GetMaterial()->GetFloat("_OUnits"), -1);
    maker.SwitchMaterials(Type::NormalColorTransparent);
    EXPECT_EQ(rootRenderer.GetMaterial()->GetColor(render::kBaseColor).a, 0.3f);
    EXPECT_THROW(maker.SwitchMaterials(static_cast<Type>(7)), std::out_of_range);

    // The own material has to be back when this call returns, as no frame is stepped before the
    // check.
    maker.DestroyImmediate();
    EXPECT_EQ(rootRenderer.GetMaterial(), own);
}

TEST_F(MaterialTypeMakerTest, EditorToolsAndDerivedLooksAreLeftAloneAndTheRestIsFoundDepthFirst) {
    rootRenderer.colorOverride = Color(1, 0, 0, 1);
    Node& tool = Node::Create("Handle", &root);
    // The tag shuts out the whole branch: the node below the tool carries no tag itself, yet it
    // gets no record either.
    tool.SetTag(std::string(MaterialTypeMaker::EDITOR_TOOL_Tag));
    const MaterialPtr toolMaterial = std::make_shared<Material>();
    MeshRenderer& toolRenderer = Draw(tool, toolMaterial);
    Draw(Node::Create("Below the tool", &tool), std::make_shared<Material>());

    Node& lid = Node::Create("Lid", &root);
    MeshRenderer& belowLid = Draw(Node::Create("Handle of the lid", &lid), std::make_shared<Material>());
    MeshRenderer& derived =
        Draw(Node::Create("Already see-through", &root), std::make_shared<Material>(MaterialTypeMaker::kLookShader));

    auto& maker = root.AddComponent<MaterialTypeMaker>();
    // Five renderers hang at or below root. The tool, the one below it and the one already using
    // the look shader drop out, which leaves root first and then the handle under the lid, a node
    // that has no renderer of its own.
    ASSERT_EQ(maker.Records().size(), 2u);
    EXPECT_EQ(maker.Records()[1].Render.Get(), &belowLid);
    maker.SwitchMaterials(Type::DragTransparent);
    EXPECT_EQ(rootRenderer.GetMaterial()->GetColor(render::kBaseColor), Color(1, 0, 0, 0.5f))
        << "the renderer's own tint goes first";
    EXPECT_EQ(toolRenderer.GetMaterial(), toolMaterial);
    EXPECT_EQ(derived.GetMaterial()->GetShader().name, MaterialTypeMaker::kLookShader);
    EXPECT_EQ(belowLid.GetMaterial()->GetShader().name, MaterialTypeMaker::kLookShader);
}

TEST_F(MaterialTypeMakerTest, AMaterialEditedSinceTheRecordIsTheOwnOneFromThenOn) {
    own->SetColor(render::kBaseColor, Color(1, 0, 0, 1));
    auto& maker = root.AddComponent<MaterialTypeMaker>();
    maker.SwitchMaterials(Type::DragTransparent);
    // An edit of the part shows its new material over the look, as the part's own renderer does.
    const MaterialPtr green = std::make_shared<Material>();
    green->SetColor(render::kBaseColor, Color(0, 1, 0, 1));
    rootRenderer.materials = {green};
    // The renderer now shows neither the recorded red material nor the look made from it, so green
    // has to take the recorded one's place before Original is applied.
    maker.SwitchMaterials(Type::Original);
    EXPECT_EQ(rootRenderer.GetMaterial(), green) << "not the red one of before the edit";

    const MaterialPtr blue = std::make_shared<Material>();
    blue->SetColor(render::kBaseColor, Color(0, 0, 1, 1));
    // This edit comes while Original is in use, so the next look must be made from blue and not
    // taken from the one made earlier for red.
    rootRenderer.materials = {blue};
    maker.SwitchMaterials(Type::DragTransparent);
    EXPECT_EQ(rootRenderer.GetMaterial()->GetColor(render::kBaseColor), Color(0, 0, 1, 0.5f));
    maker.DestroyImmediate();
    EXPECT_EQ(rootRenderer.GetMaterial(), blue);
}

TEST_F(MaterialTypeMakerTest, DecalsKeepTheirMaterialUnderTheDragLookOnly) {
    const auto decalBase = MaterialService::LoadMaterial("decalLit");
    ASSERT_TRUE(decalBase);
    // Drawing with a clone shows that the exemption does not depend on the renderer holding the
    // very material that was loaded.
    const MaterialPtr decalMaterial = decalBase->Clone();
    MeshRenderer& decal = Draw(Node::Create("Sticker", &root), decalMaterial);
    auto& maker = root.AddComponent<MaterialTypeMaker>();
    // The decal has a record like the others; it is passed over when the drag look is applied, not
    // when the records are made.
    ASSERT_EQ(maker.Records().size(), 2u);

    maker.SwitchMaterials(Type::DragTransparent);
    EXPECT_EQ(decal.GetMaterial(), decalMaterial);
    EXPECT_EQ(rootRenderer.GetMaterial()->GetShader().name, MaterialTypeMaker::kLookShader)
        << "the other renderers are still switched";
    maker.SwitchMaterials(Type::NormalColorTransparent);
    EXPECT_EQ(decal.GetMaterial()->GetShader().name, MaterialTypeMaker::kLookShader);
    maker.SwitchMaterials(Type::Original);
    EXPECT_EQ(decal.GetMaterial(), decalMaterial);
}

class MaterialTypeMakerOnPartsTest : public test::PartsTest {
protected:
    MaterialTypeMakerOnPartsTest() { RunAs(ApplicationType::Studio); }
};

TEST_F(MaterialTypeMakerOnPartsTest, APartBelowInTheMapTakesTheLookThoughItsNodeLiesBeside) {
    QVPart& crate = AddPart({}, {2, 2, 2});
    QVPart& lid = AddPart({0, 1.5f, 0}, {2, 1, 2}, true, &crate);
    // If the lid's node were a child of the crate's, a plain walk down the nodes would find it and
    // the test would prove nothing.
    ASSERT_NE(lid.GetGameObject()->Parent(), crate.GetGameObject()) << "the case that this is about";
    const MaterialPtr lidOwn = lid.MeshRender.Renderer()->GetMaterial();

    auto& maker = crate.GetGameObject()->AddComponent<MaterialTypeMaker>();
    ASSERT_EQ(maker.Records().size(), 2u);
    maker.SwitchMaterials(Type::DragTransparent);
    EXPECT_EQ(lid.MeshRender.Renderer()->GetMaterial()->GetShader().name, MaterialTypeMaker::kLookShader);
    maker.SwitchMaterials(Type::Original);
    EXPECT_EQ(lid.MeshRender.Renderer()->GetMaterial(), lidOwn);
}

}  // namespace
}  // namespace qv
