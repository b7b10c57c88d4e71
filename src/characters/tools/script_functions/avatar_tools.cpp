/*
 * Gives scripts two ways to equip and unequip an avatar: helper functions that take GUIDs and
 * methods on the avatar object. Equipping only moves the tool under the avatar. The links between
 * the two and the events follow from QVTool's reaction to its new parent.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/script_functions/by_avatar.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/tools/script_functions/script_functions.h"
#include "characters/tools/tool.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;

void EquipTool(int32_t guid, int32_t toolGuid, int32_t owner) {
    QVAvatar* avatar = FindAvatar(guid, owner);
    auto* tool = CoreFunction::GetQVEntityByGuid<QVTool>(toolGuid, owner);
    // If either GUID finds nothing, the call has no effect.
    if (avatar && tool) Move(*tool, *avatar);
}

/// A player's tool goes back into the backpack, and stays in the hand while there is none; any other is destroyed.
void UnEquipTool(QVAvatar& avatar) {
    QVEntity* tool = avatar.CurrentTool.Get();
    if (!tool) return;
    if (!avatar.PlayerCharacter.IsPlayer()) {
        // CurrentTool isn't cleared here, since QVTool::OnRemove undoes the link.
        Destroy(*tool);
        return;
    }
    const QVPlayer* player = QVPlayer::Of(avatar);
    // The character leads to its player and the player to the backpack; if either is missing,
    // nothing moves.
    if (const QVBackpack* backpack = player ? player->GetBackpack() : nullptr) Move(*tool, *backpack);
}

void EquipOnAvatar(QVAvatar& avatar, QVTool& tool) {
    Move(tool, avatar);
}

}  // namespace

void BindAvatarTools(ScriptApi& api) {
    api.Helper()
        .Function("QVAvatar_EquipTool", &EquipTool, "avatarGuid, toolGuid, owner")
        .Function("QVAvatar_UnEquipTool", ByAvatar(&UnEquipTool),
                  "avatarGuid, owner: into the backpack of its player; a tool of no player's is destroyed");
    api.Objects(QVAvatarIndex)
        .Method("EquipTool", &EquipOnAvatar, "tool")
        .Method("UnEquipTool", &UnEquipTool, "into the backpack of its player; a tool of no player's is destroyed");
}

}  // namespace qv
