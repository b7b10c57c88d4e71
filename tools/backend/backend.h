#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "backend/accounts.h"
#include "backend/activity_goods_service.h"
#include "backend/chat_broker.h"
#include "backend/chat_sign_in.h"
#include "backend/co_edit_relay.h"
#include "backend/content_server.h"
#include "backend/data_store_rights.h"
#include "backend/diy_service.h"
#include "backend/editor_test_data.h"
#include "backend/file_service.h"
#include "backend/font_archive.h"
#include "backend/game_data_service.h"
#include "backend/game_shop.h"
#include "backend/im_service.h"
#include "backend/machine_translation.h"
#include "backend/map_transfer.h"
#include "backend/match_server.h"
#include "backend/notifications.h"
#include "backend/outfit_service.h"
#include "backend/presence_service.h"
#include "backend/resource_forum.h"
#include "backend/room_manager.h"
#include "backend/saved_games.h"
#include "backend/server.h"
#include "backend/speech_service.h"
#include "backend/store_catalogue.h"
#include "backend/store_lists.h"
#include "backend/team_service.h"
#include "backend/text_filter.h"
#include "backend/user_profiles.h"
#include "backend/video_animation_service.h"
#include "backend/voice_service.h"

namespace qv::backend {

struct Options {
    /// The gateway's port; 0 takes a free one.
    int port = 0;
    /// The numeric address at which the gateway and every service beside it listen; "0.0.0.0" takes every address.
    std::string listenAddress = ServiceAddress::kLoopback;
    /// The name or address under which players on other machines reach this one, which every setting handed out
    /// names; empty names the listening address.
    std::string advertisedHost;
    /// The chat broker, the voice relay, the co-editing relay and the speech service take the four ports from this
    /// one, in that order, so that a host can forward them; 0 gives each a free port.
    int firstServicePort = 0;
    /// Files for the content server; may be empty.
    std::filesystem::path contentFolder;
    /// Where the data store is kept; empty keeps it in memory.
    std::filesystem::path dataFile;
    GameDataLimits dataLimits;
    /// The SQLite file of the accounts, their friends and the co-editing teams; empty keeps them in memory.
    std::filesystem::path accountsFile;
    /// What hashing a password costs.
    PasswordCost passwordCost = PasswordCost::Interactive();
    /// The key that signs seats, which the room servers get in their "server_cfg.json". Empty makes a new one.
    std::string seatKey;
    /// Where creators' uploads and their records are kept; empty keeps them in memory.
    std::filesystem::path uploadFolder;
    /// What the file service expects after the account in a signed look-up of a name or head portrait; the clients
    /// read theirs from "config_userProfile.json".
    std::string outfitSignSuffix = "quovale.outfits.1";
    /// The signature that the item service expects of uploads; the clients read theirs from "config_diyShop.json".
    /// Empty refuses every upload.
    std::string diySign;
    /// The account that the machine-translation service expects; the clients get it in their "config_translate.json".
    TranslationAccount translationAccount;
    /// The account that the video-to-animation service expects of conversions; the clients read theirs from
    /// "config_KConfig.json". An empty key refuses every conversion.
    std::string videoKey, videoSecret;
    /// The key that the map transfer's account service hands to editors at "acc/v1/init" and checks their logins'
    /// signatures with.
    std::string transferInitKey{MapTransfer::kDefaultInitKey};
    /// The PEM files of the certificate and its key under which the gateway serves HTTPS; without both, plain HTTP, in
    /// which passwords and tokens travel in the clear.
    std::filesystem::path certificate, key;
    /// A room whose server has been silent this long takes no more players and is not listed as played.
    std::chrono::milliseconds roomSilenceLimit = RoomManager::kDefaultSilenceLimit;
    /// Starts a chat broker and the IM service, and hands out their credentials at "im/login".
    bool chat = false;
    /// Bytes of the largest chat message that the broker passes on (see `ChatBroker`).
    size_t chatLargestMessage = ChatBroker::kDefaultLargestMessage;
    /// What room servers show to ask where a player plays ("RoomServerKey" in their "server_cfg.json"); empty makes a
    /// random one at each start.
    std::string roomServerKey;
    /// What one address and all slow clients may hold of the HTTP server. One address has room for the connections
    /// that two clients open at once (`kMostConnections` in engine/io/http_client.cpp), since the players behind one
    /// router, and the host's own client, editor and room servers, share theirs.
    ConnectionLimits connections{.perAddress = 64};
    /// What one address and all connections that have not signed in may hold of the chat broker (`BrokerGate`).
    ConnectionLimits chatConnections = BrokerGate::kLimits;
};

/// A random key to sign seats with.
std::string NewSeatKey();
/// A random key for room servers to show ("RoomServerKey").
std::string NewRoomServerKey();

/// Stands in for every web service, at the address that its options give, from construction to destruction. Each
/// service owns its routes and what they keep; this is the gateway, which starts them, hands out the settings that
/// name them and serves the list of services. docs/backend-routes.md says who may call each route.
class Backend {
public:
    explicit Backend(const Options& options = {});
    ~Backend();

