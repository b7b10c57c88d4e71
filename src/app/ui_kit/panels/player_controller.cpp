/*
 * Keeps the rect of the child "Main" from creation on, and rereads the name from FriendsState at
 * each enabling, so PlayerCtrlShowName must be set before the card is activated.
 */
#include "app/ui_kit/panels/player_controller.h"

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "online/social/friends_state.h"

namespace qv {

void PlayerController::OnCreate() {
    const Node* main = GetNode().Find("Main");
    mainPanelRect_ = main ? ui::RectTransform::Of(*main) : nullptr;
}

void PlayerController::OnEnable() {
    if (ui::Text* name = ui::PartAt<ui::Text>(GetNode(), "Main/Name")) {
        name->SetText(FriendsState::Get().PlayerCtrlShowName);
    }
}

}  // namespace qv
