#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/signal.h"

namespace qv {

/// The role of a process in the test play of an editing team.
enum class TeamEditorType : int32_t { TEDefault = -1, TEStart = 0, TETestServer = 1, TETestClient = 2 };

/// A started process. On this platform the handle is the process id; 0 once it has been reaped or was never started.
struct PROCESS_INFORMATION {
    int32_t hProcess = 0;
    int32_t hThread = 0;
    int32_t dwProcessId = 0;
    int32_t dwThreadId = 0;
};

/// The settings of the editor's multi-player test play. Outside the editor they keep their initial values.
/// app/tools/studio_debug starts and ends the further instances; the shell reads the options from the command line.
class DebugCmdServices {
public:
    /// The one of the process.
    static DebugCmdServices& sharedInstance();

    /// Whether the room server simulates latency.
    bool IsDebugNet() const { return isDebugNet_; }
    void SetIsDebugNet(bool value);

    Signal<> DebugNetChanging;
    /// The simulated latency in milliseconds; 0 or less for a random one.
    int32_t CommunicationDelay = 0;

    /// This process is a further instance, started by the editor.
    bool isDebug = false;
    /// The temporary scene that a further instance plays, and the project whose caches it uses.
    std::string scenePath, sceneName, projectName;
    /// What a further instance logs in with. Never logged.
    std::string token;
    /// The key of the running test play, without which its room lets nobody in: the editor draws it for each test
    /// play and gives it to its further instances alone. Never logged.
    std::string entryKey;
    /// The player GUID under which this process enters the room.
    std::string gUid = "DebugGuid";
    /// How many further instances to open at once, and how many have been opened.
    int32_t playerNum = 0, allPlayerNum = 0;
    static constexpr int32_t maxPlayer = std::numeric_limits<int32_t>::max();
    /// The further instances that were started, in start order.
    std::vector<PROCESS_INFORMATION> proList;
    /// The program that further instances run, and the options of ours that they share with the editor.
    std::string appPath;
    std::vector<std::string> appOptions;

    TeamEditorType teamEditor = TeamEditorType::TEDefault;
    std::string teamEditorClientNum = "-1", teamEditorPlayType = "-1";
    int64_t teamEditorMapId = -1;
    /// Run before each further instance is started, to bring `teamEditorMapId` up to date.
    std::function<void()> setTeamEditorMapId;

private:
    bool isDebugNet_ = false;
};

}  // namespace qv
