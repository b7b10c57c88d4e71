#include "app/shell/startup/studio_command_line.h"

#include <cstdlib>

#include "app/tools/studio_debug/editor_instances.h"

#include "core/helpers/files/path_utils.h"
#include "core/runtime/debug_cmd_services.h"
#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "world/modelling/union_mesh_cache.h"

namespace qv {
namespace {

/// The argument after `position`, or the empty text after the last.
std::string GetCommandParam(const std::vector<std::string>& arguments, size_t position) {
    return position + 1 < arguments.size() ? arguments[position + 1] : std::string();
}

/// The editor keeps the meshes of its project's unions on disk, in a folder of the project's name.
void OpenUnionMeshCache(const std::string& projectName) {
    const std::optional<std::filesystem::path> folder = SafeJoin(PathUtils::MyGameUnionCachePath(), projectName);
    if (!folder) {
        console::Warning("-ProjectName: {} cannot name a folder; union meshes are not cached", projectName);
        return;
    }
    try {
        UnionMeshCache::InitializeCache(*folder);
    } catch (const std::exception& error) {
        console::Warning("the union mesh cache of {} cannot be opened: {}", projectName, error.what());
    }
}

/// The temporary scene and the project name a folder each; a separator or a step up would lead out of theirs.
bool IsPlainName(const std::string& value) {
    return value != "." && value != ".." && value.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

void ReadStudioCommandLine(const std::vector<std::string>& arguments, DebugCmdServices& services) {
    services.isDebug = false;
    services.scenePath = services.sceneName = services.projectName = services.token = services.entryKey = {};
    services.gUid = "DebugGuid";
    services.teamEditor = TeamEditorType::TEDefault;
    services.teamEditorClientNum = services.teamEditorPlayType = "-1";
    // The editor passes the token in the environment, where other users cannot read it; "-Token" still counts.
    if (!arguments.empty()) {
        if (const char* token = std::getenv(kStudioTokenVariable)) services.token = token;
        if (const char* key = std::getenv(kTestPlayKeyVariable)) services.entryKey = key;
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "-MultipleDebug") {
            services.isDebug = true;
            continue;
        }
        std::string* text = option == "-ScenePath"             ? &services.scenePath
                            : option == "-SceneName"           ? &services.sceneName
                            : option == "-Guid"                ? &services.gUid
                            : option == "-Token"               ? &services.token
                            : option == "-ProjectName"         ? &services.projectName
                            : option == "-TeamEditorClientNum" ? &services.teamEditorClientNum
                            : option == "-TeamEditorPlayType"  ? &services.teamEditorPlayType
                                                               : nullptr;
        if (text) {
            *text = GetCommandParam(arguments, i);
        } else if (option == "-TeamEditor") {
            const std::optional<int32_t> role = ParseNumber<int32_t>(GetCommandParam(arguments, i));
            if (!role) throw DecodeError("-TeamEditor: not a whole number");
            services.teamEditor = static_cast<TeamEditorType>(*role);
        } else if (option == "-TeamEditorMapId") {
            // "-1" is what a further instance gets when the editor knows no map id: it changes nothing.
            const std::string value = GetCommandParam(arguments, i);
            if (value == "-1") continue;
            const std::optional<uint64_t> mapId = ParseNumber<uint64_t>(value);
            if (!mapId) throw DecodeError("-TeamEditorMapId: not a whole number");
            TEStateController::Instance().mapId = *mapId;
        }
    }
    if (!IsPlainName(services.sceneName))
        throw DecodeError(fmt::format("-SceneName: {} is no plain name", services.sceneName));
    if (!IsPlainName(services.projectName)) {
        // Neither cached nor passed on to further instances.
        console::Warning("-ProjectName: {} cannot name a folder; union meshes are not cached", services.projectName);
        services.projectName.clear();
    }
    if (!services.projectName.empty()) OpenUnionMeshCache(services.projectName);
}

}  // namespace qv