    /// The address of the gateway and of every other service. It ends in "/".
    const std::string& Url() const { return server.Url(); }

    /// Serves `archive` and lets players match into it. Fills in the MD5 and, where they are not given, the file name
    /// and the game id; returns the completed entry.
    MapEntry Publish(MapEntry map, ByteView archive);

    /// The "config.json" of a client that is to use this backend.
    std::string ClientConfig() const;
    /// The "config_translate.json" of an editor that translates maps here.
    std::string TranslationConfig() const { return translation.ClientSettings(Url()); }
    /// The "config_speech.json" of a client that speaks texts through this backend.
    std::string SpeechConfig() const { return speech.ClientSettings(); }
    /// The "config_transfer.json" of an editor that transfers maps through this backend.
    static std::string TransferConfig() { return MapTransfer::ClientSettings(); }
    /// The "config_KConfig.json" of a client that turns videos into dances here.
    std::string VideoAnimationConfig() const { return videoAnimation.ClientSettings(); }
    /// The "config_coedit.json" of an editor that edits maps together with others through this backend.
    std::string CoEditConfig() const { return coEdit.ClientSettings(); }
    /// The "server_cfg.json" of a room server that is to use this backend.
    std::string RoomServerConfig() const;

    /// The key that signs seats; made at start-up unless the options give one.
    const std::string seatKey;
    /// The key that clients sign their forms with (`AppConst().initKey`); a client without a launcher has none.
    std::string initKey;
    /// What room servers show for what only they may ask.
    std::string roomServerKey;
    Server server;
    Accounts accounts;
    ContentServer content;
    RoomManager rooms;
    MatchServer match;
    PresenceService presence;
    UserProfiles profiles;
    StoreCatalogue store;
    StoreLists storeLists;
    ResourceForum resourceForum;
    OutfitService outfits;
    VideoAnimationService videoAnimation;
    DiyService diy;
    FileService files;
    DataStoreRights dataRights;
    GameDataService gameData;
    GameShop shop;
    EditorTestData editorTestData;
    SavedGames savedGames;
    Notifications notifications;
    ActivityGoodsService activityGoods;
    /// With `Options::chat` only; the services after the broker, which they need.
    std::unique_ptr<ChatBroker> chat;
    std::unique_ptr<ImService> im;
    std::unique_ptr<ChatSignIn> chatSignIn;
    /// With `Options::chat` only: the voice channels of the rooms.
    std::unique_ptr<VoiceService> voice;
    TextFilter textFilter;
    FontArchive fonts;
    MachineTranslation translation;
    SpeechService speech;
    MapTransfer transfer;
    /// The co-editing teams, whose members alone the relay lets join them.
    TeamService teams;
    CoEditRelay coEdit;

    /// Where the service at `offset` from the first service port listens.
    static ServiceAddress AddressOf(const Options& options, int offset);

private:
    std::string ServerInformation() const;

    /// The host that room servers and every service name in what they hand out.
    std::string advertisedHost_;
    int coEditLogOut_ = 0;
    /// The address without its closing "/", for the settings to which a path is added with one.
    std::string Origin() const { return Url().substr(0, Url().size() - 1); }
};

}  // namespace qv::backend
