/*
 * Turns the command line and two environment variables into a ProgramOptions, or into an exit code
 * if the program is not to run. Parse has the Add functions bind each option to a field of one
 * local object, lets the parser fill it, and then settles what the parser cannot: leftover words,
 * the window variable, the token and the options that imply others. Errors travel as
 * CLI::ParseError to the one handler in Parse. Parse leaves Current untouched; the caller stores
 * the result there.
 */
#include "app/shell/program/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "app/tools/studio_debug/editor_instances.h"
#include "engine/base/text.h"

namespace qv {
namespace {

// Bounds the window's sides, and also how far its corner may lie from the origin in either
// direction.
constexpr int kLargestScreenSide = 8192;
/// Stands in for an empty argument while the parser reads the words.
constexpr std::string_view kEmptyWord = "\x01";
constexpr double kLongestRun = 1e6;
// Both limits are in MiB, so the largest, 65536, is 64 GiB. That no longer fits 32 bits as a count
// of bytes, so widen the value before shifting it by 20.
constexpr uint32_t kSmallestScriptMemory = 16;
constexpr uint32_t kLargestScriptMemory = 1 << 16;

// The exit codes and variable names are plain text here, so a change to either has to be repeated
// by hand.
constexpr const char* kFooter =
    R"(Other arguments: a room server takes its port first, a launcher's client its launch parameters last.

What map scripts print, and their errors, goes to standard output, and all else to standard error.
Data is kept in the folder that QUOVALE_DATA names, or else in ~/.local/share/quovale. QUOVALE_TOKEN holds the token
of the account's sign-in, and QUOVALE_WINDOW the window's size and place where the options give none: WxH+X+Y.

Exit codes: 0 success, 1 other failure, 2 bad option or configuration, 3 no graphics, 4 no web service or no room,
5 the map did not load, 6 the room was lost, 7 a map script failed.)";

// The options are bound by reference and written only when the parser runs, after this function
// has returned. The object passed in must therefore outlive the parse.
void AddGeneralOptions(CLI::App& app, ProgramOptions& options) {
    // Static because the callback below reads it during the parse. The same map feeds the check,
    // so at() meets no unknown name.
    static const std::map<std::string, ApplicationType> kTypes{{"client", ApplicationType::Client},
                                                               {"server", ApplicationType::Server},
                                                               {"studio", ApplicationType::Studio},
                                                               {"http", ApplicationType::HttpServer}};
    app.add_option_function<std::string>(
           "--type", [&](const std::string& name) { options.type = kTypes.at(name); },
           "What this process is; by default a client")
        ->check(CLI::IsMember(kTypes));
    app.add_option("--config", options.configFolder, "Folder whose configuration files replace the shipped ones")
        ->check(CLI::ExistingDirectory);
    app.add_option("--ca-file", options.httpsAuthorities,
                   "Trust the web services' HTTPS certificates that these authorities (PEM) signed, and no others")
        ->check(CLI::ExistingFile);
    app.add_flag("--log", options.log, "Switch the log on");
    // The empty description keeps the range out of the help text; the limit still applies.
    app.add_option("--seconds", options.seconds, "Quit this long after the map has loaded")
        ->check(CLI::Range(0.0, kLongestRun).description(""));
    app.add_option(
           "--script-memory", options.scriptMemory,
           "MiB that the scripts of one side of a map may use, and as much again that they may make the program "
           "hold in objects, texts and tags; a script that asks for more gets an error")
        ->check(CLI::Range(kSmallestScriptMemory, kLargestScriptMemory))
        ->capture_default_str();
}

// The group orders the help text and does not tie its options to a client: nothing here compares
// them with --type, and --headless serves the editor as well.
void AddClientOptions(CLI::App& app, ProgramOptions& options) {
    CLI::App& client = *app.add_option_group("Client");
    client.add_option("--map-id", options.mapId, "The map to play")->capture_default_str();
    client.add_option("--account", options.account, "Who plays, signed in with the token in QUOVALE_TOKEN")
        ->capture_default_str();
    // A local game has no sign-in and no room, so the lobby, the dressing room and the three room
    // options each exclude this one.
    auto* local = client.add_option("--local", options.localMap, "Play this map archive alone, without a room server")
                      ->check(CLI::ExistingFile);
    auto* lobby = client.add_flag("--lobby", options.lobby, "Sign in and choose the map in the lobby")->excludes(local);
    client.add_flag("--dressing-room", options.dressingRoom, "Sign in and change the outfit, then go on to the lobby")
        ->excludes(local)
        ->excludes(lobby);
    client.add_option("--room-id", options.roomId, "The room to join; by default any of that map")->excludes(local);
    client.add_option("--room-ip", options.roomIp, "Reach the room server at this address")->excludes(local);
    client.add_option("--room-port", options.roomPort, "Reach the room server at this port")->excludes(local);
    client.add_flag("--headless", options.headless, "Open no window and no sound device");
    // Each pointer leads into options.screenSize, so a side that is not given keeps the default
    // that the help shows.
    for (auto [name, side] : {std::pair{"--width", &options.screenSize.x}, {"--height", &options.screenSize.y}}) {
        client.add_option(name, *side, "In pixels")->check(CLI::Range(1, kLargestScreenSide))->capture_default_str();
    }
    client
        .add_option_function<std::vector<int>>(
            "--window-position",
            [&options](const std::vector<int>& corner) {
                // Both elements exist, because expected(2) refuses any other count before this
                // runs. A negative corner is allowed.
                options.windowPosition = Vector2Int{corner[0], corner[1]};
            },
            "Put the window's top left corner here, in pixels: X Y")
        ->expected(2)
        ->check(CLI::Range(-kLargestScreenSide, kLargestScreenSide));
    client.add_option("--screenshot", options.screenshot, "Write the game's last frame to this PNG file");
    client.add_flag("--record", options.record, "Record the game into ScreenRecord in the data folder");
    client.add_option("--language", options.language, "Show the interface and translated maps in this language")
        ->check(CLI::IsMember({"zh_CN", "en_US", "zh_TW"}));
    client
        .add_option("--voice-from", options.voiceFrom, "Say this recording (48 kHz, mono) in voice chat, over and over")
        ->check(CLI::ExistingFile);
    client.add_option("--sound-to", options.soundTo, "With --headless, write what the game plays to this WAV file");
    client.add_option("--frame-delay", options.frameDelay, "Make every frame last this many milliseconds longer")
        ->check(CLI::Range(0, 1000));
    client.add_option("--browser", options.browser,
                      "The command, split at spaces, that opens a web page; the page's address is added to it");
    client.add_option("--host-pipe", options.hostPipe, "Be driven by the host app that listens on this Unix socket");
    // Static for the same reason as the map of process types: the callback runs after this
    // function has returned.
    static const std::map<std::string, bool> kHostKinds{{"android", false}, {"ios", true}};
    client
        .add_option_function<std::string>(
            "--host-kind", [&](const std::string& kind) { options.iosHost = kHostKinds.at(kind); },
            "Which host app's names the program uses: android (the default) or ios")
        ->check(CLI::IsMember(kHostKinds));
}

void AddServerOptions(CLI::App& app, ProgramOptions& options) {
    CLI::App& server = *app.add_option_group("Room server");
    server.add_option("--listen", options.listen, "Listen at this numeric address only, such as 127.0.0.1")
        ->check(CLI::ValidIPV4);
    server.add_option_function<std::string>(
        "--ports",
        [&](const std::string& range) {
            // For 7000-7009 the dash is at 4, which gives 7000 and 7009. Without a dash, substr
            // takes the whole text and the last port equals the first, so 7000 alone is a range of
            // one.
            const size_t dash = range.find('-');
            const auto first = ParseNumber<uint16_t>(range.substr(0, dash));
            const auto last = dash == std::string::npos ? first : ParseNumber<uint16_t>(range.substr(dash + 1));
            // Port 0 is refused, and so is a range that runs backwards, such as 7009-7000. The
            // exception is a ParseError, so Parse reports it like any other bad option.
            if (!first || !last || *first == 0 || *last < *first) throw CLI::ValidationError("--ports", range);
            options.portRange = {*first, *last};
        },
        "Take the first free port of this range, such as 7000-7009, which a host can forward");
}

void AddStudioOptions(CLI::App& app, ProgramOptions& options) {
    // The map is not declared as an option: it stays among the leftover words and reaches the
    // editor through options.arguments.
    CLI::App& studio =
        *app.add_option_group("Editor", "quovale --type studio MAP opens the map: its folder or archive");
    studio.add_option("--play", options.testPlayers, "Start test play with this many players once the map is open")
        ->check(CLI::Range(1, 20));
    studio.add_option("--team", options.coEditTeam,
                      "Edit the map together with this team, as --account, through the relay of config_coedit.json");
}

/// The window's size and place from `kWindowVariable`, for each of them that the command line leaves out.
void AdoptWindowVariable(const CLI::App& app, ProgramOptions& options) {
    const char* text = std::getenv(kWindowVariable);
    if (text == nullptr) return;
    int width = 0, height = 0, x = 0, y = 0;
    int consumed = 0;
    char separator[2] = {};
    // For 1280x720+100+50 this reads six values. The separators are read as characters so that
    // they can be compared with a plus, and a negative place is written 1280x720+-5+10. %n stores
    // the length read and does not count towards the six.
    const int read =
        std::sscanf(text, "%dx%d%c%d%c%d%n", &width, &height, &separator[0], &x, &separator[1], &y, &consumed);
    const auto inRange = [](int side) { return side >= 1 && side <= kLargestScreenSide; };
    // The count is tested first, since consumed is set only when all six values were read. The
    // character there must then end the text, which refuses anything trailing.
    if (read != 6 || text[consumed] != '\0' || separator[0] != '+' || separator[1] != '+' || !inRange(width) ||
        !inRange(height) || std::abs(x) > kLargestScreenSide || std::abs(y) > kLargestScreenSide) {
        throw CLI::ValidationError(kWindowVariable, text);
    }
    // Each part gives way separately: with --width 800 on the command line, the height and the
    // place still come from the variable. A malformed variable is refused even when the options
    // give everything.
    if (app.count("--width") == 0) options.screenSize.x = width;
    if (app.count("--height") == 0) options.screenSize.y = height;
    if (app.count("--window-position") == 0) options.windowPosition = Vector2Int{x, y};
}

}  // namespace

