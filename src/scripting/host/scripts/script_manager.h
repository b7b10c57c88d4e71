#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/object_model/owner.h"
#include "core/scene_format/enums/object_enums.h"
#include "core/scene_format/enums/script_enums.h"

namespace qv {

class QVBaseLuaScript;
class QVEntity;

/// Starts a map's scripts, root by root, and decides whether one that arrives later starts at once.
///
/// A script that fails before its first wait ends its step with a lua::ScriptException, which has been logged; the
/// scripts after it in that step do not run.
class LuaScriptManager {
public:
    static LuaScriptManager& Instance();

    // Which steps have begun.
    bool ServerWorkSpaceRun = false;
    bool ServerServiceRun = false;
    bool ClientReplicatedFirstRun = false;
    bool ClientStarterPlayerRun = false;
    bool ClientStarterPackRun = false;
    bool ClientStarterUiRun = false;
    bool ClientStarterCharacterRun = false;

    // The steps for server scripts, in their order.
    void DoWorkSpace(int32_t owner);
    void DoServerScriptService(int32_t owner);

    // The steps for local scripts.
    void DoReplicatedFirst(int32_t owner);
    void DoStarterPlayer(QVEntity& folder);
    void DoClientStarterPack(QVEntity& folder);
    void DoStarterUi(QVEntity& folder);
    void DoClientStarterCharacter(QVEntity& folder);

    /// Run the server scripts, or the local ones, below a root, which may be null, each before its children. Only
    /// scripts that the official gate lets run are taken.
    void DoLuaDescendantsFile(QVEntity* root) { DoDescendantFiles(root, EnumScriptType::LuaScript); }
    void DoLocalLuaDescendantsFile(QVEntity* root) { DoDescendantFiles(root, EnumScriptType::LuaLocalScript); }

    /// Runs one script in the state of its type, unless it is running already. A module is only marked.
    void DoLuaFile(QVBaseLuaScript& script);

    /// Of an official script, the platform's copy runs where the game uses that template and the author's where not.
    static bool CheckOfficialCouldRun(const QVBaseLuaScript& script);
    /// Whether a script may run where it lies now.
    bool IsRunTime(const QVBaseLuaScript& script) const;
    /// The two halves of IsRunTime, by the roots under which a server and a local script may start.
    bool IsServerScriptRunTime(const QVEntity& script) const;
    bool IsClientScriptRunTime(const QVEntity& script) const;
    /// Whether the entity lies under the root of that type.
    static bool CheckAncestryServersType(const QVEntity& entity, FrameWorkType type);

    /// The source with the text around it that gives it its own globals and its `script`, and lets it wait.
    /// That text takes one line before the source.
    static std::string ScriptCoroutineWrap(std::string_view code, int32_t guid);
    /// What errors and tracebacks call the script: "#guid#path@file".
    static std::string ChunkName(const QVBaseLuaScript& script);

    /// Remembers a name that a script will ask for by number. An index that is taken throws std::invalid_argument.
    void AddLuaString(std::string text, int32_t index, int32_t state);
    /// Empty for an unknown index.
    std::string GetLuaStringByIndex(int32_t index, int32_t state) const;

    /// The next map runs every step again.
    void Reset() { *this = {}; }

private:
    void DoDescendantFiles(QVEntity* root, EnumScriptType type);

    PerWorld<std::unordered_map<int32_t, std::string>> strings_;
};

}  // namespace qv
