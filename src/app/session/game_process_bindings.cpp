/*
 * Gives the application's scripts the Lua table GameProcessService. Scripts name an entity by its
 * GUID and the owner of its world; the small helpers look it up and pass it to the C++ step. When
 * the lookup finds nothing, a helper does nothing or answers false, and a getter answers -1, so a
 * stale GUID raises no error in the script.
 */
#include "app/session/game_process_bindings.h"

#include "app/session/loading_progress.h"
#include "app/session/official_templates.h"
#include "characters/avatar/avatar.h"
#include "characters/players/backpack.h"
#include "characters/players/character_creation.h"
#include "characters/players/player.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_service.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

using namespace GameProcessService;

// Toward Lua, -1 stands for no entity, so a script compares numbers and needs no test for nil.
int32_t GuidOf(const QVEntity* entity) {
    return entity ? entity->GetGuid() : -1;
}

// Also false when the world has no procedure component. The type arrives as a plain number and is
// cast without a range test, so the script has to pass a value of OfficialTagType.
bool UsesOfficial(int32_t owner, int32_t type) {
    const QVInnerProcessComponent* procedure = GetOfficialConfig(owner);
    return procedure && CheckAddOfficial(*procedure, static_cast<OfficialTagType>(type));
}

// Scripts pass the owner last here, but first in UsesOfficial. The order of the parameters is the
// order of Lua's arguments, so swapping them breaks the calling scripts without a compile error:
// all are int32_t.
bool ContainsOfficial(int32_t guid, int32_t type, int32_t owner) {
    const QVEntity* container = QVEntityManager::GetQVEntityByGuid(guid, owner);
    return container && CheckContainOfficial(*container, static_cast<OfficialTagType>(type));
}

// Takes an entity of any class, since the lookup names no type, unlike the two helpers below.
void ClearRetargets(int32_t guid, int32_t owner) {
    if (const QVEntity* avatar = QVEntityManager::GetQVEntityByGuid(guid, owner)) ClearAvatarRetarget(*avatar);
}

void CopyStarterPack(int32_t guid, int32_t owner) {
    // The lookup asks for a QVPlayer; when it yields none, nothing is copied.
    if (const auto* player = QVEntityManager::GetQVEntityByGuid<QVPlayer>(guid, owner)) {
        CoreFunction::CopyStarterPackToPlayer(*player);
    }
}

// Only the avatar is looked up here. userId and playerGuid go on as bare numbers, so a wrong
// playerGuid is not noticed at this point.
void LinkAvatar(int32_t avatarGuid, int32_t userId, int32_t playerGuid, int32_t owner) {
    if (auto* avatar = QVEntityManager::GetQVEntityByGuid<QVAvatar>(avatarGuid, owner)) {
        PostCreateMapPlayer(*avatar, userId, playerGuid);
    }
}

}  // namespace

// A C++ function whose parameters already suit Lua is bound by its pointer. A lambda stands where
// something must change on the way: an entity becomes its GUID, an unused argument is dropped, or
// the owner is worked out. The strings in the table are the names that scripts call.
void BindGameProcess(lua::Binder& binder) {
    binder.Table("GameProcessService", lua::Audience::Application)
        .Function(
            "OnLoadMapFinish",
            [](const std::string& sceneName) {
                // Lua passes the scene's name alone, and the kind of process picks the world:
                // SERVER_OWNER for a server app, otherwise CLIENT_OWNER. A client that also runs a
                // local server world therefore reports only its client world through this entry.
                OnLoadMapFinish(sceneName, CoreFunction::IsServerAppType() ? SERVER_OWNER : CLIENT_OWNER);
            },
            "sceneName: the map-loaded steps of this process's world; the room server's moves its room on")
        .Function("LoadSceneEnd", &LoadSceneEnd,
                  "on the room server, moves the room's state on to the end of its load, never back")
        .Function(
            "CreateMapPlayer",
            [](int32_t userId, Vector3 position, Quaternion rotation, Vector3 /*color*/, int32_t nGuid,
               int32_t playerGuid,
               int32_t owner) { CreateMapPlayer(userId, position, rotation, nGuid, playerGuid, owner); },
            "userId, position, rotation, color, nGuid, playerGuid, owner: makes the avatar of that player, a copy of "
            "the entity nGuid or, for -1, of the starter avatar, on free ground at or above the position; the colour "
            "is not used")
        .Function("PostCreateMapPlayer", &LinkAvatar,
                  "avatarGuid, userId, playerGuid, owner: makes the avatar that player's character")
        .Function(
            "GetStarterPlayerScrips", [](int32_t owner) { return GuidOf(GetStarterPlayerScrips(owner)); },
            "owner: the GUID of the world's folder of scripts for each player, or -1")
        .Function(
            "GetStarterPlayerCharacterScrips",
            [](int32_t owner) { return GuidOf(GetStarterPlayerCharacterScrips(owner)); },
            "owner: the GUID of the world's folder of scripts for each character, or -1")
        .Function("CheckAddOfficial", &UsesOfficial,
                  "owner, officialTagType: whether the world's settings choose the official template of that kind")
        .Function("CheckContainOfficial", &ContainsOfficial,
                  "guid, officialTagType, owner: whether a direct child carries an official tag of that kind")
        .Function(
            "CheckOfficialTemplateAdded",
            [](int32_t guid, int32_t owner) {
                QVInnerProcessComponent* procedure = GetOfficialConfig(owner);
                QVEntity* playerUI = QVEntityManager::GetQVEntityByGuid(guid, owner);
                // The step takes references, so both the world's procedure component and the
                // player's UI must have been found.
                if (procedure && playerUI) CheckOfficialTemplateAdded(*procedure, *playerUI, -1);
            },
            "guid, owner: adds nothing to a player's copied UI, whose official panels go to its scripts folder")
        .Function("ClearAvatarRetarget", &ClearRetargets, "guid, owner: destroys the avatar's retargeting children")
        .Function("CopyStarterPackToPlayer", &CopyStarterPack,
                  "guid, owner: copies the starter pack's first tools into that player's backpack, one a cell")
        // Kept for the modules that call it: a player's avatar is linked to it where the avatar is made.
        .Function(
            "UpdatePlayerEntityGuid", [](int32_t, int32_t) {}, "playerId, entityGuid: does nothing");
}

}  // namespace qv
