/*
 * Adds the official templates that a world's settings switch on to the entity that should hold
 * them. Each table pairs a tag type with a template name; AddChosen filters a table through
 * CheckAddOfficial, then creates what is left in the parent's world and hangs it under that
 * parent. For an avatar the map's own starter scripts are cloned first, and the map's entity
 * version decides which of them give way, so ReadMapVersion has to run before that.
 */
#include "app/session/official_templates.h"

#include "core/object_model/class_index.h"
#include "core/object_model/components/official_tag_component.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "world/settings/game_setting.h"

namespace qv::GameProcessService {
namespace {

using enum OfficialTagType;

/// Up to this entity version, a map's own copies give way to the official ones.
constexpr int32_t kLastVersionWithReplacedCopies = 2;
/// Later maps carry the animation script themselves.
constexpr int32_t kLastVersionWithAddedAnimation = 4;

struct Official {
    OfficialTagType type;
    std::string_view name;
    // Makes AddChosen stamp the new entity with the player's id. The tables used without a player
    // leave it false, since the id there would be the default -1.
    bool isPlayerOwned = false;
};

constexpr Official kServerScripts[] = {
    {MiniMap_ServerScript, "OfficialMiniMapScript"},   {Chat_ServerScript, "OfficialChatScript"},
    {Backpack_ServerScript, "OfficialBackpackScript"}, {Score_ServerScript, "OfficialScoreScript"},
    {Team_ServerScript, "OfficialTeamScript"},
};
constexpr Official kClientFirst[] = {{Team, "UiTeam"}};
constexpr Official kAvatarScripts[] = {{Animate, "OfficialAnimate"}};
// One setting can bring several entities: with the chat template on, the three Chat rows give
// UiChat, UiChatFriend and UiChatFriendApply.
constexpr Official kPlayerScripts[] = {
    {VitrualStick, "OfficialVirtualStick", true},
    {JoyStick, "OfficialPlayerControl"},
    {Camera, "OfficialCamera", true},
    {Backpack, "UiBackpack", true},
    {MiniMap, "UiMiniMap", true},
    {Chat, "UiChat", true},
    {Chat, "UiChatFriend", true},
    {Chat, "UiChatFriendApply", true},
    {Jump, "UiJump", true},
    {Score, "UiScore", true},
};

// Null for an entity without the tag. The cast relies on the class index naming exactly this
// component type.
QVOfficialTagComponent* TagOf(const QVEntity& entity) {
    return static_cast<QVOfficialTagComponent*>(entity.FindComponent(OfficialTagComponentIndex));
}

// Adds nothing without settings. It does not look for copies already under `parent`, so a second
// call with the same parent adds them again; CheckContainOfficial can tell beforehand.
void AddChosen(const QVInnerProcessComponent* procedure, std::span<const Official> templates, QVEntity& parent,
               std::string_view prefix, int32_t playerID = -1) {
    if (!procedure) return;
    for (const Official& official : templates) {
        if (!CheckAddOfficial(*procedure, official.type)) continue;
        // The prefix is joined to the name as it is, so it must bring its own separator.
        QVEntity* top =
            EntityFactory::CreatEntityByTemplateByFile(parent.owner, fmt::format("{}{}", prefix, official.name));
        // One template that cannot be created does not keep the following ones from being added.
        if (!top) continue;
        if (QVOfficialTagComponent* tag = TagOf(*top)) tag->IsDownLoaded.Set(false);
        if (official.isPlayerOwned) {
            top->Guid.PlayerId.Set(playerID);
            top->SyncFlagPlayerId = playerID;
        }
        // Comes last, so the entity already carries its player id when it joins the tree.
        top->SetParent(&parent);
    }
}

// Null both when the world has no StarterPlayers root and when no child of that class is found
// there.
QVEntity* StarterFolder(int32_t owner, int16_t classIndex) {
    const QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::StarterPlayers, owner);
    if (!root) return nullptr;
    return root->GetSpecialChild([&](QVEntity& child) { return child.Info.ClassNameIndex() == classIndex; }, false);
}

}  // namespace

// Points into the world's settings object, so it must not outlive that; null when the world has
// none.
QVInnerProcessComponent* GetOfficialConfig(int32_t owner) {
    QVGameSetting* settings = QVGameSetting::Of(owner);
    return settings ? &settings->InnerProcess : nullptr;
}

