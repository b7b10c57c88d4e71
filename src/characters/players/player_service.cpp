/*
 * Builds a player's entity and what hangs under it. CreatePlayer fills the entity from the room's
 * record, attaches it to the Players root, then adds interface, backpack and scripts, tells the
 * scripts, and loads the avatar last. Between these steps it tests whether the player still
 * exists. Progress goes to the player's client along the way, as percentages.
 */
#include "characters/players/player_service.h"

#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/players/player_hooks.h"
#include "characters/players/players.h"
#include "characters/players/starter/starter_players.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/script_containers.h"
#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/run_service.h"
#include "ui/containers/game_ui.h"
#include "ui/containers/ui_panel.h"
#include "world/settings/game_setting.h"

namespace qv::QVPlayerService {
namespace {

constexpr int32_t kUiFolderText = 19;
constexpr int32_t kScriptsFolderText = 90040;

/// Up to this entity version, a map's own copies of the built-in templates give way to the current ones.
constexpr int32_t kLastVersionWithReplacedCopies = 2;
/// Later maps carry the built-in scripts themselves.
constexpr int32_t kLastVersionWithAddedScripts = 4;

/// In percent. They are reported in this order; the player's scripts, once started, say that it is complete.
enum class Progress : int32_t {
    Placed = 70,
    UiFolder = 20,
    HalfOfUi = 35,
    Backpack = 80,
    Scripts = 90,
    Complete = 100
};

void DoCreatePlayerProgess(const QVPlayer& player, Progress progress) {
    // The same code also builds players that are not server entities; those report nothing.
    if (!player.IsServerEntity() || player.IsDestroyed()) return;
    OutputMsgSystem::SendToPlayer(player.Player.PlayerUid(),
                                  SC_CreatePlayerProgressMsg{static_cast<int32_t>(progress)});
}

// The folder comes back in the world but without a parent, so that the caller can mark it with the
// player's uid before attaching it.
template <class Folder>
Folder& MakeFolder(const QVPlayer& player, const std::string& name) {
    auto& folder = MakeEntity<Folder>(player.owner);
    folder.SetName(name);
    folder.EnterWorld();
    return folder;
}

/// Puts an entity where it is replicated to that player alone.
void AddPrivately(QVEntity* entity, const QVEntity& parent, const QVPlayer& player) {
    if (!entity) return;
    // Both ids are set before the parent, so the entity already bears its owner's uid when it
    // joins the tree.
    entity->Guid.PlayerId.Set(player.Player.PlayerUid());
    entity->SyncFlagPlayerId = player.Player.PlayerUid();
    entity->SetParent(&parent);
}

bool HasReplacedCopies() {
    return AppConst().CurEntityVersion <= kLastVersionWithReplacedCopies;
}

// An original is left out only if it has the tag, the map's version is at most 2 and the hook
// answers true. No answer counts as false, so the map's own copy is then used. The same tagged
// entity in a map of version 3 is cloned.
bool IsReplacedByOfficial(const QVEntity& original) {
    const auto* tag = static_cast<QVOfficialTagComponent*>(original.FindComponent(OfficialTagComponentIndex));
    return tag && HasReplacedCopies() &&
           ScriptHostHooks::Get().usesOfficialTemplate(original.owner, tag->OfficialTag_type()).value_or(false);
}

void CopyPlayerUi(const QVPlayer& player) {
    const QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::GameUI, player.owner);
    // Without a GameUI root the list is empty, yet the player still gets a folder.
    const std::vector<QVEntity*> originals = root ? root->GetChildren() : std::vector<QVEntity*>();
    auto& folder = MakeFolder<QVGameUI>(player, LanguageUtils::GetEnglishLanguage(kUiFolderText));
    folder.IsCannotDestory = true;
    AddPrivately(&folder, player, player);
    DoCreatePlayerProgess(player, Progress::UiFolder);

    size_t handled = 0;
    for (const QVEntity* original : originals) {
        // Only panels can give way to the built-in ones; other children are cloned whatever their
        // tag.
        if (!original->As<QVUiPanel>() || !IsReplacedByOfficial(*original)) {
            AddPrivately(CoreFunction::Clone(*original, nullptr), folder, player);
        }
        // Originals that were left out count as handled too. Of five children the second triggers
        // the report; a single child does so itself, as the minimum is 1; with no children it is
        // not sent.
        if (++handled == std::max<size_t>(originals.size() / 2, 1)) DoCreatePlayerProgess(player, Progress::HalfOfUi);
    }

