/*
 * Starts the scripts of the server and the client in steps, one for each root or folder. A step
 * announces itself to Lua, sets its flag and then runs the scripts it finds below the root. The
 * flags stay set, and IsRunTime reads them to decide whether a script that arrives later wakes at
 * once. Both ways lead to DoLuaFile, which keeps a script from starting twice, picks the Lua state
 * by the script's type and hands over the source wrapped in a coroutine.
 */
#include "scripting/host/scripts/script_manager.h"

#include <fmt/format.h>

#include "core/object_model/entity_factory.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/hierarchy/script_path.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/script_entities.h"
#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/run_service.h"

namespace qv {
namespace {

// ScriptCoroutineWrap knows wrapped source by this exact text, so after a change here source
// wrapped with the earlier wording would be wrapped a second time. The number in tEnv holds only
// until the next piece puts in the script's own GUID.
constexpr std::string_view coroutineBegStart =
    "local tEnv = { _G_U_I_D_ = 70000000000 } setmetatable(tEnv, __EvnMetatable) setfenv(1, tEnv) "
    "local script = ___Factory.GetLuaObjectWithGuid(";
constexpr std::string_view coroutineBegOver =
    ") tEnv._G_U_I_D_ = script.QV___Guid local __QVCoroutine = coroutine.start(function ()  \r\n";
// The leading line break matters: without it, a script that ends in a "--" comment would swallow
// the "end" that closes the coroutine's function.
constexpr std::string_view coroutineEnd =
    "\r\n end) local function __QVCoroutineClearHandle() coroutine.stop(__QVCoroutine) "
    "EventManager.RemoveEventHandleBySign(tEnv._G_U_I_D_) end "
    "EventManager.AddEventHandle('ScriptDestroyClear_' .. script.QV___Guid, __QVCoroutineClearHandle)";
// Changing any piece stops the build until its length is adjusted here too.
static_assert(coroutineBegStart.size() == 140 && coroutineBegOver.size() == 89 && coroutineEnd.size() == 233);

/// Later maps carry their official scripts themselves.
constexpr int32_t kLastVersionWithoutOfficialScripts = 2;

bool GetsOfficialScripts() {
    return CoreFunction::IsStudioAppType() || AppConst().CurEntityVersion <= kLastVersionWithoutOfficialScripts;
}

void AddOfficialScripts(const Signal<QVEntity&, std::string_view>& add, QVEntity* root) {
    // The second argument tells the handlers which set to add: an empty prefix in the editor,
    // "old_" in a game, which gets here only with a map of version 2 or lower.
    if (root && GetsOfficialScripts()) add.Emit(*root, CoreFunction::IsStudioAppType() ? "" : "old_");
}

void Announce(int32_t owner, const auto& event) {
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, event);
}

/// Hands the wrapped source to the framework, which confines it and runs it under the watchdog.
void RunInFramework(lua::State& state, const QVBaseLuaScript& script) {
    const std::string code = LuaScriptManager::ScriptCoroutineWrap(script.LuaScript.LuaCode().Text(), script.GetGuid());
    const auto error =
        lua::Ref::Global(state, "__RunScript")
            .Call<std::optional<std::string>>(code, LuaScriptManager::ChunkName(script), script.GetGuid());
    if (error) state.Fail(*error);
}

}  // namespace

LuaScriptManager& LuaScriptManager::Instance() {
    static LuaScriptManager manager;
    return manager;
}

void LuaScriptManager::DoWorkSpace(int32_t owner) {
    LogService::Log("Do WorkSpace lua files");
    Announce(owner, QVEventType::Lua_Event_Server_DoWorkSpace);
    // Set before the scripts run, so that a script which one of them moves into the work space
    // already counts as being in its run time. DoLuaFile's own flag prevents a second start if the
    // walk also meets it.
    ServerWorkSpaceRun = true;
    DoLuaDescendantsFile(CoreFunction::GetWorkSpaceEntity(owner));
}

void LuaScriptManager::DoServerScriptService(int32_t owner) {
    Announce(owner, QVEventType::Lua_Event_Server_DoServerService);
    LogService::Log("Do ServerService lua files");
    ServerServiceRun = true;
    QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::ServerLogic, owner);
    if (!root) return;
    // The official scripts and the dance script must hang below the root before the walk, which is
    // what starts them if they have not run yet.
    AddOfficialScripts(ScriptHostHooks::Get().addOfficialServerScripts, root);
    if (QVEntity* dance = EntityFactory::CreatEntityByTemplateByFile(owner, "OfficialDanceScript"))
        dance->SetParent(root);
    DoLuaDescendantsFile(root);
}

