/*
 * Joins the backend's services into one gateway. The constructor builds them around one HTTP
 * server, adds callbacks between them and a few routes of its own, and only then listens; with the
 * chat option it also starts a broker and the services that use it. The destructor stops the
 * server first and then undoes those links. `Publish` hands a map to the content and match
 * services, while the configuration methods write the gateway's address and keys as JSON for
 * clients and room servers.
 */
#include "backend/backend.h"

#include <nlohmann/json.hpp>

#include "core/helpers/digest.h"
#include "core/helpers/secrets.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;
constexpr size_t kRoomServerKeyBytes = 16;
constexpr size_t kSeatKeyBytes = 32;
/// Each service's place after the first service port.
constexpr int kChatPort = 0, kVoicePort = 1, kCoEditPort = 2, kSpeechPort = 3;

}  // namespace

std::string NewSeatKey() {
    return RandomSecret(kSeatKeyBytes);
}

std::string NewRoomServerKey() {
    return RandomSecret(kRoomServerKeyBytes);
}

// With a first port of 9000, the co-editing relay at offset 2 gets 9002. A first port of 0 stays 0
// at every offset, since adding to it would ask for port 1, 2 or 3 instead of a free one.
ServiceAddress Backend::AddressOf(const Options& options, int offset) {
    const int port = options.firstServicePort == 0 ? 0 : options.firstServicePort + offset;
    return {options.listenAddress, options.advertisedHost, port};
}

// Members are initialised in the order of their declarations in the header, whatever the order of
// this list, so a service has to be declared there after those that its constructor uses.
Backend::Backend(const Options& options)
    : seatKey(options.seatKey.empty() ? NewSeatKey() : options.seatKey),
      roomServerKey(options.roomServerKey.empty() ? NewRoomServerKey() : options.roomServerKey),
      server(options.certificate, options.key),
      accounts(server, options.accountsFile, options.passwordCost),
      content(server, options.contentFolder),
      rooms(server, accounts, seatKey, roomServerKey, options.roomSilenceLimit),
      match(server, accounts, rooms, roomServerKey),
      presence(server, accounts, match, initKey),
      profiles(server, accounts, options.outfitSignSuffix),
      store(server, content),
      storeLists(server, accounts, store),
      resourceForum(server, accounts, store),
      outfits(server, accounts, store),
      videoAnimation(server, accounts, options.videoKey, options.videoSecret),
      diy(server, options.diySign),
      files(server, accounts, content, options.uploadFolder),
      dataRights(roomServerKey, rooms, accounts, match),
      gameData(server, options.dataFile, dataRights, options.dataLimits),
      shop(server, accounts, dataRights),
      editorTestData(server, accounts, dataRights, gameData, shop),
      savedGames(server, accounts),
      notifications(server, accounts),
      activityGoods(server, dataRights),
      textFilter(server, initKey),
      fonts(server),
      translation(server, options.translationAccount),
      speech({.address = AddressOf(options, kSpeechPort),
              .signedIn = [this](const std::string& account,
                                 const std::string& token) { return accounts.SignIn(account, token).has_value(); },
              .certificate = options.certificate,
              .key = options.key}),
      transfer(server, options.transferInitKey),
      teams(server, accounts, options.accountsFile),
      coEdit({.address = AddressOf(options, kCoEditPort),
              .signedIn = [this](const std::string& account,
                                 const std::string& token) { return accounts.SignIn(account, token).has_value(); },
              .inTeam = [this](const std::string& account, int64_t team) { return teams.Admits(account, team); },
              .certificate = options.certificate,
              .key = options.key}),
      advertisedHost_(AddressOf(options, 0).Host()) {
    // The number is kept for the destructor, which takes this listener off again.
    coEditLogOut_ = accounts.OnLogOut(
        [this](const std::string& account, const std::string& token) { coEdit.Retire(account, token); });
    teams.OnLeave([this](const std::string& account, int64_t team) { coEdit.Expel(account, team); });
    teams.OnRoomAsked([this](int64_t team) { return !coEdit.Members(team).empty(); });
    server.On("server_info/", [this](const Request&) { return Reply::Json(ServerInformation()); });
    // The list names the team servers, and there are none.
    server.On("server/list", [](const Request&) { return Reply::Json("[]"); });
    server.On("point/", [](const Request&) { return Reply::Json(R"({"code": 1})"); });
    if (options.chat) {
        // Returns once the broker takes connections and its admin is online, and throws otherwise,
        // which makes the construction of the whole backend fail.
        chat = std::make_unique<ChatBroker>(AddressOf(options, kChatPort), options.chatLargestMessage,
                                            options.certificate, options.key, options.chatConnections);
        im = std::make_unique<ImService>(*chat, accounts);
        presence.SetImService(im.get());
        match.SetImService(im.get());
        // A seat lets its player read and speak in its room's chat, until it is given up.
        rooms.SetSeatListener([this](uint64_t room, const std::string& account, bool seated) {
            seated ? chat->Seat(std::to_string(room), account) : chat->Unseat(std::to_string(room), account);
        });
        chatSignIn = std::make_unique<ChatSignIn>(server, accounts, *chat);
        voice =
            std::make_unique<VoiceService>(server, accounts, match, AddressOf(options, kVoicePort), advertisedHost_);
    }
    // Comes last, so that no request arrives before the routes, callbacks and chat services are in
    // place.
    server.Listen({options.listenAddress, options.advertisedHost, options.port}, options.connections);
}