// A feature's client and server types share one setting, so Chat and Chat_ServerScript are
// switched together. A type not listed here is never added, nor does a map's copy of it ever give
// way.
bool CheckAddOfficial(const QVInnerProcessComponent& procedure, OfficialTagType type) {
    switch (type) {
        case JoyStick:
        case VitrualStick: return procedure.JoystickTemplate();
        case MiniMap:
        case MiniMap_ServerScript: return procedure.MiniMapTemplate();
        case Backpack:
        case Backpack_ServerScript: return procedure.BackpackTemplate();
        case Chat:
        case Chat_ServerScript: return procedure.ChatTemplate();
        case Score:
        case Score_ServerScript: return procedure.ScoreTemplate();
        case Team:
        case Team_ServerScript: return procedure.TeamTemplate();
        case Jump: return procedure.JumpTemplate();
        case Camera: return procedure.CameraTemplate();
        case Animate: return procedure.AnimateTemplate();
        default: return false;
    }
}

// Children without a tag component are passed over, and deeper descendants are not searched.
bool CheckContainOfficial(const QVEntity& container, OfficialTagType type) {
    return std::ranges::any_of(container.GetChildren(), [&](const QVEntity* child) {
        const QVOfficialTagComponent* tag = TagOf(*child);
        return tag && tag->OfficialTag_type() == type;
    });
}

void CheckServerOfficialScript(QVEntity& serverLogic, std::string_view prefix) {
    AddChosen(GetOfficialConfig(serverLogic.owner), kServerScripts, serverLogic, prefix);
}

void CheckClientFirstLogic(QVEntity& clientFirstLogic, std::string_view prefix) {
    AddChosen(GetOfficialConfig(clientFirstLogic.owner), kClientFirst, clientFirstLogic, prefix);
}

// The id reaches only the player-owned rows; OfficialPlayerControl is added without it.
void CheckPlayerScriptOfficialToAdd(const QVInnerProcessComponent& procedure, QVEntity& pScripts, int32_t playerID,
                                    std::string_view prefix) {
    AddChosen(&procedure, kPlayerScripts, pScripts, prefix, playerID);
}

void CheckAvatarScriptOfficialToAdd(const QVInnerProcessComponent& procedure, QVEntity& avatarScripts) {
    AddChosen(&procedure, kAvatarScripts, avatarScripts, {});
}

void CheckOfficialTemplateAdded(const QVInnerProcessComponent& /*procedure*/, QVEntity& /*playerUI*/,
                                int32_t /*playerID*/, std::string_view /*prefix*/) {}

QVEntity* GetStarterPlayerScrips(int32_t owner) {
    return StarterFolder(owner, QVStarterPlayerScriptsIndex);
}

QVEntity* GetStarterPlayerCharacterScrips(int32_t owner) {
    return StarterFolder(owner, QVStarterCharacterScriptsIndex);
}

// Without the starter folder nothing happens, not even the adding of the animation script. With
// the animation setting on, a map of version 2 loses its own script tagged Animate and gets the
// official one; versions 3 and 4 have all their scripts cloned and the official one added; from 5
// on they are only cloned, except in the studio, which still adds it.
void AddStarterPlayerCharacterScripsLuaFile(QVEntity& entityParent) {
    const QVEntity* folder = GetStarterPlayerCharacterScrips(entityParent.owner);
    if (!folder) return;
    const QVInnerProcessComponent* procedure = GetOfficialConfig(entityParent.owner);
    const int32_t version = AppConst().CurEntityVersion;

    for (const QVEntity* script : folder->GetChildren()) {
        const QVOfficialTagComponent* tag = TagOf(*script);
        // Without settings or without a tag a script counts as the map's own and is cloned at
        // every version.
        const bool isReplaced = version <= kLastVersionWithReplacedCopies && procedure && tag &&
                                CheckAddOfficial(*procedure, tag->OfficialTag_type());
        if (!isReplaced) CoreFunction::Clone(*script, &entityParent);
    }
    if (procedure && (version <= kLastVersionWithAddedAnimation || CoreFunction::IsStudioAppType())) {
        CheckAvatarScriptOfficialToAdd(*procedure, entityParent);
    }
}

}  // namespace qv::GameProcessService