void LuaScriptManager::DoReplicatedFirst(int32_t owner) {
    Announce(owner, QVEventType::Lua_Event_Client_DoReplicatedFirst);
    LogService::Log("Do ReplicatedFirst lua files");
    ClientReplicatedFirstRun = true;
    QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::ClientfirstLogic, owner);
    // The root may be null here. AddOfficialScripts checks for that itself.
    AddOfficialScripts(ScriptHostHooks::Get().addOfficialClientFirst, root);
    DoLocalLuaDescendantsFile(root);
}

void LuaScriptManager::DoStarterPlayer(QVEntity& folder) {
    // This step comes once for each player folder that wakes, but Lua hears of it only the first
    // time. The scripts below the folder are run on each call.
    if (!ClientStarterPlayerRun) Announce(folder.owner, std::string_view("Lua_Event_Client_DoStarterPlayer"));
    ClientStarterPlayerRun = true;
    LogService::Log("Do StarterPlayer lua files");
    DoLocalLuaDescendantsFile(&folder);
}

void LuaScriptManager::DoClientStarterPack(QVEntity& folder) {
    Announce(folder.owner, QVEventType::Lua_Event_Client_DoStarterPack);
    LogService::Log("Do ClientStarterPack lua files");
    ClientStarterPackRun = true;
    DoLocalLuaDescendantsFile(&folder);
}

void LuaScriptManager::DoStarterUi(QVEntity& folder) {
    Announce(folder.owner, QVEventType::Lua_Event_Client_DoStarterUi);
    LogService::Log("Do StarterUi lua files");
    ClientStarterUiRun = true;
    DoLocalLuaDescendantsFile(&folder);
}

void LuaScriptManager::DoClientStarterCharacter(QVEntity& folder) {
    Announce(folder.owner, QVEventType::Lua_Event_Client_DoClientStarterCharacter);
    LogService::Log("Do ClientStarterCharacter lua files");
    ClientStarterCharacterRun = true;
    DoLocalLuaDescendantsFile(&folder);
}

void LuaScriptManager::DoDescendantFiles(QVEntity* root, EnumScriptType type) {
    if (!root) return;
    // Scripts of another type below the same root are passed over, so a local script lying among
    // server scripts is not started by the server's step.
    for (QVEntity* descendant : root->GetDescendants()) {
        auto* script = descendant->As<QVBaseLuaScript>();
        // An earlier script may have destroyed this one.
        if (!script || script->IsDestroyed() || script->LuaScript.LuaType() != type) continue;
        if (CheckOfficialCouldRun(*script)) DoLuaFile(*script);
    }
}

void LuaScriptManager::DoLuaFile(QVBaseLuaScript& script) {
    // The flag is set before the source runs, so a script that is reached again while it is still
    // running does not start anew. It stays set until Asleep clears it, also when the type or an
    // invalid state prevents the run.
    if (std::exchange(script.LuaScript.IsRun, true)) return;
    const EnumScriptType type = script.LuaScript.LuaType();
    // Module scripts end here, since they run when another script requires them.
    if (type != EnumScriptType::LuaScript && type != EnumScriptType::LuaLocalScript) return;
    const QVLuaRunService& slot =
        type == EnumScriptType::LuaScript ? QVLuaRunService::LuaRunData() : QVLuaRunService::LocalLuaRunData();
    if (LuaService::CheckValid(slot.Lua.get())) RunInFramework(*slot.Lua, script);
}

bool LuaScriptManager::CheckOfficialCouldRun(const QVBaseLuaScript& script) {
    const OfficialTagType tag = script.OfficialTag.OfficialTag_type();
    if (tag == OfficialTagType::None || !GetsOfficialScripts()) return true;
    const std::optional<bool> used = ScriptHostHooks::Get().usesOfficialTemplate(script.owner, tag);
    // Chooses between the two variants of an official script. If the template is used (true), the
    // one that is not downloaded runs, as true != false, and the downloaded one does not. If it is
    // not used, it is the other way round. Without a setting both may run.
    return !used || *used != script.OfficialTag.IsDownLoaded();
}

