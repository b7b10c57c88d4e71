#include <malloc.h>
#include <CLI/CLI.hpp>

#include <cctype>
#include <csignal>
#include <nlohmann/json.hpp>

#include "backend/backend.h"
#include "engine/base/console.h"
#include "engine/io/files.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

struct Arguments {
    backend::Options options;
    std::vector<fs::path> maps;
    uint64_t firstMapId = 1;
    bool openRoom = false;
    fs::path configFolder;
    fs::path storeFile;
    fs::path diySettings;
    fs::path videoSettings;
    fs::path translationSettings;
    fs::path seatKeyFile;
    fs::path roomServerKeyFile;
};

/// A key from `file`, without the line's end that an editor leaves; one that `make` makes now and kept there, readable
/// by its owner alone, if it has none.
std::string ReadKey(const fs::path& file, std::string (*make)()) {
    if (std::optional<std::string> key = ReadTextFile(file)) {
        while (!key->empty() && std::isspace(static_cast<unsigned char>(key->back()))) key->pop_back();
        if (!key->empty()) return *key;
    }
    std::string key = make();
    if (!WriteFileAtomically(file, key, FileAccess::OwnerOnly))
        throw std::runtime_error("cannot write " + file.string());
    return key;
}

/// The signature that the item service expects: the one of the clients' "config_diyShop.json" at `file`.
std::string ReadDiySign(const fs::path& file) {
    const std::optional<Bytes> text = ReadFile(file);
    const auto settings = text ? nlohmann::json::parse(AsText(*text), nullptr, false) : nlohmann::json();
    if (!settings.is_object() || !settings.contains("DiySign") || !settings["DiySign"].is_string()) {
        throw std::runtime_error("cannot read DiySign from " + file.string());
    }
    return settings["DiySign"].get<std::string>();
}

/// The account that the video-to-animation service expects: the one of the clients' "config_KConfig.json" at `file`.
void ReadVideoAccount(const fs::path& file, backend::Options& options) {
    const std::optional<Bytes> text = ReadFile(file);
    const auto settings = text ? nlohmann::json::parse(AsText(*text), nullptr, false) : nlohmann::json();
    for (const char* key : {"GAME_KEY", "GAME_SECRET"}) {
        if (!settings.is_object() || !settings.contains(key) || !settings[key].is_string()) {
            throw std::runtime_error(std::string("cannot read ") + key + " from " + file.string());
        }
    }
    options.videoKey = settings["GAME_KEY"].get<std::string>();
    options.videoSecret = settings["GAME_SECRET"].get<std::string>();
}

/// The account that the machine-translation service expects: the one of the clients' "config_translate.json" at
/// `file`.
void ReadTranslationAccount(const fs::path& file, backend::Options& options) {
    const std::optional<Bytes> text = ReadFile(file);
    const auto settings = text ? nlohmann::json::parse(AsText(*text), nullptr, false) : nlohmann::json();
    for (const char* key : {"AppId", "SecretKey", "Salt"}) {
        if (!settings.is_object() || !settings.contains(key) || !settings[key].is_string()) {
            throw std::runtime_error(std::string("cannot read ") + key + " from " + file.string());
        }
    }
    options.translationAccount = {.appId = settings["AppId"].get<std::string>(),
                                  .secretKey = settings["SecretKey"].get<std::string>(),
                                  .salt = settings["Salt"].get<std::string>()};
}

/// The resources of a store list: a JSON array of records with `resGuid`, `resourceName`, `thumbName`, `resTags`
/// and `FileName`.
void ListResources(backend::Backend& backend, const fs::path& file) {
    const std::optional<Bytes> text = ReadFile(file);
    const auto records = text ? nlohmann::json::parse(AsText(*text), nullptr, false) : nlohmann::json();
    if (!records.is_array()) throw std::runtime_error("cannot read the store list " + file.string());
    for (const auto& record : records) {
        backend.store.Add({.resGuid = record.value("resGuid", int64_t{0}),
                           .resourceName = record.value("resourceName", ""),
                           .thumbName = record.value("thumbName", ""),
                           .resTags = record.value("resTags", 0),
                           .FileName = record.value("FileName", "")});
    }
}

