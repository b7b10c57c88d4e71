#include "backend/backend.h"

#include <algorithm>

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sodium.h>
#include <nlohmann/json.hpp>

#include "core/helpers/digest.h"
#include "engine/base/console.h"
#include "net/mqtt/chat_topics.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;
constexpr int kKeyBytes = 16;
/// Each service's place after the first service port.
constexpr int kChatPort = 0, kVoicePort = 1, kCoEditPort = 2, kSpeechPort = 3;

/// Compares a secret in a time that does not tell how much of it was right.
bool IsSameText(const std::string& given, const std::string& secret) {
    return !secret.empty() && given.size() == secret.size() &&
           CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
}

bool IsIn(const std::vector<std::string>& list, const std::string& item) {
    return std::ranges::find(list, item) != list.end();
}

std::string RandomKey() {
    unsigned char bytes[kKeyBytes];
    if (RAND_bytes(bytes, kKeyBytes) != 1) throw std::runtime_error("no random bytes");
    std::string key;
    for (const unsigned char byte : bytes) key += fmt::format("{:02x}", byte);
    return key;
}
constexpr size_t kSeatKeyBytes = 32;

}  // namespace

std::string NewSeatKey() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    std::array<uint8_t, kSeatKeyBytes> key{};
    randombytes_buf(key.data(), key.size());
    return ToHex(key);
}

ServiceAddress Backend::AddressOf(const Options& options, int offset) {
    const int port = options.firstServicePort == 0 ? 0 : options.firstServicePort + offset;
    return {options.listenAddress, options.advertisedHost, port};
}

Backend::Backend(const Options& options)
    : seatKey(options.seatKey.empty() ? NewSeatKey() : options.seatKey),
      roomServerKey(options.roomServerKey.empty() ? RandomKey() : options.roomServerKey),
      server(options.certificate, options.key),
      accounts(server, options.accountsFile, options.passwordCost),
      content(server, options.contentFolder),
      rooms(server, accounts, seatKey, options.roomSilenceLimit),
      match(server, accounts, rooms),
      presence(server, accounts, match, initKey),
      profiles(server, accounts, options.outfitSignSuffix),
      store(server, content),
      outfits(server, accounts, store),
      videoAnimation(server, options.videoKey, options.videoSecret),
      diy(server, options.diySign),
      files(server, accounts, content, options.uploadFolder),
      gameData(server, options.dataFile),
      shop(server, accounts),
      activityGoods(server),
      textFilter(server, initKey),
      fonts(server),
      translation(server),
      speech({.address = AddressOf(options, kSpeechPort),
              .signedIn = [this](const std::string& account,
                                 const std::string& token) { return accounts.SignIn(account, token).has_value(); },
              .certificate = options.certificate,
              .key = options.key}),
      transfer(server),
      coEdit({.address = AddressOf(options, kCoEditPort),
              .signedIn = [this](const std::string& account,
                                 const std::string& token) { return accounts.SignIn(account, token).has_value(); },
              .certificate = options.certificate,
              .key = options.key}),
      advertisedHost_(AddressOf(options, 0).Host()) {
    server.On("server_info/", [this](const Request&) { return Reply::Json(ServerInformation()); });
    // The list names the team servers, and there are none.
    server.On("server/list", [](const Request&) { return Reply::Json("[]"); });
    server.On("point/", [](const Request&) { return Reply::Json(R"({"code": 1})"); });
    server.OnRecord<proto::C2D_ClearGameData>("data/clear", [this](const auto& asked) {
        if (!accounts.SignIn(asked.account, asked.token)) {
            return proto::D2C_ClearGameData{proto::FileErrorCode::AuthError, asked.EventParam};
        }
        gameData.ClearTestData(asked.mapGuid);
        shop.ClearTestPurchases(asked.account);
        return proto::D2C_ClearGameData{.EventParam = asked.EventParam};
    });
    server.OnRecord<proto::C2M_ReqSaveGameData>("main/saveGameData", [this](const auto& asked) {
        using enum proto::RESP;
        proto::M2C_RespSaveGameDatea answer{.Result = static_cast<uint32_t>(EC_REQ_SAVEGAMEDATA_FAILED),
                                            .MapId = asked.MapId};
        if (accounts.SignIn(asked.Account, asked.Token) && asked.MapId != 0) {
            savedGames[{asked.Account, asked.MapId}] = asked;
            answer.Result = static_cast<uint32_t>(EC_REQ_SAVEGAMEDATA_OK);
        }
        return answer;
    });
    server.On("match/playing", [this](const Request& request) { return Playing(request); });
    if (options.chat) {
        chat = std::make_unique<ChatBroker>(AddressOf(options, kChatPort), options.chatLargestMessage,
                                            options.certificate, options.key);
        im = std::make_unique<ImService>(*chat, accounts);
        presence.SetImService(im.get());
        // A seat lets its player read and speak in its room's chat, until it is given up.
        rooms.SetSeatListener([this](uint64_t room, const std::string& account, bool seated) {
            seated ? chat->Seat(std::to_string(room), account) : chat->Unseat(std::to_string(room), account);
        });
        server.OnUnlocked("im/login", [this](const Request& request) { return ChatLogin(request); });
        voice = std::make_unique<VoiceRelay>(AddressOf(options, kVoicePort));
        server.On("im/voice", [this](const Request& request) { return VoiceToken(request); });
    }
    server.Listen({options.listenAddress, options.advertisedHost, options.port}, options.workers);
}