Backend::~Backend() {
    // Comes first, because route handlers refer to services that are taken apart below.
    server.Stop();
    // `coEdit` is declared after `accounts` and so destroyed before it; a listener left behind
    // would refer to a relay that is gone.
    accounts.StopListening(coEditLogOut_);
    // The listener dereferences `chat`, so it has to go before the broker does.
    rooms.SetSeatListener(nullptr);
    presence.SetImService(nullptr);
    match.SetImService(nullptr);
    // Undone in the reverse order of their making, so that the broker goes after the services
    // built on it. Without the chat option these pointers are null and the resets do nothing.
    voice.reset();
    chatSignIn.reset();
    im.reset();
    chat.reset();
}

MapEntry Backend::Publish(MapEntry map, ByteView archive) {
    // Replaces any MD5 that the caller gave, so the entry matches the bytes served.
    map.fileMd5 = Md5Hex(archive);
    if (map.fileName.empty()) {
        // Named for its content, so that no client mistakes a cached older version for it.
        map.fileName = "M1" + map.fileMd5;
    }
    // A game id of 0 counts as not given: map 7 then becomes game 7.
    if (map.gameId == 0) {
        map.gameId = map.mapId;
    }
    // Before the match service learns of the map, so that nobody is matched into one whose file is
    // not yet served.
    content.Add(map.fileName, archive);
    match.AddMap(map);
    return map;
}

std::string Backend::ServerInformation() const {
    Json common{
        {"gateServerURL", Url()},
        {"resourceURL", Url()},
        {"cnQvassetURL", Url()},
        {"enQvassetURL", Url()},
        {"oppositeStoreUrl", Url()},
        {"platUrl", Origin()},
        {"transferUrl", Origin()},
        {"pointUrl", Url() + "point/one"},
        {"mutilPointUrl", Url() + "point/many"},
        {"localization", "0"},
        {"openPoint", "false"},
        {"fontUrl", Url() + FontArchive::kRoute},
        {"fontVersion", fonts.Version()},
    };
    // Without chat the entry is left out altogether, not sent empty.
    if (chat) common["imServer"] = chat->Address();
    return Json{{"common", common}, {"panelThirdpartyUrl", Json::object()}}.dump(kIndent);
}

std::string Backend::ClientConfig() const {
    return Json{{"ServerListUrl", Origin()}}.dump(kIndent);
}

// Carries both secrets in plain text. Where the options leave them empty they are new at each
// start, so a configuration written by an earlier run no longer fits.
std::string Backend::RoomServerConfig() const {
    const Json config{
        {"Ip", advertisedHost_},
        {"OpenLog", true},
        {"GatewayUrl", Url()},
        {"RoominfoUrl", Url() + "match/roomInfo"},
        {"ConnectUrl", Url() + "match/connectVerify"},
        {"HeatUrl", Url() + "match/heatbeat"},
        {"EnterRoomUrl", Url() + "match/enterRoom"},
        {"LeaveRoomUrl", Url() + "match/leaveRoom"},
        {"StartCloseRoomUrl", Url() + "match/startCloseRoom"},
        {"CloseRoomUrl", Url() + "match/closeRoom"},
        {"ChangeSceneUrl", Url() + "match/changeScene"},
        {"ChangeSceneToRoomUrl", Url() + "match/changeSceneToRoom"},
        {"PlayingUrl", Url() + "match/playing"},
        {"RoomServerKey", roomServerKey},
        {"SignKey", seatKey},
    };
    return config.dump(kIndent);
}

}  // namespace qv::backend
