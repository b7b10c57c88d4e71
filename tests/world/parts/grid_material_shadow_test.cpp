/*
 * Shows a part in a tiled grid look and checks that its own look survives underneath. AddGridToObj
 * swaps the materials on the renderers of a part and of parts below it, while the component's
 * records keep the originals; SwitchType and DeleteGridMatrial put them back. Edits made through
 * the component in the meantime are recorded and reach the part's own material only later. The
 * tile texture is reached through one shared Instance, so the order in which parts are made and
 * destroyed matters. The last test renders real frames and reads pixels instead of material
 * properties.
 */
#include "world/parts/components/grid_material_shadow_component.h"

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/destruction.h"
#include "engine/scene/node.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/stage.h"
#include "world/parts/meshes/special_mesh.h"

namespace qv {
namespace {

using Look = QVGridMaterialShadowComponent::ObjMaterialType;
using Grid = QVGridMaterialShadowComponent;

class GridLookTest : public test::PartsTest {
protected:
    GridLookTest() { RunAs(ApplicationType::Studio); }

    // Dereferences the renderer without a check, so it may be called only for parts that have one.
    static render::MeshRenderer& RendererOf(QVScenePrimitive& part) { return *part.MeshRender.Renderer(); }
};

TEST_F(GridLookTest, APartShowsItsColourOverTheTileAndGetsItsOwnLookBack) {
    QVPart& part = AddPart({}, {4, 1, 2});
    part.Material.Color.Set({1, 0, 0});
    part.Material.VertexColor.Set(true);
    QVPart& inside = AddPart({0, 1, 0}, Vector3::One(), true, &part);
    inside.Material.Color.Set({0, 0, 1});
    QVPart& face = AddPart({0, 2, 0}, Vector3::One(), true, &part);
    // The name alone sets this child apart from the one above: under another name it would be
    // expected among the records, making three of them.
    face.GetGameObject()->SetName("Front");
    // Both are read before the grid is shown, because afterwards the renderer hands out the grid's
    // material instead.
    const render::MaterialPtr own = RendererOf(part).GetMaterial();
    const render::MaterialPtr faceOwn = RendererOf(face).GetMaterial();

    ASSERT_NE(part.getQVGridMaterialShadowComponent(), nullptr) << "every part of the editor has one";
    ASSERT_NE(Grid::Instance(), nullptr);
    ASSERT_NE(Grid::Instance()->m_Texure, nullptr) << "the built-in tile";
    part.AddGridToObj();
    Grid& grid = *part.getQVGridMaterialShadowComponent();
    EXPECT_EQ(grid.Records().size(), 2u) << "the part and the one inside it, not the face";
    const render::MaterialPtr shown = RendererOf(part).GetMaterial();
    EXPECT_EQ(shown->GetShader().name, Grid::MaterialName);
    EXPECT_EQ(shown->GetColor(Grid::ColorName), Color(1, 0, 0, 1));
    EXPECT_EQ(shown->GetTexture(Grid::MainTexName), Grid::Instance()->m_Texure);
    EXPECT_EQ(shown->GetFloat(Grid::TillFactorName), 1);
    EXPECT_EQ(shown->GetFloat(Grid::VertexColor), 1);
    EXPECT_EQ(RendererOf(inside).GetMaterial()->GetColor(Grid::ColorName), Color(0, 0, 1, 1));
    EXPECT_EQ(RendererOf(face).GetMaterial(), faceOwn);

    // If the second call took the shown material for an original, removing the grid would bring
    // back a grid. The record must therefore still hold the material read at the start.
    part.AddGridToObj();
    EXPECT_EQ(grid.Records()[0].originalMats().front(), own) << "a second time wraps no grid into a grid";

    // A new look of the part's material, as when its textures arrive, keeps the grid, in the new colour.
    part.Material.Color.Set({1, 1, 0});
    EXPECT_EQ(RendererOf(part).GetMaterial()->GetShader().name, Grid::MaterialName);
    EXPECT_EQ(RendererOf(part).GetMaterial()->GetColor(Grid::ColorName), Color(1, 1, 0, 1));

    // This reaches the shown grid material and the component's recorded colour, but not the part's
    // Color property, which stays yellow until ReplaceColor copies the recorded green into it.
    grid.SetMaterialColor(part, Color(0, 1, 0, 1));
    EXPECT_EQ(RendererOf(part).GetMaterial()->GetColor(Grid::ColorName), Color(0, 1, 0, 1));
    EXPECT_NE(own->GetColor(Grid::ColorName), Color(0, 1, 0, 1)) << "the own material is shared, and untouched";
    EXPECT_EQ(grid.GetMaterialColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(part.Material.Color(), Vector3(1, 1, 0)) << "until the recorded colour is given to it";
    grid.ReplaceColor();
    EXPECT_EQ(part.Material.Color(), Vector3(0, 1, 0));

    // The unknown value is kept even though the call throws, as MatType shows. The following
    // switch to NormalMaterial thus starts from 3 and still has to restore the own material.
    EXPECT_THROW(grid.SwitchType(static_cast<Look>(3)), std::invalid_argument);
    EXPECT_EQ(static_cast<int>(grid.MatType()), 3);
    grid.SwitchType(Look::NormalMaterial);
    // Compared with the current EngineMaterial and not with the one read at the start, since the
    // part's colour has been set twice since then.
    EXPECT_EQ(RendererOf(part).GetMaterial(), part.Material.EngineMaterial);
}

TEST_F(GridLookTest, APartBelowThatGetsANewMaterialKeepsTheGridAndGetsTheNewOneBack) {
    QVPart& part = AddPart({}, {4, 1, 2});
    QVPart& inside = AddPart({0, 1, 0}, Vector3::One(), true, &part);
    inside.Material.Color.Set({0, 0, 1});
    part.AddGridToObj();
    Grid& grid = *part.getQVGridMaterialShadowComponent();

    inside.Material.Color.Set({1, 1, 0});
    // Read after the colour change, so it is the material the child has to get back, although its
    // renderer is still showing the grid at this moment.
    const render::MaterialPtr insideOwn = inside.Material.EngineMaterial;
    EXPECT_EQ(RendererOf(inside).GetMaterial()->GetShader().name, Grid::MaterialName) << "the grid look stays";
    EXPECT_EQ(RendererOf(inside).GetMaterial()->GetColor(Grid::ColorName), Color(1, 1, 0, 1));

    grid.DeleteGridMatrial(Look::NormalMaterial);
    EXPECT_EQ(RendererOf(inside).GetMaterial(), insideOwn) << "its new material, not the one it had before";
}

TEST_F(GridLookTest, TheTileOutlivesThePartWhoseComponentHeldIt) {
    // Has to be made before the other part: the shared Instance is the component of the first one,
    // and the test is about losing exactly that one.
    QVPart& first = AddPart({}, Vector3::One());
    QVPart& part = AddPart({0, 2, 0}, {4, 1, 2});
    part.Material.Color.Set({1, 0, 0});
    ASSERT_EQ(Grid::Instance(), first.getQVGridMaterialShadowComponent()) << "the fixture's first part holds the tile";
    first.Destroy();
    // Brings the destruction to its end, so that the grid below is shown with the holder of the
    // tile really gone.
    FinishDestruction();

    part.AddGridToObj();
    const render::MaterialPtr shown = RendererOf(part).GetMaterial();
    EXPECT_NE(shown->GetTexture(Grid::MainTexName), nullptr);
    EXPECT_EQ(shown->GetColor(Grid::ColorName), Color(1, 0, 0, 1));
}

TEST_F(GridLookTest, AComponentThatItsOwnerForgotIsMadeAnewWhenTheGridIsShownAgain) {
    QVPart& part = AddPart({}, {4, 1, 2});
    part.Material.Color.Set({1, 0, 0});
    // Destroys just the component and leaves its part alive. The getter then answers null, and
    // AddGridToObj has to create a component before it can show anything.
    part.getQVGridMaterialShadowComponent()->Destroy();
    EXPECT_EQ(part.getQVGridMaterialShadowComponent(), nullptr);

    part.AddGridToObj();
    ASSERT_NE(part.getQVGridMaterialShadowComponent(), nullptr);
    const render::MaterialPtr shown = RendererOf(part).GetMaterial();
    EXPECT_NE(shown->GetTexture(Grid::MainTexName), nullptr);
    EXPECT_EQ(shown->GetColor(Grid::ColorName), Color(1, 0, 0, 1));
}

TEST_F(GridLookTest, EditsRecordedInTheGridLookAreAppliedWhenItGoes) {
    QVPart& part = AddPart();
    part.AddGridToObj();
    Grid& grid = *part.getQVGridMaterialShadowComponent();
    int told = 0;
    // Four kinds of edit are recorded here: two floats, a vector and a material name with a
    // callback. The part's properties keep their old values until the grid is removed.
    grid.SetMaterialFloat(part.Material, 0.4f, "Transparency", true);
    grid.SetMaterialFloat(part.Material, 0.7f, "Reflectance", true);
    grid.SetMaterialVec2(part.Material, {2, 3}, "Tiling", false);
    grid.SetMaterial(
        part.Material, "suliao02", [&] { ++told; }, true);
    EXPECT_EQ(part.Material.Transparency(), 1) << "nothing changes while the grid is shown";
    EXPECT_EQ(RendererOf(part).GetMaterial()->GetShader().name, Grid::MaterialName);

    grid.DeleteGridMatrial(Look::NormalMaterial);
    EXPECT_EQ(part.Material.Transparency(), 0.4f);
    // Reflectance does not come through as it was recorded: 0.7 went in and 0.15 is read back,
    // whereas Transparency returns its 0.4 unchanged.
    EXPECT_EQ(part.Material.Reflectance(), 0.15f);
    EXPECT_EQ(part.Material.Tiling(), Vector2(2, 3));
    EXPECT_EQ(part.Material.Material(), "suliao02");
    EXPECT_EQ(told, 1);
    EXPECT_NE(RendererOf(part).GetMaterial()->GetShader().name, Grid::MaterialName);
    grid.DeleteGridMatrial(Look::NormalMaterial);
    EXPECT_EQ(told, 2) << "the edits were applied once; the callback stays";
}

TEST_F(GridLookTest, ABlackTintTakesTheOwnMaterialsColourAndOutsideTheEditorThereIsNoGrid) {
    auto own = std::make_shared<render::Material>();
    own->SetColor(Grid::ColorName, Color(0.2f, 0.3f, 0.4f, 1));
    Grid::RendererMaterials record;
    // Tint and tile are set before SetOriginalMats, because that call builds the grid materials
    // from them. Black counts as no tint, so the own material's colour is used.
    record.preColor = Color(0, 0, 0, 1);
    record.baseMap = std::make_shared<render::Texture>(render::Image(1, 1));
    record.SetOriginalMats({own, nullptr});
    ASSERT_EQ(record.gridMaterials.size(), 2u);
    EXPECT_EQ(record.gridMaterials[0]->GetColor(Grid::ColorName), Color(0.2f, 0.3f, 0.4f, 1));
    // An empty slot stays empty instead of being dropped, which keeps both lists the same length
    // and their indices matching.
    EXPECT_EQ(record.gridMaterials[1], nullptr);

    RunAs(ApplicationType::Client);
    EXPECT_EQ(AddPart().getQVGridMaterialShadowComponent(), nullptr);
}

TEST_F(GridLookTest, TheGridLiesInWorldUnitsOverThePartsColour) {
    test::Stage stage({240, 240});
    // The camera looks almost straight down. The part is 1 high with its centre at y -0.5, so its
    // top lies at y 0, where all samples are taken; it reaches from x -4 to 4, so the row from -3
    // to 3 stays clear of the edges.
    stage.Look({0.3f, 12, 0.01f}, {0.3f, 0, 0});
    QVPart& part = AddPart({0, -0.5f, 0}, {8, 1, 8});
    part.Material.Color.Set({1, 0, 0});
    const auto row = [&] {
        std::vector<int> values;
        for (float x = -3; x <= 3; x += 0.05f) values.push_back(stage.At({x, 0, 0.5f}).r);
        return values;
    };
    // The ungridded frame is the control: its red varies by less than 10 along the row, so the
    // spread of more than 30 afterwards comes from the grid and not from the lighting.
    stage.Shoot();
    const std::vector<int> plain = row();
    part.AddGridToObj();
    stage.Shoot();
    const std::vector<int> gridded = row();
    const auto [low, high] = std::ranges::minmax(gridded);
    EXPECT_GT(high - low, 30) << "lines and faces";
    const auto [plainLow, plainHigh] = std::ranges::minmax(plain);
    EXPECT_LT(plainHigh - plainLow, 10);
    // A line lies on every whole unit, and none half a unit away.
    const auto darkest = [&](float x) {
        // Takes the minimum over 0.1 to either side in steps of 0.02, since a thin line may fall
        // beside the exact pixel of its coordinate.
        int value = 255;
        for (float near = x - 0.1f; near <= x + 0.1f; near += 0.02f)
            value = std::min<int>(value, stage.At({near, 0, 0.5f}).r);
        return value;
    };
    EXPECT_LT(darkest(1), darkest(1.5f) - 20);
    EXPECT_LT(darkest(-2), darkest(-1.5f) - 20);
    const Color32 face = stage.At({1.5f, 0, 0.5f});
    EXPECT_GT(face.r, face.g + 60) << "tinted with the part's red";
}

}  // namespace
}  // namespace qv
