/*
 * Shows a message from a prefab under the shared interface node, then removes it after a fixed
 * time; without that node or the prefab, nothing appears.
 */
#include "app/ui_kit/panels/anti_addiction_tips.h"

#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {

void AntiAddictionTips::Show(const std::string& message) {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    Node* tips = handle ? ui::LoadUiPrefab("UIPrefabs/AntiAddictionTips", &handle->GetNode()) : nullptr;
    if (!tips) return;
    if (ui::Text* text = ui::PartAt<ui::Text>(*tips, "Text")) text->SetText(message);
    // Added to the new node itself, so its Start times the removal.
    tips->AddComponent<AntiAddictionTips>();
}

void AntiAddictionTips::Start() {
    Tasks().After(kShownSeconds, [this] { GetNode().Destroy(); });
}

}  // namespace qv