    const auto addTemplate = [&](const std::string& name) {
        AddPrivately(EntityFactory::CreatEntityByTemplateByFile(player.owner, name), folder, player);
    };
    const bool isStudio = CoreFunction::IsStudioAppType();
    // A map of version 2 with game settings gets both templates in a room, but only UiBattery in
    // Studio. From version 3 on, a room adds UiBattery even without game settings.
    if ((isStudio || HasReplacedCopies()) && !QVGameSetting::Of(player.owner)) return;
    if (!isStudio && HasReplacedCopies()) addTemplate("old_UiSetting");
    addTemplate("UiBattery");
}

// The backpack does not go through AddPrivately: it gets the player's uid, but SyncFlagPlayerId is
// left alone. It starts empty, and LoadCharacter fills it from the starter pack.
void CopyPlayerBackPack(const QVPlayer& player) {
    auto& backpack = MakeFolder<QVBackpack>(player, "BackPack");
    backpack.Guid.PlayerId.Set(player.Player.PlayerUid());
    backpack.IsCannotDestory = true;
    backpack.SetParent(&player);
    DoCreatePlayerProgess(player, Progress::Backpack);
}

void CopyPlayerScript(const QVPlayer& player) {
    const QVStarterPlayers* root = QVStarterPlayers::Of(player.owner);
    const QVEntity* starter = root ? root->GetChild<QVStarterPlayerScripts>() : nullptr;
    // Without starter scripts there is no folder, and so the built-in scripts are not asked for
    // either.
    if (!starter) return;
    auto& folder = MakeFolder<QVPlayerScripts>(player, LanguageUtils::GetEnglishLanguage(kScriptsFolderText));
    AddPrivately(&folder, player, player);
    for (const QVEntity* original : starter->GetChildren()) {
        if (!IsReplacedByOfficial(*original)) AddPrivately(CoreFunction::Clone(*original, nullptr), folder, player);
    }
    // Versions 3 and 4 keep their tagged copies and still have the built-in scripts added; from
    // version 5 on that happens only in Studio.
    if (AppConst().CurEntityVersion <= kLastVersionWithAddedScripts || CoreFunction::IsStudioAppType()) {
        PlayerHooks::Get().addOfficialScripts.Emit(folder, player.Player.PlayerUid());
    }
}

// Uid, account and GUID are in place before the entity enters the world. Attaching it to Players
// comes later, in CreatePlayer, because the player's Awake compares the uid to recognise the local
// player.
QVPlayer& MakePlayer(const Player& record, int32_t owner, const std::optional<std::string>& userCode) {
    auto& player = MakeEntity<QVPlayer>(owner);
    player.Player.Account.Set(record.Account);
    player.Player.NickName.Set(record.NickName);
    player.Player.Icon.Set(record.Icon);
    player.Player.PlayerUid.Set(record.PlayerUid);
    player.Player.UserCode.Set(userCode);
    player.SetName(record.NickName);
    player.Guid.Guid.Set(record.Guid);
    player.Guid.PlayerId.Set(record.PlayerUid);
    player.EnterWorld();
    if (const QVStarterPlayers* starter = QVStarterPlayers::Of(owner)) {
        starter->StarterPlayer.Clone(player.StarterPlayer);
        starter->PlayerProperty.Clone(player.PlayerProperty);
    }
    return player;
}

void TellServerScripts(const QVPlayers& root, const std::string& account) {
    LogService::Log("Send Lua Event <PlayerAdded>");
    lua::State* state = QVLuaRunService::LuaRunData().Lua.get();
    if (!state) return;
    // The root's GUID is part of the event's name: for a root with GUID 12 it is
    // Lua_Event_PlayerAdded12.
    const std::string event = fmt::format("Lua_Event_PlayerAdded{}", root.GetGuid());
    LuaService::SendLuaEventFunction(state, std::array{ScriptValue(event), ScriptValue(account)});
}

}  // namespace

// Scripts run at every step, and any of them may kick the player.
QVPlayer* CreatePlayer(const Player& record, int32_t owner, const std::optional<std::string>& userCode) {
    QVPlayer& player = MakePlayer(record, owner, userCode);
    const QVPlayers* root = QVPlayers::Of(owner);
    player.SetParent(root);
    DoCreatePlayerProgess(player, Progress::Placed);
    // The order matches the progress values, and the test comes before each step because the one
    // before it may have cost the player its entity.
    for (const auto furnish : {CopyPlayerUi, CopyPlayerBackPack, CopyPlayerScript}) {
        if (player.IsDestroyed()) return nullptr;
        furnish(player);
    }
    UITypeController::UIType = UIStateType::Running;
    DoCreatePlayerProgess(player, Progress::Scripts);
    // A map without starter scripts gives the player none that would end its loading bar.
    const QVStarterPlayers* starter = QVStarterPlayers::Of(owner);
    if (!starter || !starter->GetChild<QVStarterPlayerScripts>()) DoCreatePlayerProgess(player, Progress::Complete);

    if (root && !player.IsDestroyed()) TellServerScripts(*root, player.Player.Account());
    // The setting is read after the scripts have been told, so a change made by then counts.
    // Without a Players root there is neither announcement nor avatar, but the entity is still
    // returned.
    if (root && !player.IsDestroyed() && root->Players.CharacterAutoLoads()) player.LoadCharacter();
    return player.IsDestroyed() ? nullptr : &player;
}

}  // namespace qv::QVPlayerService
