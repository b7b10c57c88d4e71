#pragma once

#include <gmock/gmock.h>

#include "engine/input/inject.h"
#include "engine/ui/canvas.h"
#include "fixtures/scripting/script_test.h"
#include "support/frames.h"
#include "ui/containers/containers_module.h"
#include "ui/containers/game_ui.h"
#include "ui/widgets/widgets_module.h"

namespace qv::test {

/// A client of a 400 by 300 screen whose player has an interface, which the tests build widgets in.
class WidgetTest : public ScriptTest {
protected:
    WidgetTest() {
        // A room's client, whose only world is the client's.
        RunAs(ApplicationType::Client);
        QVAppService::sharedInstance().IsLocalMode = false;
        QVAppService::sharedInstance().IsPlayingMode = PlayingMode::normalPlay;
        RegisterUiClasses();
        RegisterWidgetClasses();
        WidgetsModule().connect();
        ui::Canvas::SetScreenSize({400, 300});
        gameUi = &Spawn<QVGameUI>(Root(FrameWorkType::Players, CLIENT_OWNER), "GameUI");
    }

    ~WidgetTest() override {
        QVAppService::sharedInstance().IsPlayingMode = PlayingMode::nonePlay;
        QVAppService::sharedInstance().IsLocalMode = true;
    }

    /// Lets the interface lay out what was just made, then clicks.
    static void Click(Vector2 position) {
        StepFrames(1);
        input::inject::MouseTo(position);
        StepFrames(1);
        input::inject::Press(input::KeyCode::Mouse0);
        StepFrames(1);
        input::inject::Release(input::KeyCode::Mouse0);
        StepFrames(1);
    }

    QVGameUI* gameUi;
};

}  // namespace qv::test
