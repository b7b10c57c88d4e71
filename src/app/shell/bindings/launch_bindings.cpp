/*
 * Gives the application's Lua the options the program was started with, the ways to announce, quit
 * or abort, and three debug values. Each property is a function that reads its source on access,
 * so no value is frozen when the table is bound. InstallLocalMap goes further: it digests the
 * local map file and installs it under a name made from that digest.
 */
#include "app/session/map_archive.h"
#include "app/shell/bindings/bindings.h"
#include "app/shell/program/options.h"
#include "core/helpers/digest.h"
#include "core/runtime/debug_cmd_services.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

const ProgramOptions& Options() {
    return ProgramOptions::Current();
}

// The name loses its directory and last extension: maps/arena.v2.zip gives "arena.v2". Without a
// local map the script reads nil.
std::optional<std::string> LocalMapName() {
    return Options().localMap.empty() ? std::nullopt : std::optional(Options().localMap.stem().string());
}

/// Puts the archive where downloaded ones lie, named for its content. Gives that name and the MD5.
std::tuple<std::string, std::string> InstallLocalMap() {
    // The digest comes first because the name is built from it; without one this throws before
    // anything is installed.
    const std::optional<std::string> md5 = Md5HexOfFile(Options().localMap);
    if (!md5) throw std::runtime_error("cannot read " + Options().localMap.string());
    const std::string fileName = "local" + *md5;
    InstallArchive(Options().localMap, fileName);
    return {fileName, *md5};
}

}  // namespace

void BindLaunch(lua::Binder& binder) {
    // MapId and RoomId go out as decimal text, so a script comparing them with a number must
    // convert first: in Lua "7" == 7 is false.
    binder.Table("Launch", lua::Audience::Application)
        .StaticProperty("Account", [] { return Options().account; })
        .StaticProperty("Token", [] { return Options().token; })
        .StaticProperty("MapId", [] { return std::to_string(Options().mapId); })
        .StaticProperty("RoomId", [] { return std::to_string(Options().roomId); })
        .StaticProperty("LocalMapName", &LocalMapName)
        .StaticProperty("Lobby", [] { return Options().lobby; })
        .StaticProperty("DressingRoom", [] { return Options().dressingRoom; })
        .StaticProperty("Record", [] { return Options().record; })
        .Function("InstallLocalMap", &InstallLocalMap)
        .Function("Announce", &Outcome::Announce)
        .Function("Quit", &Outcome::RequestStop)
        .Function("FailToMatch", [](std::string reason) { Outcome::Abort(ExitCode::NoService, std::move(reason)); });
}

void BindStudioDebug(lua::Binder& binder) {
    binder.Table("DebugCmdServices", lua::Audience::Application)
        .StaticProperty("isDebug", [] { return DebugCmdServices::sharedInstance().isDebug; })
        .StaticProperty("gUid", [] { return DebugCmdServices::sharedInstance().gUid; })
        .StaticProperty("sceneName", [] { return DebugCmdServices::sharedInstance().sceneName; });
}

}  // namespace qv