void PublishMaps(backend::Backend& backend, const Arguments& arguments) {
    uint64_t mapId = arguments.firstMapId;
    for (const fs::path& file : arguments.maps) {
        const std::optional<Bytes> archive = ReadFile(file);
        if (!archive) {
            throw std::runtime_error("cannot read " + file.string());
        }
        const auto map = backend.Publish({.mapId = mapId++, .name = file.stem().string()}, *archive);
        if (arguments.openRoom && &file == &arguments.maps.front()) {
            backend.rooms.Open(map);
        }
    }
}

void WriteConfigs(const backend::Backend& backend, const fs::path& folder) {
    const std::pair<const char*, std::string> files[] = {
        {"config.json", backend.ClientConfig()},         {"config_en.json", backend.ClientConfig()},
        {"server_cfg.json", backend.RoomServerConfig()}, {"config_translate.json", backend.TranslationConfig()},
        {"config_speech.json", backend.SpeechConfig()},  {"config_transfer.json", backend::Backend::TransferConfig()},
        {"config_coedit.json", backend.CoEditConfig()},  {"config_KConfig.json", backend.VideoAnimationConfig()}};
    for (const auto& [name, text] : files) {
        // The room servers' settings hold the key that signs seats.
        if (!WriteFileAtomically(folder / name, text, FileAccess::OwnerOnly)) {
            throw std::runtime_error("cannot write " + (folder / name).string());
        }
    }
}

void ServeUntilStopped(const Arguments& arguments) {
    // Blocked before any thread starts, so that only `sigwait` sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    backend::Options options = arguments.options;
    if (!arguments.diySettings.empty()) options.diySign = ReadDiySign(arguments.diySettings);
    if (!arguments.videoSettings.empty()) ReadVideoAccount(arguments.videoSettings, options);
    if (!arguments.translationSettings.empty()) ReadTranslationAccount(arguments.translationSettings, options);
    if (!arguments.seatKeyFile.empty()) options.seatKey = ReadKey(arguments.seatKeyFile, &backend::NewSeatKey);
    if (!arguments.roomServerKeyFile.empty()) {
        options.roomServerKey = ReadKey(arguments.roomServerKeyFile, &backend::NewRoomServerKey);
    }
    backend::Backend backend(options);
    if (!backend.server.IsSecure()) {
        console::Warning(
            "quovale_backend: without --certificate and --key it serves plain HTTP, in which passwords and "
            "tokens travel in the clear");
    }
    PublishMaps(backend, arguments);
    if (!arguments.storeFile.empty()) ListResources(backend, arguments.storeFile);
    if (!arguments.configFolder.empty()) {
        WriteConfigs(backend, arguments.configFolder);
        // The clients sign with the same setting that the item service checks.
        if (!arguments.diySettings.empty()) {
            fs::copy_file(arguments.diySettings, arguments.configFolder / "config_diyShop.json",
                          fs::copy_options::overwrite_existing);
        }
    }
    // Whoever started us waits for this line.
    console::Info("{}", backend.Url());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
}

/// Allocations from this size on are mapped apart from the heap.
constexpr int kLargeAllocation = 1 << 20;

}  // namespace

