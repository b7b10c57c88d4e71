#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/signal.h"

namespace qv {

/// The role of a process in the test play of an editing team.
enum class TeamEditorType : int32_t { TEDefault = -1, TEStart = 0, TETestServer = 1, TETestClient = 2 };

/// The settings of the editor's multi-player test play. Outside the editor they keep their initial values.
// TODO(app/studio): start the further instances; the shell reads the options from the command line
class DebugCmdServices {
public:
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
    /// The player GUID under which this process enters the room.
    std::string gUid = "DebugGuid";
    /// How many further instances to open at once, and how many have been opened.
    int32_t playerNum = 0, allPlayerNum = 0;

    TeamEditorType teamEditor = TeamEditorType::TEDefault;
    std::string teamEditorClientNum = "-1", teamEditorPlayType = "-1";
    int64_t teamEditorMapId = -1;

private:
    bool isDebugNet_ = false;
};

}  // namespace qv
