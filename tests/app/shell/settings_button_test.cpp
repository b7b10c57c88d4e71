/*
 * Clicks the settings button of the local interface and checks that the map's scripts hear it and
 * that the settings still open. The fixture sets up the shell, the client scene type, a screen
 * size and the interface's root before the button is made, and a test then listens in Lua, steps a
 * frame and clicks.
 */
#include <gmock/gmock.h>

#include "app/i18n/language_behaviour.h"
#include "app/shell/shell.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/object_model/entity_manager.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_input.h"
#include "fixtures/scripting/script_test.h"
#include "support/frames.h"

namespace qv {
namespace {

class SettingsButton : public test::ScriptTest {
protected:
    SettingsButton() {
        ConnectShell();
        RegisterLanguageBehaviour();
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        ui::Canvas::SetScreenSize({1280, 720});
        UIGameObjectHandle::CreateIn(Scene::Active());
    }
};

TEST_F(SettingsButton, APressOnItIsHeardByTheMapsLocalScriptsWithTheButtonsName) {
    // The handler is added before the press, since it hears the event only while registered.
    RunOnClient(R"(
        EventManager.AddEventHandle("SettingButtonDown", function(name) print(name) end)
    )");
    LoadLocalUIService::CreateLocalUI();
    Node* button = LoadLocalUIService::UiSettingPoint();
    ASSERT_NE(button, nullptr) << log.Text();
    test::StepFrames(1);
    // The click goes to a screen position and not to the node, so it passes through the
    // interface's input.
    test::ClickAt(test::ScreenCentreOf(*button->Find("SettingButtonPanel/Setting Switch Control")));
    EXPECT_EQ(Output(), "Setting Switch Control");
    Node* menu = LoadLocalUIService::Slot("panelGamesetting");
    EXPECT_TRUE(menu && menu->IsActiveInHierarchy()) << "and the press still opens the settings";
}

}  // namespace
}  // namespace qv