Backend::~Backend() {
    server.Stop();
    rooms.SetSeatListener(nullptr);
    presence.SetImService(nullptr);
    voice.reset();
    im.reset();
    chat.reset();
}

Reply Backend::ChatLogin(const Request& request) {
    const std::string account = request.Param("account");
    std::string clientId;
    {
        const auto lock = server.Lock();
        if (!accounts.SignIn(account, request.Param("token"))) return {.status = Reply::kBadRequest};
        // The IM id is the account, so an account that could not be a topic level gets no chat.
        if (!ChatTopics::IsChatId(account)) return {.status = Reply::kBadRequest};
        clientId = fmt::format("{}-{}", account, ++chatLogins_);
    }
    // Without the lock, which the rest of the backend needs while the broker takes its time or is down.
    std::string password;
    try {
        password = chat->AddUser(account);
    } catch (const std::runtime_error& error) {
        // The sign-in goes on without chat, which the client tries again at its next login.
        console::Warning("Backend: {} signs in without chat: {}", account, error.what());
        return Reply::Json("{}");
    }
    return Reply::Json(Json{{"IMUserId", account}, {"IMClientId", clientId}, {"IMToken", password}}.dump());
}

Reply Backend::Playing(const Request& request) {
    // Room servers alone may ask, and only on behalf of a player, about that player or a friend of theirs.
    if (!IsSameText(request.Param("key"), roomServerKey)) return {.status = Reply::kForbidden};
    const std::string account = request.Param("account");
    const std::string asker = request.Param("asker");
    const bool mayKnow = !asker.empty() && (asker == account || (im && IsIn(im->FriendsOf(asker), account)));
    if (!mayKnow) return Reply::Of(proto::Match2C_RespUserPlay{.Result = proto::Code(proto::RESP::EC_FAILED)});
    return Reply::Of(match.FindPlayer(account));
}

Reply Backend::VoiceToken(const Request& request) {
    const std::string account = request.Param("account");
    if (!accounts.SignIn(account, request.Param("token"))) return {.status = Reply::kBadRequest};
    const std::string channel = request.Param("channel");
    // A room's channels are named by its id followed by the channel's number: only its players may join them.
    const auto isOfRoom = [&](uint64_t room) {
        const std::string id = std::to_string(room);
        return channel.starts_with(id) && std::all_of(channel.begin() + long(id.size()), channel.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!std::ranges::any_of(match.SeatedRooms(account), isOfRoom)) return {.status = Reply::kForbidden};
    const Json ticket{{"relay", fmt::format("{}:{}", advertisedHost_, voice->Port())},
                      {"voiceToken", voice->Issue(account, channel)}};
    return Reply::Json(ticket.dump());
}

MapEntry Backend::Publish(MapEntry map, ByteView archive) {
    map.fileMd5 = Md5Hex(archive);
    if (map.fileName.empty()) {
        // Named for its content, so that no client mistakes a cached older version for it.
        map.fileName = "M1" + map.fileMd5;
    }
    if (map.gameId == 0) {
        map.gameId = map.mapId;
    }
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
    if (chat) common["imServer"] = chat->Address();
    return Json{{"common", common}, {"panelThirdpartyUrl", Json::object()}}.dump(kIndent);
}

std::string Backend::ClientConfig() const {
    return Json{{"ServerListUrl", Origin()}}.dump(kIndent);
}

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
