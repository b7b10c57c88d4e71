/*
 * Starts further instances as processes of their own and ends them again. OpenAllStudioEdit
 * decides how many and numbers them, StudioEditStart puts together what one is started with, and
 * OpenStudioEdit starts it and records the process. The state is all in DebugCmdServices:
 * `allPlayerNum` gives the numbers and `proList` holds the processes that EndStudioEdits ends.
 * Token, room key and team settings are read at the moment of opening, so they must be set before.
 */
#include "app/tools/studio_debug/editor_instances.h"

#include <stdexcept>

#include <fmt/format.h>

#include "core/helpers/files/path_utils.h"
#include "core/runtime/log_service.h"
#include "online/sync/team_edit/te_state_controller.h"

namespace qv {
namespace {

// Added to the index in 64 bits, so the sum cannot overflow even for a very large index.
constexpr int32_t kGuidBase = 100000;

// Meant for the log alone: nothing is quoted, so an argument with blanks cannot be told from two.
std::string Joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += " " + argument;
    return text;
}

/// Whether the team is editing live, in which case a test server started for it is the team's and not ours to end.
bool IsTeamTestServerPlaying() {
    return TEStateController::Instance().TEState() == TeamEditState::Fighting;
}

}  // namespace

constexpr int32_t kTestWindowWidth = 632, kTestWindowHeight = 356;
/// About what a window manager adds beside and above a window.
constexpr int32_t kWindowFrame = 8, kWindowTitleBar = 40;

ProcessStart StudioEditStart(const DebugCmdServices& services, int32_t index) {
    const std::string scene = PathUtils::GameTempSceneName();
    ProcessStart start{.program = services.appPath, .arguments = services.appOptions};
    // `-TeamEditorClientNum` carries the number of players asked for, not how many have started so
    // far.
    const std::vector<std::string> own{"-MultipleDebug",
                                       "-ScenePath",
                                       scene,
                                       "-SceneName",
                                       scene,
                                       "-Guid",
                                       std::to_string(int64_t{index} + kGuidBase),
                                       "-ProjectName",
                                       services.projectName,
                                       "-TeamEditor",
                                       std::to_string(static_cast<int32_t>(services.teamEditor)),
                                       "-TeamEditorClientNum",
                                       std::to_string(services.playerNum),
                                       "-TeamEditorPlayType",
                                       services.teamEditorPlayType,
                                       "-TeamEditorMapId",
                                       std::to_string(services.teamEditorMapId)};
    // Test play's windows stand in rows of two, smaller than the editor's, so that none hides it or another.
    const int32_t column = (index - 1) % 2, row = (index - 1) / 2;
    // Index 1 stands at 0,40, index 2 at 640,40 and index 3, first of the second row, at 0,436.
    const int32_t x = column * (kTestWindowWidth + kWindowFrame);
    const int32_t y = kWindowTitleBar + row * (kTestWindowHeight + kWindowTitleBar);
    start.arguments.insert(start.arguments.end(), own.begin(), own.end());
    start.environment.emplace_back(kWindowVariable,
                                   fmt::format("{}x{}+{}+{}", kTestWindowWidth, kTestWindowHeight, x, y));
    // Without a token or key the variable is not added at all, instead of being passed on empty.
    if (!services.token.empty()) start.environment.emplace_back(kStudioTokenVariable, services.token);
    if (!services.entryKey.empty()) start.environment.emplace_back(kTestPlayKeyVariable, services.entryKey);
    return start;
}

void OpenStudioEdit(DebugCmdServices& services, int32_t index, const ProcessStarter& start) {
    // Must run before StudioEditStart, which copies `teamEditorMapId` into the arguments.
    if (services.setTeamEditorMapId) services.setTeamEditorMapId();
    const ProcessStart process = StudioEditStart(services, index);
    PROCESS_INFORMATION record;
    if (!start(process, record)) {
        // The token is in the environment, never in these lines.
        LogService::Log("appPath   =  {0}", services.appPath);
        LogService::Log("Arguments   =  {0}", Joined(process.arguments));
        throw std::runtime_error("调用失败");
    }
    LogService::Log("Further instance {0} is process {1}", index, record.dwProcessId);
    // An instance left out of `proList` is not touched by EndStudioEdits or ReapStudioEdits.
    if (services.teamEditor == TeamEditorType::TETestServer && IsTeamTestServerPlaying()) return;
    services.proList.push_back(record);
}

void OpenAllStudioEdit(DebugCmdServices& services, const ProcessStarter& start) {
    if (services.allPlayerNum >= DebugCmdServices::maxPlayer) return;
    // Limited to the places left: with 3 free and `playerNum` 5, three are started. A count of 0
    // or less starts none.
    const int32_t count = std::min(services.playerNum, DebugCmdServices::maxPlayer - services.allPlayerNum);
    for (int32_t k = 1; k <= count; ++k) {
        // The number comes from `allPlayerNum` and not from `k`: with two open already, the next
        // is 3.
        OpenStudioEdit(services, services.allPlayerNum + 1, start);
        ++services.allPlayerNum;
    }
}

void EndStudioEdits(DebugCmdServices& services) {
    // Leaves `allPlayerNum` as it is; ServerClearUp sets that back.
    for (PROCESS_INFORMATION& record : services.proList) TerminateProcess(record, 0);
    services.proList.clear();
}

void ReapStudioEdits(DebugCmdServices& services) {
    // HasEnded is called for its effect only. Its result is ignored and the records stay in the
    // list.
    for (PROCESS_INFORMATION& record : services.proList) HasEnded(record);
}

}  // namespace qv