bool LuaScriptManager::IsRunTime(const QVBaseLuaScript& script) const {
    const EnumScriptType type = script.LuaScript.LuaType();
    if (type == EnumScriptType::LuaLocalScript) {
        // All three must hold: the entity belongs to a client, its official variant is the chosen
        // one, and the step for its place has begun.
        return script.IsClientEntity() && CheckOfficialCouldRun(script) && IsClientScriptRunTime(script);
    }
    if (type != EnumScriptType::LuaScript || !script.IsServerEntity()) return false;
    // In a game with official settings, an official server script starts only with the step of its root.
    const OfficialTagType tag = script.OfficialTag.OfficialTag_type();
    if (tag != OfficialTagType::None && ScriptHostHooks::Get().usesOfficialTemplate(script.owner, tag).has_value()) {
        return false;
    }
    return IsServerScriptRunTime(script);
}

bool LuaScriptManager::IsServerScriptRunTime(const QVEntity& script) const {
    // Before a root's step has begun this is false, and a script placed there waits for the step
    // to find it.
    return (CheckAncestryServersType(script, FrameWorkType::ServerLogic) && ServerServiceRun) ||
           (CheckAncestryServersType(script, FrameWorkType::WorkSpace) && ServerWorkSpaceRun);
}

bool LuaScriptManager::IsClientScriptRunTime(const QVEntity& script) const {
    if (CheckAncestryServersType(script, FrameWorkType::ClientfirstLogic) && ClientReplicatedFirstRun) return true;

    const QVEntity* folder = script.GetCurAncestry(
        [](QVEntity& ancestor) { return ancestor.IsKindOf(QVPlayerScriptIndex) || ancestor.IsKindOf(QVGameUIIndex); });
    // The folder's kind decides which flag counts: below a game UI the one of DoStarterUi, below a
    // player's script folder the one of DoStarterPlayer.
    const bool started = folder && (folder->IsKindOf(QVGameUIIndex) ? ClientStarterUiRun : ClientStarterPlayerRun);
    const auto nearest = [&](int16_t classIndex) {
        return script.GetCurAncestry([&](QVEntity& ancestor) { return ancestor.IsKindOf(classIndex); });
    };
    // Below a started folder the player above it is the holder. If the folder has not started, or
    // no player is found, an avatar above the script may still be the holder, which covers scripts
    // copied into a character.
    const QVEntity* holder = started ? nearest(QVPlayerIndex) : nullptr;
    if (!holder) holder = nearest(QVAvatarIndex);
    // Scripts held by other players or their avatars do not run on this client.
    return holder && ScriptHostHooks::Get().belongsToLocalPlayer(*holder);
}

bool LuaScriptManager::CheckAncestryServersType(const QVEntity& entity, FrameWorkType type) {
    return entity.GoTree.ServiceType() == type;
}

std::string LuaScriptManager::ScriptCoroutineWrap(std::string_view code, int32_t guid) {
    // Wrapped source is returned as it is, including the GUID it was wrapped with. Otherwise GUID
    // 42 gives a chunk that begins by looking up object 42, followed by the source and the
    // clean-up.
    if (code.starts_with(coroutineBegStart)) return std::string(code);
    return fmt::format("{}{}{}{}{}", coroutineBegStart, guid, coroutineBegOver, code, coroutineEnd);
}

std::string LuaScriptManager::ChunkName(const QVBaseLuaScript& script) {
    // For GUID 42 the name reads "#42#", the script's path, "@" and its FilePath.
    return fmt::format("#{}#{}@{}", script.GetGuid(), LogService::GetLusScriptPath(script),
                       script.LuaScript.FilePath());
}

void LuaScriptManager::AddLuaString(std::string text, int32_t index, int32_t state) {
    // Indexes are counted per state, so two states may use the same one. A repeat within one state
    // throws, and the text recorded first stays.
    if (!strings_[state].try_emplace(index, std::move(text)).second) {
        throw std::invalid_argument(fmt::format("a name has been recorded under {} already", index));
    }
}

std::string LuaScriptManager::GetLuaStringByIndex(int32_t index, int32_t state) const {
    const auto found = strings_[state].find(index);
    // An unknown index gives an empty string, which a caller cannot tell from a recorded empty
    // text.
    return found == strings_[state].end() ? std::string() : found->second;
}

}  // namespace qv
