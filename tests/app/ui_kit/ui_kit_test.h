#pragma once

#include <gmock/gmock.h>

#include "app/i18n/language_behaviour.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "app/ui_kit/ui_kit_module.h"
#include "engine/input/inject.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_prefab.h"
#include "fixtures/world/world_test.h"
#include "support/frames.h"
#include "ui/containers/containers_module.h"

namespace qv {

/// A client with the screen interface of a game, 1280 by 720 pixels, driven by injected input. No graphics.
class UiKitTest : public test::WorldTest {
protected:
    UiKitTest() {
        RunAs(ApplicationType::Client);
        RegisterUiClasses();
        ConnectUiKit();
        // The layouts' labels take their texts by id.
        RegisterLanguageBehaviour();
        // The developer page's views belong to the shell above, which these tests leave out.
        for (const char* shellPart :
             {"LogController", "PingScript", "DebugConsoleButton", "DeveloperConsoleController", "CpuController"}) {
            ui::RegisterPrefabComponent(shellPart, [](Node&, const ui::PrefabFields&) {});
        }
        ui::Canvas::SetScreenSize({1280, 720});
        handle = &UIGameObjectHandle::CreateIn(Scene::Active());
    }

    /// The middle of a node's rectangle on the screen, after the layout of the frame.
    static Vector2 CentreOf(const Node& node) { return test::ScreenCentreOf(node); }

    static void Click(const Node& node) { test::ClickAt(CentreOf(node)); }

    static void Key(input::KeyCode key) { test::TapKey(key); }

    UIGameObjectHandle* handle = nullptr;
};

}  // namespace qv