int main(int argc, char** argv) {
    // Bodies of up to the gateway's cap come and go on every worker thread; kept apart from the heap, each one's memory
    // goes back to the system when its request is done, rather than stay with the thread that served it.
    mallopt(M_MMAP_THRESHOLD, kLargeAllocation);
    Arguments arguments;
    CLI::App app(
        "Stands in for Quovale's web services, on loopback unless told otherwise. Prints its address once it "
        "is ready.");
    app.add_option("--port", arguments.options.port, "Port to listen on; by default a free one")
        ->check(CLI::Range(0, UINT16_MAX));
    app.add_option("--listen", arguments.options.listenAddress,
                   "Numeric address at which the gateway and every service listen; 0.0.0.0 takes every address")
        ->check(CLI::ValidIPV4)
        ->capture_default_str();
    app.add_option("--advertise", arguments.options.advertisedHost,
                   "Name or address under which players on other machines reach this one; by default --listen's");
    app.add_option("--service-ports", arguments.options.firstServicePort,
                   "First of four ports, for the chat broker, voice, co-editing and speech; by default free ones")
        ->check(CLI::Range(1, UINT16_MAX - 3));
    app.add_option_function<double>(
           "--room-silence",
           [&](double seconds) {
               arguments.options.roomSilenceLimit = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
           },
           "Seconds after which a room whose server has not beaten takes nobody (default 10)")
        ->check(CLI::Range(1.0, 3600.0));
    auto* certificate =
        app.add_option("--certificate", arguments.options.certificate, "PEM certificate under which to serve HTTPS")
            ->check(CLI::ExistingFile);
    app.add_option("--key", arguments.options.key, "PEM private key of --certificate")
        ->check(CLI::ExistingFile)
        ->needs(certificate);
    certificate->needs("--key");
    app.add_option("--content", arguments.options.contentFolder, "Folder of files for the content server")
        ->check(CLI::ExistingDirectory);
    app.add_option("--data", arguments.options.dataFile, "File in which the data store is kept");
    app.add_option(
        "--accounts", arguments.options.accountsFile,
        "SQLite file in which accounts, friends and co-editing teams are kept; by default they live in memory");
    app.add_option("--seat-key-file", arguments.seatKeyFile,
                   "File of the key that signs seats for the room servers; one is made there if it has none");
    app.add_option("--uploads", arguments.options.uploadFolder, "Folder in which creators' uploads are kept");
    app.add_option("--store", arguments.storeFile, "JSON list of the store's resources, whose files --content has")
        ->check(CLI::ExistingFile);
    app.add_option("--map", arguments.maps, "Map archives to publish, as maps 1, 2 and so on");
    app.add_option("--first-map-id", arguments.firstMapId, "Number the maps from this in place of 1");
    app.add_flag("--open-room", arguments.openRoom,
                 "Give the first map to the first room server, before any player asks");
    app.add_flag("--chat", arguments.options.chat, "Start a chat broker and the IM service beside it");
    app.add_option("--chat-largest-message", arguments.options.chatLargestMessage,
                   "Bytes of the largest chat message that the broker passes on")
        ->capture_default_str();
    // On the command line the key shows in the list of processes to every user of the host; the file shows it to
    // its owner alone.
    auto* roomServerKey = app.add_option(
        "--room-server-key", arguments.options.roomServerKey,
        "What room servers show for what only they may ask; by default a new random one at each start. Prefer "
        "--room-server-key-file, since others on the host can read a command line");
    app.add_option("--room-server-key-file", arguments.roomServerKeyFile,
                   "File of what room servers show for what only they may ask; one is made there if it has none")
        ->excludes(roomServerKey);
    app.add_option("--transfer-init-key", arguments.options.transferInitKey,
                   "The key that the map transfer's account service gives editors and checks their logins with")
        ->capture_default_str();
    app.add_option("--diy-settings", arguments.diySettings,
                   "The clients' item-upload settings, whose signature the item service expects; without, it refuses")
        ->check(CLI::ExistingFile);
    app.add_option("--video-settings", arguments.videoSettings,
                   "The clients' video-to-animation settings, whose key and secret the service expects; without, it "
                   "refuses")
        ->check(CLI::ExistingFile);
    app.add_option("--translation-settings", arguments.translationSettings,
                   "The clients' machine-translation settings, whose account the service expects; without, a built-in "
                   "stand-in account")
        ->check(CLI::ExistingFile);
    app.add_option("--write-config", arguments.configFolder, "Folder to write client and room-server settings to");
    CLI11_PARSE(app, argc, argv);

    try {
        ServeUntilStopped(arguments);
        return 0;
    } catch (const std::exception& error) {
        console::Error("quovale_backend: {}", error.what());
        return 1;
    }
}