ProgramOptions& ProgramOptions::Current() {
    static ProgramOptions options;
    return options;
}

std::variant<ProgramOptions, ExitCode> ProgramOptions::Parse(const std::vector<std::string>& words) {
    ProgramOptions options;
    CLI::App app("Quovale: the client, the room server and the editor's host.", "quovale");
    app.footer(kFooter);
    // Lets a room server's port, the editor's map and launch parameters through as leftovers
    // instead of errors.
    app.allow_extras();
    AddGeneralOptions(app, options);
    AddClientOptions(app, options);
    AddServerOptions(app, options);
    AddStudioOptions(app, options);
    // The parser takes its words last first and without the program's name, which rend() - 1
    // leaves out. The caller must pass at least that name.
    try {
        // The parser never gets past an empty word, which the editor's options may have as a value: it parses a
        // stand-in, which the arguments get back.
        std::vector<std::string> reversed(words.rbegin(), words.rend() - 1);
        std::ranges::replace(reversed, std::string(), std::string(kEmptyWord));
        app.parse(std::move(reversed));
        options.arguments = app.remaining();
        std::ranges::replace(options.arguments, std::string(kEmptyWord), std::string());
        // The editor's own options have one dash, so two mean a mistyped one of ours.
        for (const std::string& word : options.arguments) {
            // This looks at leftovers only, so a mistyped --heigth stops the program while a word
            // with one dash passes on to the editor.
            if (word.starts_with("--")) throw CLI::ExtrasError({word});
        }
        // Must follow the parse, whose counts it asks for, and stay inside the try so that a bad
        // variable is reported the same way.
        AdoptWindowVariable(app, options);
    } catch (const CLI::ParseError& error) {
        // A request for help arrives here as an exception too. exit() prints the text that belongs
        // to it and gives 0 for help, so that counts as success.
        return app.exit(error) == 0 ? ExitCode::Success : ExitCode::BadSettings;
    }
    // The dressing room leads on to the lobby. This is set after the parse, where the two options
    // exclude each other.
    options.lobby = options.lobby || options.dressingRoom;
    if (const char* token = std::getenv("QUOVALE_TOKEN")) options.token = token;
    // The name goes back in front after the check for dashes: quovale 7000 --log leaves quovale
    // and 7000.
    options.arguments.insert(options.arguments.begin(), words.front());
    return options;
}

}  // namespace qv
