#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/shell/program/outcome.h"
#include "core/runtime/app_service.h"
#include "engine/math/vector2.h"
#include "scripting/host/states/lua_const.h"

namespace qv {

/// The command line. `quovale --help` explains each member.
struct ProgramOptions {
    /// Those of the running program.
    static ProgramOptions& Current();

    /// `words` begins with the program's path. After --help, or a mistake that has been reported, the code to exit
    /// with.
    static std::variant<ProgramOptions, ExitCode> Parse(const std::vector<std::string>& words);

    ApplicationType type = ApplicationType::Client;
    std::filesystem::path configFolder;
    /// The certificate authorities (PEM) that the web services' HTTPS certificates must be signed by, in place of the
    /// system's.
    std::filesystem::path httpsAuthorities;
    bool log = false;
    std::optional<double> seconds;
    /// In MiB, for each map script state.
    uint32_t scriptMemory = LuaConst::mapMemoryLimit >> 20;

    uint64_t mapId = 1;
    uint64_t roomId = 0;
    std::string account = "player";
    /// The token of the account's sign-in, from the environment's QUOVALE_TOKEN: a command line is seen by all.
    std::string token;
    std::filesystem::path localMap;
    /// Start at the login and choose the map in the lobby, which a game leaves back to.
    bool lobby = false;
    /// Open the dressing room once signed in; it implies the lobby.
    bool dressingRoom = false;
    std::string roomIp;
    uint16_t roomPort = 0;

    bool headless = false;
    Vector2Int screenSize{1280, 720};
    /// Where the window's top left corner goes, in screen pixels; centred when absent.
    std::optional<Vector2Int> windowPosition;
    std::filesystem::path screenshot;
    /// The application's Lua records the window from the moment the game shows until the program ends.
    bool record = false;
    /// The player's language as a table code ("zh_CN", "en_US" or "zh_TW"); the edition's when empty.
    std::string language;
    /// A recording (48 kHz, mono) that the player says over and over in a voice channel, in place of the microphone.
    std::filesystem::path voiceFrom;
    /// Without a window: where what the game plays is written, as a WAV file, when the program ends.
    std::filesystem::path soundTo;
    /// Milliseconds that every frame is made to last longer, to try a client as slow as a loaded machine makes it.
    uint32_t frameDelay = 0;

    /// The Unix-domain socket of the host app that drives this client; none when empty.
    std::filesystem::path hostPipe;
    /// The host app answers to an iOS host's function names.
    bool iosHost = false;
    /// The program and its first arguments that open a web page in the desktop's browser; the page's address follows
    /// them as one more argument.
    std::string browser = "xdg-open";

    /// Where a room server listens; every local address when empty.
    std::string listen;
    /// A room server takes the first free port of these, first and last, so that a host can forward them; unless a
    /// port is given as the first argument.
    std::optional<std::pair<uint16_t, uint16_t>> portRange;

    /// The editor starts test play with this many further instances as soon as its map is open.
    std::optional<int32_t> testPlayers;
    /// The editor edits its map together with this team, through the relay that "config_coedit.json" names.
    std::optional<int64_t> coEditTeam;

    /// What is left once the options above are taken out, the program's path first. It may hold credentials.
    std::vector<std::string> arguments{"quovale"};
};

}  // namespace qv
