#pragma once

#include <cstdint>
#include <functional>

#include "app/tools/studio_debug/processes.h"

namespace qv {

/// The environment variable in which a further instance gets its login token, which a command line would show to
/// every user of the machine.
inline constexpr const char* kStudioTokenVariable = "QUOVALE_STUDIO_TOKEN";
/// The environment variable in which a further instance gets the key of its editor's test play room, so that no other
/// process of the machine can enter that room in its place.
inline constexpr const char* kTestPlayKeyVariable = "QUOVALE_TEST_PLAY_KEY";
/// The environment variable in which a further instance gets its window's size and place, "WIDTHxHEIGHT+X+Y", so that
/// its command line holds the editor's arguments alone.
inline constexpr const char* kWindowVariable = "QUOVALE_WINDOW";

/// Starts a process; `OpenProces` unless a test puts another in.
using ProcessStarter = std::function<bool(const ProcessStart&, PROCESS_INFORMATION&)>;

/// What further instance `index` is started with: the editor's temporary scene, the GUID 100000 + `index`, and the
/// editor's project and team settings, each as an argument of its own. The token, the room's key and the window's size
/// and place travel in the environment.
ProcessStart StudioEditStart(const DebugCmdServices& services, int32_t index);

/// Starts further instance `index` and records it, unless it is the team's test server while the team plays. Throws
/// std::runtime_error "调用失败" when it cannot be started, and records nothing then.
void OpenStudioEdit(DebugCmdServices& services, int32_t index, const ProcessStarter& start = OpenProces);

/// Starts `playerNum` further instances, numbered on from those opened since the last reset. Each one that starts is
/// counted at once, so a failure part of the way leaves the numbers of the running ones taken.
void OpenAllStudioEdit(DebugCmdServices& services, const ProcessStarter& start = OpenProces);

/// Ends every recorded further instance and empties the list.
void EndStudioEdits(DebugCmdServices& services);
/// Reaps the further instances that have ended by themselves, so that none lingers and no id is reused under a record.
void ReapStudioEdits(DebugCmdServices& services);

}  // namespace qv
