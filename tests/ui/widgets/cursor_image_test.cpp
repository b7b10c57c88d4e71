/*
 * Checks that the interface draws the cursor only while it is locked and MouseVisible is set.
 * ProcessMouseCursor applies both conditions, so it is called after each change.
 */
#include "engine/input/cursor.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "ui/widgets/screen_root.h"
#include "widget_test.h"
#include "world/input/mouse_service.h"

namespace qv::test {
namespace {

class CursorImageTest : public WidgetTest {
protected:
    // The cursor lock is global and would otherwise carry over into the next test.
    ~CursorImageTest() override { input::SetCursorLock(input::CursorLock::None); }

    // Looked up anew on each call, since the node may not exist before a locked cursor is first
    // shown.
    static Node* CursorObject() { return UiScreenRoot(CLIENT_OWNER).Find("CursorObject"); }
};

TEST_F(CursorImageTest, ALockedCursorIsDrawnByTheInterfaceWhileItIsToBeSeen) {
    MouseService& mouse = MouseService::ShareInstance();
    mouse.MouseVisible = true;
    mouse.ProcessMouseCursor();
    EXPECT_FALSE(CursorObject() && CursorObject()->IsActiveSelf()) << "the system draws an unlocked cursor";

    input::SetCursorLock(input::CursorLock::Locked);
    mouse.ProcessMouseCursor();
    Node* cursor = CursorObject();
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->IsActiveSelf());
    EXPECT_FALSE(cursor->GetComponent<ui::Image>()->IsRaycastTarget()) << "clicks go to what lies below it";
    EXPECT_FALSE(input::IsCursorVisible());

    mouse.MouseVisible = false;
    mouse.ProcessMouseCursor();
    // Hiding only deactivates the node, so the pointer taken above stays usable.
    EXPECT_FALSE(cursor->IsActiveSelf());
    mouse.MouseVisible = true;
    input::SetCursorLock(input::CursorLock::None);
    mouse.ProcessMouseCursor();
    EXPECT_FALSE(cursor->IsActiveSelf());
}

}  // namespace
}  // namespace qv::test
