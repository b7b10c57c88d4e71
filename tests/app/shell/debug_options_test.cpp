/*
 * Calls the actions of the debug page directly and reads what they change in the scene, the app's
 * settings and the log switch. The list of entries, the interface flag and its remembered canvases
 * are static, so the fixture sets them aside or resets them around each test. The address action
 * takes its input from the login's password field, which a helper builds in the scene at the path
 * where the action looks.
 */
#include "app/shell/debug_options.h"

#include <gmock/gmock.h>

#include "app/tools/debug_console/options_page.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_prefab.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "world/terrain/octree_node.h"

namespace qv {
namespace {

using testing::HasSubstr;

class DebugOptionsTest : public test::EngineTest {
protected:
    // The page's entries are the process's: whatever another test has registered is set aside meanwhile.
    DebugOptionsTest() { std::swap(registered_, DebugOptionList()); }
    // A test may stop while the interface is hidden, so the flag and the remembered canvases go
    // back to their starting state before the next one. The entries set aside replace whatever the
    // test registered.
    ~DebugOptionsTest() override {
        DebugOptions::EditorUiShow = true;
        DebugOptions::EditorUiCanvas.clear();
        DebugOptionList() = std::move(registered_);
    }

    static Node& CanvasNamed(const std::string& name) {
        Node& node = Node::Create(name);
        node.AddComponent<ui::Canvas>();
        return node;
    }

    /// The login's password field, holding `text`.
    static void TypePassword(const std::string& text) {
        // The panel is built on the first call and found again on later ones, so repeated calls
        // only change the text of one field.
        Node* login = Scene::FindNode("LoginCanvas");
        if (!login)
            login = ui::BuildUiPrefab(R"({"name": "LoginCanvas", "children": [{"name": "LoginPanel", "children": [
            {"name": "s_Content", "children": [{"name": "s_contentpanel", "children": [{"name": "s_loginpanel",
            "children": [{"name": "s_passwordInput", "components": [{"type": "InputField"}]}]}]}]}]}]})",
                                      "login");
        ASSERT_NE(login, nullptr);
        login->Find("LoginPanel/s_Content/s_contentpanel/s_loginpanel/s_passwordInput")
            ->GetComponent<ui::InputField>()
            ->SetText(text);
    }

private:
    // Holds the entries of the process while a test runs with an empty list.
    std::vector<DebugOption> registered_;
};

TEST_F(DebugOptionsTest, TheInterfaceHidesAndShowsAgainAllButTheConsoleAndWhatWasHiddenBefore) {
    Node& game = CanvasNamed("GameUIRoot");
    Node& console = CanvasNamed("DebugConsole");
    Node& hidden = CanvasNamed("Hidden before");
    hidden.SetActive(false);
    DebugOptions::ChangeEditorUIVisible();
    EXPECT_FALSE(game.IsActiveSelf());
    EXPECT_TRUE(console.IsActiveSelf()) << "the console's own canvas stays";
    hidden.SetActive(true);
    DebugOptions::ChangeEditorUIVisible();
    EXPECT_TRUE(game.IsActiveSelf());
    // Off again before the next hiding press, as it was before the first one, so the showing press
    // that follows must not turn it on.
    hidden.SetActive(false);
    DebugOptions::ChangeEditorUIVisible();
    DebugOptions::ChangeEditorUIVisible();
    EXPECT_FALSE(hidden.IsActiveSelf()) << "a canvas hidden before the first press stays hidden";
}

// The letter D takes the place of the dot, so "10D0D12D7" is read as 10.0.12.7. Text that is no
// full address must leave the setting as it was, since the field normally holds a password.
TEST_F(DebugOptionsTest, OnlyADottedAddressInThePasswordFieldPointsTheClientElsewhere) {
    const std::string before = AppConst().serverChangeListUrl;
    DebugOptions::ChangeIpConfig();
    EXPECT_EQ(AppConst().serverChangeListUrl, before) << "no login panel, nothing";

    // Capturing starts before the first text is typed, so a password written out by the action
    // would be caught.
    test::ConsoleCapture console;
    TypePassword("my secret D1");
    DebugOptions::ChangeIpConfig();
    EXPECT_EQ(AppConst().serverChangeListUrl, before);
    EXPECT_THAT(console.Text(), testing::Not(HasSubstr("secret"))) << "a password is never written out";
    // The first has four parts but 300 is above 255, the highest value of a part; the second has
    // only three parts.
    for (const char* text : {"300D1D1D1", "1D2D3"}) {
        TypePassword(text);
        DebugOptions::ChangeIpConfig();
        EXPECT_EQ(AppConst().serverChangeListUrl, before) << text;
    }

    TypePassword("10D0D12D7");
    DebugOptions::ChangeIpConfig();
    EXPECT_EQ(AppConst().serverChangeListUrl, "http://10.0.12.7");
    EXPECT_THAT(console.Text(), HasSubstr("configIp = 10.0.12.7"));
    // The settings are shared by the process, so later tests must find the address they had
    // before.
    AppConst().serverChangeListUrl = before;
}

TEST_F(DebugOptionsTest, FiguresSwitchesAndTheVersionOfTheBuild) {
    // Nothing has been put in the scene yet, so the object figures have nothing to report and the
    // mesh count is 0.
    EXPECT_EQ(DebugOptions::SceneObjectInfo(), "ERROR");
    EXPECT_EQ(DebugOptions::Mesh(), 0);
    const bool logging = LogService::EnableLog;
    // Despite its name the action flips the log switch, so a second call is needed to leave
    // logging as it was found.
    DebugOptions::PrintZoneEntity();
    EXPECT_NE(LogService::EnableLog, logging);
    DebugOptions::PrintZoneEntity();
    EXPECT_EQ(LogService::EnableLog, logging);
    EXPECT_THROW(DebugOptions::ThrowException(), std::runtime_error);

    EXPECT_THAT(DebugOptions::Version(), testing::MatchesRegex("V[0-9.]+\n\nTime :\n.+"));
    // A file that does not exist gives empty text and no exception.
    EXPECT_EQ(DebugOptions::GetSteamingPathStr(DebugOptions::GetPath("missing.json")), "");

    // Each piece of the terrain flips on its own.
    Node& shown = Node::Create("shown");
    Node& off = Node::Create("off");
    for (Node* piece : {&shown, &off}) {
        piece->AddComponent<OctreeNode>();
        piece->AddComponent<render::MeshRenderer>();
    }
    // One renderer starts on and the other off, which tells a flip from a common setting:
    // afterwards the first is off and the second on.
    off.GetComponent<render::MeshRenderer>()->SetEnabled(false);
    DebugOptions::ChangeTerrainVisible();
    EXPECT_FALSE(shown.GetComponent<render::MeshRenderer>()->IsEnabled());
    EXPECT_TRUE(off.GetComponent<render::MeshRenderer>()->IsEnabled());
}

TEST_F(DebugOptionsTest, ThePageListsEveryEntryOfTheFourteen) {
    RegisterDebugOptions();
    std::vector<std::string> names;
    for (const DebugOption& option : DebugOptionList()) names.push_back(option.category + "/" + option.name);
    EXPECT_THAT(names, testing::Contains("Version/StudioVersion"));
    EXPECT_THAT(names, testing::Contains("Debug/ThrowException"));
    // The count is exact because the fixture emptied the list first; an entry added to or taken
    // from the page changes this number.
    EXPECT_EQ(names.size(), 14u);
}

}  // namespace
}  // namespace qv
