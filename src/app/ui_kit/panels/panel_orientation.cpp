/*
 * Reads the orientation from the game interface root of the current scene type; no root, or one
 * that is not a QVStarterUI, gives a null cast and so horizontal.
 */
#include "app/ui_kit/panels/panel_orientation.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "ui/containers/game_ui.h"

namespace qv {

ScreenOrientationType ShownOrientation() {
    QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::GameUI, QVEntityManager::CurSceneType());
    const auto* starter = dynamic_cast<QVStarterUI*>(root);
    return starter ? starter->GameUIActivate.ScreenOrientationtype() : ScreenOrientationType::HorizontalScreen;
}

}  // namespace qv
