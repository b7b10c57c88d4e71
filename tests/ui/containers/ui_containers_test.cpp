/*
 * Checks the defaults, script-side ranges, cloning and waking of the panel, viewport and game UI
 * entities. The fixture registers the UI classes in its constructor, before a test body spawns
 * one. Values are written either through a property's own Set or through SetValueForLua with a
 * component index and a property key; colours are converted and held to a range on that second
 * path.
 */
#include "core/object_model/entity_cloning.h"
#include "fixtures/world/world_test.h"
#include "scripting/host/scripts/script_manager.h"
#include "ui/containers/containers_module.h"
#include "ui/containers/game_ui.h"
#include "ui/containers/ui_panel.h"
#include "ui/containers/ui_viewport.h"

namespace qv::test {
namespace {

class UiContainersTest : public WorldTest {
protected:
    UiContainersTest() { RegisterUiClasses(); }
};

TEST_F(UiContainersTest, ANewPanelIsACentredSquareOnTheBuiltInBackground) {
    auto& panel = Spawn<QVUiPanel>(Workspace());
    const QVUiRectTransformComponent& rect = panel.UiRectTransform;
    EXPECT_EQ(rect.SizeDelta(), (Vector2{400, 400}));
    // The offsets follow from the size: half of 400, so 200 to each side of the centre.
    EXPECT_EQ(rect.OffsetMin(), (Vector2{-200, -200}));
    EXPECT_EQ(rect.OffsetMax(), (Vector2{200, 200}));
    // The tag keeps one bit per property key, and a new panel already has these three set.
    for (const int key : {6, 7, 10}) EXPECT_TRUE(rect.Tag() & (int64_t{1} << key)) << key;
    EXPECT_EQ(panel.UiImage.SourceImage(), "qvid://T1KydTBXLT1RCvBVdK");
    EXPECT_FLOAT_EQ(panel.UiImage.ImageColorA(), 0.5f);
    EXPECT_EQ(panel.UiImage.ImageCurType(), ImageDrawMode::Sliced);
    EXPECT_TRUE(panel.IsA(QVUiPanelIndex));
}

TEST_F(UiContainersTest, ScriptWritesToAPanelsImageAreHeldToTheirRanges) {
    auto& panel = Spawn<QVUiPanel>(Workspace());
    panel.SetValueForLua(UiImageComponentIndex, 6, Vector3{300, 128, -5});
    // Scripts write colours from 0 to 255 and the component stores 0 to 1: 300 is held to 1, 128
    // becomes 128 / 255, and -5 is held to 0.
    EXPECT_EQ(panel.UiImage.ImageColor(), (Vector3{1, 128 / 255.0f, 0}));
    panel.SetValueForLua(UiImageComponentIndex, 0, 1.5f);
    EXPECT_FLOAT_EQ(panel.UiImage.FillAmount(), 1);
    panel.SetValueForLua(UiImageComponentIndex, 7, -2.0f);
    EXPECT_FLOAT_EQ(panel.UiImage.ImageColorA(), 0);
}

TEST_F(UiContainersTest, ScriptsSeeAViewportsColourInStepsOf255AndItsTransparencyAsStored) {
    auto& viewport = Spawn<QVUiViewPort>(Workspace());
    viewport.SetValueForLua(ColorRGBAComponentIndex, 0, Vector3{300, -5, 128});
    EXPECT_EQ(viewport.ViewColor.Color(), (Vector3{1, 0, 128 / 255.0f}));
    // Reading back gives the held value, not the written one: 300 returns as 255.
    EXPECT_EQ(viewport.GetValueForLua(ColorRGBAComponentIndex, 0), PropertyValue(Vector3{255, 0, 128}));
    viewport.SetValueForLua(ColorRGBAComponentIndex, 1, 1.5f);
    EXPECT_FLOAT_EQ(viewport.ViewColor.Transparency(), 1.5f);
}

TEST_F(UiContainersTest, ACopiedPanelKeepsItsImageAndTag) {
    auto& panel = Spawn<QVUiPanel>(Workspace());
    // Both values differ from a new panel's, whose alpha is 0.5, so a copy made from defaults
    // would fail.
    panel.UiImage.ImageColorA.Set(0.25f);
    panel.OfficialTag.OfficialTag_type.Set(OfficialTagType::Backpack);
    auto* copy = CoreFunction::Clone(panel, &Workspace())->As<QVUiPanel>();
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->UiImage.ImageColorA(), 0.25f);
    EXPECT_EQ(copy->OfficialTag.OfficialTag_type(), OfficialTagType::Backpack);
}

TEST_F(UiContainersTest, APlayersInterfaceWakesOnlyAmongThePlayersAndStartsItsScriptsOnlyOnTheClient) {
    LuaScriptManager& scripts = LuaScriptManager::Instance();
    // The script manager is shared, so its flag is reset before and after, and no earlier run can
    // decide the result.
    scripts.Reset();
    auto& onServer = Spawn<QVGameUI>(Root(FrameWorkType::Players, SERVER_OWNER));
    EXPECT_TRUE(onServer.IsActive);
    EXPECT_FALSE(scripts.ClientStarterUiRun) << "the server's copy runs no local scripts";

    // The client's world alone is not enough: below the workspace the interface stays asleep, and
    // the move below Players wakes it.
    auto& folder = Spawn<QVGameUI>(Workspace(CLIENT_OWNER));
    EXPECT_FALSE(folder.IsActive);
    EXPECT_FALSE(scripts.ClientStarterUiRun);
    folder.SetParent(&Root(FrameWorkType::Players, CLIENT_OWNER));
    EXPECT_TRUE(folder.IsActive);
    EXPECT_TRUE(scripts.ClientStarterUiRun);
    scripts.Reset();
}

}  // namespace
}  // namespace qv::test
