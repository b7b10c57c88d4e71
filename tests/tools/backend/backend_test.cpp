/*
 * These tests start a real backend in the process and drive it over HTTP, playing both the game
 * client, with JSON and query strings, and the room servers, with packed protocol records. A room
 * server reports its address, a match seats a player in a room there, and reports of entering,
 * beating and leaving move that room along. The fixture gives a test its own backend and one
 * published map with two places, so a third player finds the room full. Results are read from the
 * answers and, where no route tells them, from the backend's members.
 */
#include "backend/backend.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "core/helpers/digest.h"
#include "engine/io/files.h"
#include "engine/io/http_client.h"
#include "net/protocol/records/activity.h"
#include "net/protocol/records/game_goods.h"
#include "net/protocol/records/outfit_service.h"
#include "net/room/seat_sign.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "tools/backend/fetch.h"

namespace qv::backend {
namespace {

using namespace proto;
using Json = nlohmann::json;

// The answer type comes first so that a caller can name it alone, while the request type is
// deduced. A status that is not a success fails the test without ending it, and the body is
// decoded all the same. Requests that are expected to be refused by status therefore go through
// Fetch instead.
template <class Answer = M2P_Resp_Common, class Asked>
Answer Ask(const std::string& url, const Asked& request) {
    const HttpResponse response = Fetch(HttpRequest::Post(url, ProtoTool::GetPacket(request)));
    EXPECT_TRUE(response.IsOk()) << url << ": " << response.error;
    return ProtoTool::GetStruct<Answer>(response.body);
}

/// The query of the room server of a room of the game, which the call opens in `run`.
std::string AsRoomServerOfGame(Backend& run, uint64_t gameId) {
    // The map id is derived from the game, 1001 for game 1 and 1002 for game 2, so that games
    // never share a map. No room server has to report for the room: the key together with the
    // room's id is enough to act for the game.
    const MapEntry map = run.Publish({.mapId = 1000 + gameId, .gameId = gameId}, AsBytes("map"));
    return fmt::format("?key={}&room={}", run.roomServerKey, run.rooms.Open(map));
}

// The members are built in the order of their declaration, so the backend has to stand before the
// map that is published through it. Helpers that add accounts or open rooms reach into the backend
// directly, while those that match or report go over HTTP as a client or room server would.
class BackendTest : public test::EngineTest {
protected:
    /// An address from the settings that a room server is given.
    std::string Setting(const char* key) const { return Json::parse(backend.RoomServerConfig()).at(key); }
    /// The address as a room server posts to it, with its key.
    std::string Route(const char* key) const { return Setting(key) + "?key=" + backend.roomServerKey; }

    // This is both how a room server makes its address known and how it learns its room. Asked
    // before there is a room for it, it leaves the address free for a later match; asked again by
    // an address that has been given a room, it returns that room. Tests thus often call it twice
    // around a match.
    M2P_RespRoomInfo AskForRoom(const std::string& address) {
        return Ask<M2P_RespRoomInfo>(Route("RoominfoUrl"), P2M_ReqRoomInfo{address});
    }

    /// The query of an account that has signed in, which the first call makes known.
    std::string As(const std::string& account) {
        // The token is fixed as "t-" and the account, so ann's is "t-ann" and a test can write it
        // out without signing in. The account is added again at each call, which leaves its seats
        // alone.
        backend.accounts.Add({.account = account, .token = "t-" + account});
        return fmt::format("account={}&token=t-{}", account, account);
    }

    /// The query of the room server of a room of the map, which the first call opens.
    std::string AsRoomServerOf(const MapEntry& map) {
        const uint64_t room = backend.rooms.Open(map);
        return fmt::format("key={}&room={}", backend.roomServerKey, room);
    }

    // The query carries the whole request, account and token included, and may name a room to
    // insist on it. A refusal comes back in the record's Result and not as an HTTP status, so
    // nothing is checked here and callers compare Result themselves.
    Match2C_RespMatch Match(const std::string& query) {
        const HttpResponse response = Fetch(HttpRequest::Post(backend.Url() + "match/join?" + query, {}));
        return ProtoTool::GetStruct<Match2C_RespMatch>(response.body);
    }

    Backend backend{{.contentFolder = dataFolder / "content"}};
    // The content is three bytes long, which the download test relies on for its length, ranges
    // and digest. The limit of two players is what makes a third one get the answer that the room
    // is full.
    MapEntry arena = backend.Publish({.mapId = 1, .gameId = 70, .name = "Arena", .maxPlayers = 2}, AsBytes("abc"));
};

// Every address after the first is taken from the answer before it, as a client does, so a broken
// link in the chain of settings, server list and resource address ends in a failed fetch or a
// missing JSON key.
TEST_F(BackendTest, AClientFindsItsWayFromItsSettingsToAMap) {
    const std::string base = Json::parse(backend.ClientConfig()).at("ServerListUrl");
    const Json common =
        Json::parse(Fetch(HttpRequest::Get(base + "/server_info/serversInfo_1_0_1.json")).Text())["common"];
    EXPECT_EQ(Fetch(HttpRequest::Get(common["gateServerURL"].get<std::string>() + "server/list")).Text(), "[]");

    auto download = HttpRequest::Get(common["cnQvassetURL"].get<std::string>() + "resource/" + arena.fileName);
    EXPECT_EQ(Fetch(download).Header("Content-Length"), "3");
    EXPECT_EQ(arena.fileMd5, "900150983cd24fb0d6963f7d28e17f72");

    auto beyond = download;
    // The file's bytes have the offsets 0 to 2, so a range that starts at 3 holds none of them and
    // cannot be answered with a part.
    beyond.SetRange(3);
    EXPECT_EQ(Fetch(beyond).status, 416);
    // This range starts inside the file and reaches past its end. It is cut at the last byte
    // instead of being refused: "bc" is bytes 1 to 2 of 3.
    download.SetRange(1, 3);
    const HttpResponse rest = Fetch(download);
    EXPECT_EQ(rest.Text(), "bc");
    EXPECT_EQ(rest.Header("Content-Range"), "bytes 1-2/3");
}

TEST_F(BackendTest, ServesItsFolderAndNothingOutside) {
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "content/T1", "inside"));
    // The file lies beside the served folder, where "../secret" would really find it. A 404 thus
    // shows that the way out is closed, and not merely that nothing was there.
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "secret", "outside"));
    EXPECT_EQ(Fetch(HttpRequest::Get(backend.Url() + "resource/T1")).Text(), "inside");
    const std::string absolute = dataFolder / "secret";
    // The names are percent-encoded so that they reach the server undecoded. They stand for a step
    // to the parent's file, the parent itself, an existing name followed by a zero byte that a C
    // string would end at, the folder itself, and an absolute path, which would replace the folder
    // if the two were joined as filesystem paths.
    for (const char* name : {"..%2Fsecret", "%2E%2E", "T1%00x", "", absolute.c_str()}) {
        EXPECT_EQ(Fetch(HttpRequest::Get(backend.Url() + "resource/" + name)).status, 404) << name;
    }
}

TEST_F(BackendTest, FollowsARoomFromItsAssignmentToItsClosing) {
    // No room server has reported yet, so the first match can only be told to wait. Once an
    // address has asked for a room, the same request is answered with a seat there; the client is
    // expected to ask again.
    EXPECT_EQ(Match(As("ann") + "&mapId=1").Result, Code(RESP::EC_REQUEST_MATCH_WAIT));
    EXPECT_EQ(AskForRoom("127.0.0.1:7000").Result, 0u);
    const Match2C_RespMatch ann = Match(As("ann") + "&mapId=1");
    ASSERT_EQ(ann.Result, Code(RESP::EC_REQUEST_MATCH_OK));
    EXPECT_EQ(ann.psAddr, "127.0.0.1:7000");

    const M2P_RespRoomInfo room = AskForRoom("127.0.0.1:7000");
    EXPECT_EQ(room.roomId, ann.roomId);
    EXPECT_EQ(room.gameGuid, 70);
    EXPECT_EQ(room.mapFileMd5, arena.fileMd5);
    Ask<P2M_ConnectVerify>(Route("ConnectUrl"), P2M_ConnectVerify{room.roomId});

    const std::string inThatRoom = "mapId=1&roomId=" + std::to_string(room.roomId);
    // A match that names no room is led to the open one while it has a free place. Ann and bob now
    // hold both places though neither has entered, which is why cy is refused next: places are
    // counted by seats, not by entries.
    EXPECT_EQ(Match(As("bob") + "&mapId=1").roomId, room.roomId);
    EXPECT_EQ(Match(As("cy") + "&" + inThatRoom).Result, Code(RESP::EC_JOIN_ROOM_Full));

    const auto beat = [&] { return Ask<M2P_Resp_HeatBeat>(Route("HeatUrl"), P2M_Req_HeatBeat{room.roomId}); };
    // A kick does not reach the room server by itself. It waits for the next heartbeat, whose
    // answer names the seat by its sign, while the answer's code still says that the room goes on.
    backend.rooms.Kick(room.roomId, "ann", KickType::Manager);
    EXPECT_EQ(beat().kickInfo.at(0).sign, ann.sign);
    EXPECT_EQ(beat().code, M2P_Resp_HeatBeat::RespType::Common);

    // The kick alone has not freed the place. It is the room server's report of the departure,
    // which shows the sign of the seat, that lets cy in.
    Ask(Route("LeaveRoomUrl"), P2M_PlayerLeaveRoom{.RoomId = room.roomId, .Account = "ann", .sign = ann.sign});
    EXPECT_EQ(Match(As("cy") + "&" + inThatRoom).Result, Code(RESP::EC_REQUEST_MATCH_OK));

    Ask(Route("StartCloseRoomUrl"), P2M_StartCloseBattleRoom{room.roomId});
    EXPECT_EQ(Match(As("cy") + "&" + inThatRoom).Result, Code(RESP::EC_JOIN_ROOM_Closing));
    // Closing from the backend's side also travels in the answer to a heartbeat, so the room is
    // still known at that point. It is forgotten when its server reports it closed.
    backend.rooms.Close(room.roomId);
    EXPECT_EQ(beat().code, M2P_Resp_HeatBeat::RespType::OfficialClose);
    Ask(Route("CloseRoomUrl"), P2M_CloseBattleRoom{room.roomId});
    EXPECT_FALSE(backend.rooms.Find(room.roomId));
}

TEST_F(BackendTest, SendsNobodyToARoomWhoseServerHasFallenSilent) {
    auto now = std::chrono::steady_clock::now();
    // The rooms read the time from this variable, so the test moves it by hand instead of
    // sleeping. The clock is set before the first report so that every time the rooms note belongs
    // to the same clock.
    backend.rooms.SetClock([&] { return now; });
    AskForRoom("127.0.0.1:7000");
    const Match2C_RespMatch ann = Match(As("ann") + "&mapId=1");
    const M2P_RespRoomInfo room = AskForRoom("127.0.0.1:7000");
    Ask(Route("EnterRoomUrl"),
        P2M_PlayerEnterRoom{
            .RoomId = room.roomId, .Account = "ann", .PublicParam = PlatPublicParam{.token = ann.sign}});
    const auto playing = [&] {
        const std::string list(Fetch(HttpRequest::Get(backend.Url() + "match/maps")).Text());
        return Json::parse(list)["maps"][0]["players"].get<int>();
    };
    const auto beat = [&] { Ask<M2P_Resp_HeatBeat>(Route("HeatUrl"), P2M_Req_HeatBeat{room.roomId}); };
    const std::string inThatRoom = "mapId=1&roomId=" + std::to_string(room.roomId);

    // Beating in time keeps it open, however long it lives.
    for (int beats = 0; beats < 5; ++beats) {
        // Five steps of one millisecond less than the limit add up to almost five times the limit,
        // yet no single gap reaches it. The room stays open because each beat starts the silence
        // anew.
        now += RoomManager::kDefaultSilenceLimit - std::chrono::milliseconds(1);
        beat();
    }
    EXPECT_EQ(playing(), 1);
    EXPECT_EQ(Match(As("bob") + "&" + inThatRoom).roomId, room.roomId);

    // The clock now passes the limit by one millisecond with no beat in between. A player who
    // insists on the room is told that it is closed, and one who names only the map has to wait,
    // since no other server is free.
    now += RoomManager::kDefaultSilenceLimit + std::chrono::milliseconds(1);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(Match(As("cy") + "&" + inThatRoom).Result, Code(RESP::EC_JOIN_ROOM_Closed));
    EXPECT_EQ(Match(As("cy") + "&mapId=1").Result, Code(RESP::EC_REQUEST_MATCH_WAIT));
    EXPECT_EQ(std::invoke([&] {
                  // The lock lasts for this one look-up, as it ends with the lambda, so it is
                  // released before the test posts its next request to the same backend.
                  const auto lock = backend.server.Lock();
                  return backend.match.FindPlayer("ann").Result;
              }),
              Code(RESP::EC_FAILED));

    // A server that was only held up comes back with its players.
    beat();
    // The silence hid the room without destroying it: its seats were kept, so a single beat brings
    // back the player count and the id that ann was given.
    EXPECT_EQ(playing(), 1);
    EXPECT_EQ(Match(As("bob") + "&" + inThatRoom).Result, Code(RESP::EC_REQUEST_MATCH_OK));
    EXPECT_EQ(ann.roomId, room.roomId);
}

TEST_F(BackendTest, TheLobbyCountsEachPlayerOnceAndOnlyOnceTheRoomHasLetThemIn) {
    const auto playing = [&] {
        return Json::parse(Fetch(HttpRequest::Get(backend.Url() + "match/maps")).Text())["maps"][0]["players"];
    };
    // Ann shows the token of her sign-in here and not the sign of her seat, because a new match
    // gives the seat a new sign while "t-ann" stays good for every visit in this test.
    const auto enter = [&](uint64_t room) {
        Ask(Route("EnterRoomUrl"),
            P2M_PlayerEnterRoom{.RoomId = room, .Account = "ann", .PublicParam = PlatPublicParam{.token = "t-ann"}});
    };
    AskForRoom("127.0.0.1:7000");
    const std::string inFirst = "&mapId=1&roomId=" + std::to_string(Match(As("ann") + "&mapId=1").roomId);
    const uint64_t first = AskForRoom("127.0.0.1:7000").roomId;
    enter(first);
    EXPECT_EQ(playing(), 1);
    // Back in the lobby before the room has reported her departure, she chooses the map again: the new visit counts
    // once the room lets her in.
    Match(As("ann") + inFirst);
    EXPECT_EQ(playing(), 0);
    enter(first);
    EXPECT_EQ(playing(), 1);
    // Her seat in a room that she has lost, whose server has not yet been missed, counts no more once she asks for
    // another room, and she counts once she is in there.
    const uint64_t second = backend.rooms.Open(arena);
    // Giving the room an address by hand stands in for a second room server taking it, which makes
    // the room one that a player can be sent to.
    backend.rooms.Rooms()->at(second).address = "127.0.0.1:7001";
    Match(As("ann") + "&mapId=1&roomId=" + std::to_string(second));
    EXPECT_EQ(playing(), 0);
    enter(second);
    EXPECT_EQ(playing(), 1);
    // Ann now has a seat in two rooms and is counted once. The count follows the player and her
    // latest choice, so the number of seats cannot be used in its place.
    EXPECT_EQ(backend.rooms.Find(first)->seats.size(), 1u) << "the seat stays until the room reports her departure";
    // A late report of the room that she left lets her in there too: she is still one player.
    enter(first);
    EXPECT_EQ(playing(), 1);
}

TEST_F(BackendTest, ServesHttpsUnderItsCertificateWhichTheClientChecks) {
    // A certificate is made for the test by the openssl program, which has to be on the path. It
    // names the address as an alternative name of the IP kind, since that is what a client
    // compares with an address in a URL. The program's messages are discarded, so a failure shows
    // just as a non-zero exit status.
    const std::filesystem::path certificate = dataFolder / "certificate.pem", key = dataFolder / "key.pem";
    const std::string made = fmt::format(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '{}' -out '{}' 2>/dev/null",
        key.string(), certificate.string());
    ASSERT_EQ(std::system(made.c_str()), 0);
    const Backend secure({.certificate = certificate, .key = key});
    ASSERT_TRUE(secure.Url().starts_with("https://127.0.0.1:")) << secure.Url();
    const std::string base = Json::parse(secure.ClientConfig()).at("ServerListUrl");
    const std::string list = base + "/server_info/serversInfo_1_0_1.json";

    // Only the authority that signed it makes the answer trusted; plain HTTP to the same port gets nothing.
    EXPECT_FALSE(Fetch(HttpRequest::Get(list)).IsOk());
    // The certificate is signed with its own key, so it serves as the authority that vouches for
    // it. The same request that failed a moment ago now succeeds, with nothing changed on the
    // server.
    SetHttpsAuthorities(certificate);
    const HttpResponse answer = Fetch(HttpRequest::Get(list));
    // The authorities apply to later requests too, as they are no part of one. They are set back
    // before the assertion, because a failed ASSERT leaves the test at once and would carry them
    // into the tests that follow.
    SetHttpsAuthorities({});
    ASSERT_TRUE(answer.IsOk()) << answer.error;
    EXPECT_THAT(Json::parse(answer.Text())["common"]["gateServerURL"].get<std::string>(),
                testing::StartsWith("https://"));
    // Cutting the five letters of "https" and putting "http" in front keeps the host, port and
    // path, so this is plain HTTP sent to the port that speaks TLS.
    EXPECT_FALSE(Fetch(HttpRequest::Get("http" + list.substr(5))).IsOk());

    // The certificate file holds no private key, so given as the key it must stop the backend from
    // starting rather than leave it serving without TLS.
    EXPECT_THROW(Backend({.certificate = certificate, .key = certificate}), std::runtime_error);
}

TEST_F(BackendTest, LetsIntoARoomOnlyWhomItSeatedThereWithTheSignOfTheirSeat) {
    backend.rooms.Open(arena);
    const uint64_t room = AskForRoom("127.0.0.1:7000").roomId;
    const Match2C_RespMatch ann = Match(As("ann") + "&mapId=1");
    As("bob");
    // This sign is made with the right key for the right room, but the backend has given bob no
    // seat. It separates a sign that is genuine from a seat that exists.
    const std::string forBob = SeatSign::Make(backend.seatKey, "bob", room);
    struct Entry {
        std::string account, token;
        uint64_t room;
        RESP answer;
    };
    // The cases change one thing at a time: another's token, another's sign, no token, an unknown
    // account, a genuine sign without a seat, and a room that does not exist. The two that succeed
    // come last, so they also show that the refusals before them left ann's seat usable, once by
    // its sign and once by her sign-in token.
    for (const Entry& entry :
         {Entry{"ann", "t-bob", room, RESP::EC_ERROR_TOKEN}, Entry{"ann", forBob, room, RESP::EC_ERROR_TOKEN},
          Entry{"ann", "", room, RESP::EC_ERROR_TOKEN}, Entry{"nobody", ann.sign, room, RESP::EC_ERROR_ACCOUNT},
          Entry{"bob", forBob, room, RESP::EC_FAILED}, Entry{"ann", ann.sign, room + 1, RESP::EC_NOT_FOUND_ROOM},
          Entry{"ann", ann.sign, room, RESP::EC_OK}, Entry{"ann", "t-ann", room, RESP::EC_OK}}) {
        const P2M_PlayerEnterRoom report{
            .RoomId = entry.room, .Account = entry.account, .PublicParam = PlatPublicParam{.token = entry.token}};
        EXPECT_EQ(Ask(Route("EnterRoomUrl"), report).code, Code(entry.answer)) << entry.account << entry.token;
    }
    EXPECT_EQ(backend.match.FindPlayer("ann").roomId, room);

    // The room servers check the sign with the key of their settings.
    EXPECT_EQ(Setting("SignKey"), backend.seatKey);
    // The sign binds the key, the account and the room together. Each of the three checks after
    // this one changes one of them and must fail, so a sign cannot be carried to another player or
    // room.
    EXPECT_TRUE(SeatSign::Matches(backend.seatKey, ann.sign, "ann", room));
    EXPECT_FALSE(SeatSign::Matches(backend.seatKey, ann.sign, "bob", room));
    EXPECT_FALSE(SeatSign::Matches(backend.seatKey, ann.sign, "ann", room + 1));
    EXPECT_FALSE(SeatSign::Matches(NewSeatKey(), ann.sign, "ann", room));

    // Seen on its way to the room, the sign signs in nowhere, and the next visit's makes it worthless.
    EXPECT_FALSE(backend.accounts.SignIn("ann", ann.sign));
    EXPECT_EQ(Match("account=ann&token=" + ann.sign + "&mapId=1").Result, Code(RESP::EC_REQUEST_MATCH_ACCOUNT_ERR));
    // Matching again gives ann the same room under a new sign. The old one is still correctly made
    // for her and that room, so its refusal below rests on the seat keeping just its latest sign.
    EXPECT_NE(Match(As("ann") + "&mapId=1").sign, ann.sign);
    const P2M_PlayerEnterRoom again{
        .RoomId = room, .Account = "ann", .PublicParam = PlatPublicParam{.token = ann.sign}};
    EXPECT_EQ(Ask(Route("EnterRoomUrl"), again).code, Code(RESP::EC_ERROR_TOKEN));
}

TEST_F(BackendTest, RefusesAMatchForTheWrongTokenOrMap) {
    backend.accounts.Add({.account = "ann", .token = "t"});
    EXPECT_EQ(Match("account=ann&token=x&mapId=1").Result, Code(RESP::EC_REQUEST_MATCH_ACCOUNT_ERR));
    // The map id has to be a number to its last character. Reading "1x" as far as it goes would
    // give 1, which is a published map, and the match would wrongly go on.
    EXPECT_EQ(Match("account=ann&token=t&mapId=1x").Result, Code(RESP::EC_REQUEST_MATCH_MAPID_ERR));
}

TEST_F(BackendTest, TellsTheOutfitThatAnAccountWearsOnlyToALookUpSignedForThatAccount) {
    Backend signing({.outfitSignSuffix = "deployment.7"});
    SuitItem suit{.BodyMassType = 2};
    suit.ScaleData = BodyScale{.Height = 120};
    signing.accounts.Add({.account = "ann", .nickName = "Ann", .suit = suit});
    // The sign is the MD5 of a text, here given separately from the account that is looked up, so
    // that a test can sign for one and ask for the other. The backend expects the account followed
    // by its configured suffix, such as "anndeployment.7" for ann.
    const auto lookUp = [&](const std::string& account, const std::string& signedAs) {
        const HttpResponse response = Fetch(HttpRequest::Get(
            fmt::format("{}user/outfitsInfo?account={}&sign={}&lang=en_US", signing.Url(), account, Md5Hex(signedAs))));
        EXPECT_TRUE(response.IsOk()) << response.error;
        return ProtoTool::GetStruct<PlayerOutfitsInfo>(response.body);
    };

    const PlayerOutfitsInfo found = lookUp("ann", "anndeployment.7");
    EXPECT_EQ(found.Result, 1u);
    EXPECT_EQ(found.Nickname, "Ann");
    EXPECT_EQ(found.Sex, 2);
    ASSERT_TRUE(found.CurUseSuit && found.CurUseSuit->ScaleData);
    EXPECT_EQ(found.CurUseSuit->ScaleData->Height, 120u);
    // The first pair signs the right account with a suffix that is not this backend's. The second
    // is signed correctly for an account that does not exist. Both are answered with a successful
    // status, Result 0 and no outfit.
    for (const auto& [account, signedAs] : {std::pair{"ann", "annquovale.outfits.1"}, {"bo", "bodeployment.7"}}) {
        const PlayerOutfitsInfo refused = lookUp(account, signedAs);
        EXPECT_EQ(refused.Result, 0u) << account << " signed as " << signedAs;
        EXPECT_FALSE(refused.CurUseSuit);
    }
}

TEST_F(BackendTest, TeleportsAGroupOfItsRoomWithItsData) {
    backend.Publish({.mapId = 2, .gameId = 70, .name = "Cave"}, AsBytes("cave"));
    backend.rooms.Open(arena);
    const uint64_t from = AskForRoom("127.0.0.1:7000").roomId;
    const C2Match_ReqChangeScene change{.curMapId = 1,
                                        .dstMapId = 2,
                                        .userList = {{"ann"}, {"bob"}},
                                        .leader = C2Match_ReqChangeScene::LeaderInfo{"ann"}};
    // The same request is sent again and again while the test changes where the players are, so
    // each new answer is due to that change alone.
    const auto teleport = [&] { return Ask<Match2C_RespChangeScene>(Route("ChangeSceneUrl"), change); };
    const auto enter = [&](const std::string& account) {
        const Match2C_RespMatch seat = Match(As(account) + "&mapId=1");
        ASSERT_EQ(seat.roomId, from);
        const P2M_PlayerEnterRoom report{
            .RoomId = from, .Account = account, .PublicParam = PlatPublicParam{.token = seat.sign}};
        ASSERT_EQ(Ask(Route("EnterRoomUrl"), report).code, Code(RESP::EC_OK));
    };
    // Nobody is seated yet and no server is free for the other map either. The answer names the
    // missing right and not the missing room, so the right is checked first.
    EXPECT_EQ(teleport().Result, Code(RESP::EC_CHANGE_SCENE_NO_AUTH));

    enter("ann");
    // Where a player plays is told to room servers alone, which show their key, and only when that player asks.
    const std::string playing = Setting("PlayingUrl") + "?account=ann&key=" + Setting("RoomServerKey");
    // The look-up needs the room server's key and, besides, an asker who is the player in
    // question. Another asker and none at all get the same failure, which does not reveal that ann
    // is playing.
    EXPECT_EQ(Ask<Match2C_RespUserPlay>(playing + "&asker=ann", CSPing{}).roomId, from);
    EXPECT_EQ(Ask<Match2C_RespUserPlay>(playing + "&asker=bob", CSPing{}).Result, Code(RESP::EC_FAILED));
    EXPECT_EQ(Ask<Match2C_RespUserPlay>(playing, CSPing{}).Result, Code(RESP::EC_FAILED));
    // Only those who play in the leader's room go along: bob holds no seat there yet, then one he has not entered.
    EXPECT_EQ(teleport().Result, Code(RESP::EC_CHANGE_SCENE_NO_AUTH));
    ASSERT_EQ(Match(As("bob") + "&mapId=1").roomId, from);
    EXPECT_EQ(teleport().Result, Code(RESP::EC_CHANGE_SCENE_NO_AUTH));
    enter("bob");
    // Leader and companion now both play in the room, so the request passes the check of rights
    // and fails for want of a server. That failure moves nobody: the same request succeeds once
    // another address has reported.
    EXPECT_EQ(teleport().Result, Code(RESP::EC_CHANGE_SCENE_NO_ROOM));

    AskForRoom("127.0.0.1:7001");
    const Match2C_RespChangeScene moved = teleport();
    EXPECT_EQ(moved.psAddr, "127.0.0.1:7001");
    EXPECT_EQ(moved.signList.size(), 2u);
    // The server that was free a moment ago asks for its room and learns that it now runs the
    // other map, which shows that the move itself opened the room there.
    EXPECT_EQ(AskForRoom("127.0.0.1:7001").mapName, "Cave");

    const auto store = [&](const char* route) {
        return backend.Url() + "playing/" + route + "?key=" + backend.roomServerKey;
    };
    Ask(store("setTeleportData"), C2D_Req_SetTeleportData{{"ann", "bob"}, 70, "torch"});
    // The data was stored for two players in one call but is kept for each. Deleting ann's leaves
    // bob's "torch", and reading what was deleted gives an empty string instead of an error.
    Ask(store("delTeleportData"), C2D_Req_DelTeleportData{"ann", 70});
    EXPECT_EQ(Ask<D2C_Resp_GetTeleportData>(store("getTeleportData"), C2D_Req_GetTeleportData{"ann", 70}).strData, "");
    EXPECT_EQ(Ask<D2C_Resp_GetTeleportData>(store("getTeleportData"), C2D_Req_GetTeleportData{"bob", 70}).strData,
              "torch");
}

TEST_F(BackendTest, ASeatThatIsNotEnteredInTimeLapses) {
    auto now = std::chrono::steady_clock::now();
    // Seats and beats are timed by this clock, so it is put in place before the room opens and a
    // seat's age can be set exactly.
    backend.rooms.SetClock([&] { return now; });
    // What the chat hears, which lets a seated player read and speak in the room's chat.
    std::vector<std::tuple<uint64_t, std::string, bool>> heard;
    backend.rooms.SetSeatListener(
        [&](uint64_t roomId, const std::string& account, bool seated) { heard.emplace_back(roomId, account, seated); });
    backend.rooms.Open(arena);
    const uint64_t room = AskForRoom("127.0.0.1:7000").roomId;
    ASSERT_EQ(Match(As("ann") + "&mapId=1").roomId, room);
    ASSERT_EQ(Match(As("bob") + "&mapId=1").roomId, room);
    const std::string inThatRoom = "&mapId=1&roomId=" + std::to_string(room);
    EXPECT_EQ(Match(As("cy") + inThatRoom).Result, Code(RESP::EC_JOIN_ROOM_Full));
    const P2M_PlayerEnterRoom annEnters{
        .RoomId = room, .Account = "ann", .PublicParam = PlatPublicParam{.token = "t-ann"}};
    ASSERT_EQ(Ask(Route("EnterRoomUrl"), annEnters).code, Code(RESP::EC_OK));

    // A seat that is not entered is no proof that its player plays there.
    const auto owns = [&](const char* account) {
        const std::string url =
            fmt::format("{}data/goods/ownsAsset?key={}&room={}", backend.Url(), backend.roomServerKey, room);
        return Fetch(HttpRequest::Post(url, ProtoTool::GetPacket(C2S_PlayerOwnsAsset{.account = account, .ID = 1})))
            .status;
    };
    // Both requests carry the right key and the right room, and both players hold a seat. The one
    // difference is that ann has been reported as entered.
    EXPECT_EQ(owns("ann"), 200);
    EXPECT_EQ(owns("bob"), Reply::kForbidden);

    // Heartbeats keep the room open while bob never comes; ann, who entered, keeps her seat.
    now += RoomManager::kSeatLapse + std::chrono::seconds(1);
    // The clock jumps past the lapse in one step, which may also be longer than the room may stay
    // silent. A beat after the jump makes the room count as alive again, so what cy meets next
    // depends on bob's seat and not on the silence.
    Ask<M2P_Resp_HeatBeat>(Route("HeatUrl"), P2M_Req_HeatBeat{room});
    EXPECT_EQ(Match(As("cy") + inThatRoom).Result, Code(RESP::EC_REQUEST_MATCH_OK));
    EXPECT_THAT(backend.rooms.Find(room)->seats, testing::Not(testing::Contains(testing::Key("bob"))));
    EXPECT_THAT(heard, testing::Contains(std::tuple(room, "bob", false)));
    EXPECT_THAT(heard, testing::Not(testing::Contains(std::tuple(room, "ann", false))));
    const P2M_PlayerEnterRoom bobEnters{
        .RoomId = room, .Account = "bob", .PublicParam = PlatPublicParam{.token = "t-bob"}};
    // Bob's token is still good, so this refusal comes from the seat that is gone. A late entry
    // does not win back a place that cy has taken meanwhile.
    EXPECT_EQ(Ask(Route("EnterRoomUrl"), bobEnters).code, Code(RESP::EC_FAILED));
    EXPECT_EQ(backend.match.FindPlayer("ann").roomId, room);
    // The listener refers to a local vector, while the fixture's backend lives on after the test
    // body has returned. Taking the listener out keeps a later change of seats from writing to a
    // vector that no longer exists.
    backend.rooms.SetSeatListener(nullptr);
}

TEST_F(BackendTest, ForgetsTheRoomsOfARoomServerThatHasEndedAtOnceAndNothingElse) {
    std::vector<std::tuple<uint64_t, std::string, bool>> heard;
    backend.rooms.SetSeatListener(
        [&](uint64_t roomId, const std::string& account, bool seated) { heard.emplace_back(roomId, account, seated); });
    // Ann plays at 7000; 7001 runs another room of the map, and 7002 waits for one.
    backend.rooms.Open(arena);
    const uint64_t lost = AskForRoom("127.0.0.1:7000").roomId;
    ASSERT_EQ(Match(As("ann") + "&mapId=1").roomId, lost);
    AskForRoom("127.0.0.1:7001");
    // Port 7001 was free when this room opened, so its next question is answered with this room.
    // That leaves 7002 as the one free server for the checks further down.
    const uint64_t other = backend.rooms.Open(arena);
    ASSERT_EQ(AskForRoom("127.0.0.1:7001").roomId, other);
    AskForRoom("127.0.0.1:7002");
    const auto ended = [&](const std::string& address) {
        const std::string url = backend.Url() + "match/roomServerEnded?key=" + backend.roomServerKey + "&address=";
        return Fetch(HttpRequest::Post(url + address, {}));
    };

    // No clock is moved in this test, so the room goes because of the report itself and not
    // because its server was silent for too long. The answer counts the rooms that were closed.
    EXPECT_EQ(Json::parse(ended("127.0.0.1:7000").Text()), Json({{"closed", 1}}));
    EXPECT_FALSE(backend.rooms.Find(lost));
    EXPECT_THAT(heard, testing::Contains(std::tuple(lost, "ann", false)));
    // Ann held a seat in the lost room. Matching again leads her to the other room at once, so the
    // old seat no longer holds her.
    EXPECT_EQ(Match(As("ann") + "&mapId=1").roomId, other);

    // A free server that ended takes no room; an unknown address and none at all change nothing.
    EXPECT_EQ(Json::parse(ended("127.0.0.1:7002").Text()), Json({{"closed", 0}}));
    EXPECT_EQ(Json::parse(ended("127.0.0.1:7999").Text()), Json({{"closed", 0}}));
    EXPECT_EQ(ended("").status, Reply::kBadRequest);
    // Port 7001 is busy with its room and 7002 has been struck off, so no server is left to give a
    // room to. Had the report about 7002 been ignored, a later match could be sent to a server
    // that has ended.
    EXPECT_FALSE(backend.rooms.HasFreeServer());
    EXPECT_TRUE(backend.rooms.Find(other));
    backend.rooms.SetSeatListener(nullptr);
}

TEST_F(BackendTest, AProtectedRouteRefusesWhoShowsNoProofOrAnothersAndChangesNothing) {
    // Ann plays in a room of the arena's game, whose other map she wrote; bob is signed in and plays nowhere.
    backend.Publish({.mapId = 3, .gameId = 70, .name = "Arena's workshop", .author = "ann"}, AsBytes("ws"));
    backend.Publish({.mapId = 5, .gameId = 80, .name = "Elsewhere", .author = "bob"}, AsBytes("else"));
    backend.rooms.Open(arena);
    const uint64_t room = AskForRoom("127.0.0.1:7000").roomId;
    Ask<P2M_ConnectVerify>(Route("ConnectUrl"), P2M_ConnectVerify{room});
    const std::string sign = Match(As("ann") + "&mapId=1").sign;
    const PlatPublicParam annToken{.token = "t-ann"};
    Ask(Route("EnterRoomUrl"), P2M_PlayerEnterRoom{.RoomId = room, .Account = "ann", .PublicParam = annToken});
    As("bob");
    const std::string roomServer = fmt::format("key={}&room={}", backend.roomServerKey, room);
    // This query shows the right key and a room that exists, but one of game 80. It tests that the
    // key alone is not enough for the data of game 70.
    const std::string otherGamesRoom = AsRoomServerOf(backend.Publish({.mapId = 6, .gameId = 80}, AsBytes("6")));
    const std::string teleportData = backend.Url() + "playing/setTeleportData?key=" + backend.roomServerKey;
    Ask(teleportData, C2D_Req_SetTeleportData{{"ann"}, 70, "torch"});
    // The query decides who is asking. Stored values come back as JSON text, in which a string
    // would stand in quotes, so the bare word "refused" cannot be mistaken for one.
    const auto value = [&](const std::string& query, GameDataType type) {
        const C2D_Req_GetGameData_New asked{.gameGuid = 70, .strKey = "k", .gameDataType = type};
        const HttpResponse answer =
            Fetch(HttpRequest::Post(backend.Url() + "data/get?" + query, ProtoTool::GetPacket(asked)));
        return answer.IsOk() ? ProtoTool::GetStruct<D2C_Resp_GetGameData_New>(answer.body).gameData : "refused";
    };
    const auto set = [](GameDataType type) {
        return ProtoTool::GetPacket(
            C2D_Req_SetGameData{.gameGuid = 70, .gameData = R"({"key":"k","value":2})", .gameDataType = type});
    };
    // The two kinds of data are proved differently: this one by a room server with a room of the
    // game, the next by the token of ann, who wrote a map of it. Both must succeed first,
    // otherwise the refusals below could come from a malformed request.
    ASSERT_EQ(Fetch(HttpRequest::Post(backend.Url() + "data/set?" + roomServer, set(GameDataType::GDT_App))).status,
              200);
    ASSERT_EQ(Fetch(HttpRequest::Post(backend.Url() + "data/set?" + As("ann"), set(GameDataType::GDT_Pc))).status, 200);
    ASSERT_EQ(value(As("ann"), GameDataType::GDT_Pc), "2");

    const auto body = [](const auto& record) { return ProtoTool::GetPacket(record); };
    const C2Match_ReqChangeScene move{
        .dstMapId = 1, .userList = {{"ann"}, {"mallory"}}, .leader = C2Match_ReqChangeScene::LeaderInfo{"ann"}};
    const C2Match_ReqChangeScene moveAnn{
        .dstMapId = 1, .userList = {{"ann"}}, .leader = C2Match_ReqChangeScene::LeaderInfo{"ann"}, .dstRoomId = room};
    // The key is wrong but as long as the right one, so its length alone cannot be what gives it
    // away.
    const std::string guessed = "key=" + std::string(backend.roomServerKey.size(), '0');
    struct Attempt {
        std::string route, query;
        Bytes body;
    };
    // Each route twice: without proof, and with another's: a guessed key, a room of another game, bob's token.
    const std::vector<Attempt> attempts = {
        {"match/roomInfo", "", body(P2M_ReqRoomInfo{"127.0.0.1:7000"})},
        {"match/roomInfo", guessed, body(P2M_ReqRoomInfo{"6.6.6.6:1"})},
        {"match/connectVerify", "", body(P2M_ConnectVerify{room})},
        {"match/heatbeat", guessed, body(P2M_Req_HeatBeat{room})},
        {"match/enterRoom", "", body(P2M_PlayerEnterRoom{.RoomId = room, .Account = "ann", .PublicParam = annToken})},
        {"match/leaveRoom", guessed, body(P2M_PlayerLeaveRoom{.RoomId = room, .Account = "ann", .sign = sign})},
        {"match/startCloseRoom", "", body(P2M_StartCloseBattleRoom{room})},
        {"match/closeRoom", guessed, body(P2M_CloseBattleRoom{room})},
        {"match/changeScene", "", body(move)},
        {"match/changeSceneToRoom", guessed, body(moveAnn)},
        {"match/roomServerEnded", "address=127.0.0.1:7000", {}},
        {"match/roomServerEnded", guessed + "&address=127.0.0.1:7000", {}},
        {"match/playing", "account=ann&asker=ann", {}},
        {"match/playing", "account=ann&asker=ann&" + guessed, {}},
        {"playing/setTeleportData", "", body(C2D_Req_SetTeleportData{{"ann"}, 70, "forged"})},
        {"playing/delTeleportData", guessed, body(C2D_Req_DelTeleportData{"ann", 70})},
        {"playing/getTeleportData", "", body(C2D_Req_GetTeleportData{"ann", 70})},
        {"data/set", "", set(GameDataType::GDT_App)},
        {"data/set", otherGamesRoom, set(GameDataType::GDT_App)},
        {"data/set", As("bob"), set(GameDataType::GDT_Pc)},
        {"data/set", roomServer, set(GameDataType::GDT_Pc)},
        {"data/get", otherGamesRoom, body(C2D_Req_GetGameData_New{.gameGuid = 70, .strKey = "k"})},
        {"data/remove", As("bob"),
         body(C2D_Req_RemoveGameData{.gameGuid = 70, .strKey = "k", .gameDataType = GameDataType::GDT_Pc})},
        {"data/rank/set", "", body(C2D_Req_SetRankGameData{.gameGuid = 70, .strKey = "k", .intValue = 9})},
        {"data/rank/rankData", otherGamesRoom, body(C2D_Req_GetDataRank{.gameGuid = 70, .strKey = "k"})},
        {"data/goods/confirm", "", body(C2S_ConfirmGoods{.account = "ann", .PurchaseId = "1"})},
        {"data/goods/ownsAsset", otherGamesRoom, body(C2S_PlayerOwnsAsset{.account = "ann", .ID = 1})},
        {"data/currency/getCurrency", "account=bob&token=t-bob", body(C2G_GetUserMoney{.account = "ann"})},
        {"main/v4/editor/activityGoods/buy", "", body(Req_ActivityGoods_Buy{.Account = "ann", .GoodsId = 1})},
        {"main/v4/editor/activityGoods/isOwner", "account=ann&token=t-bob",
         body(Req_ActivityGoods_IsOwner{.Account = "ann", .GoodsId = 1})},
    };
    // The bodies are well formed, so a refusal rests on the proof and not on a failed decoding,
    // which would be answered with 400. The question mark is left out with an empty query, so that
    // case really sends no query at all.
    for (const Attempt& attempt : attempts) {
        const std::string url = backend.Url() + attempt.route + (attempt.query.empty() ? "" : "?" + attempt.query);
        EXPECT_EQ(Fetch(HttpRequest::Post(url, attempt.body)).status, Reply::kForbidden)
            << attempt.route << "?" << attempt.query;
    }
    // Routes that name an account prove it with its token, and answer that it is not proved.
    EXPECT_EQ(Match("account=ann&token=t-bob&mapId=1").Result, Code(RESP::EC_REQUEST_MATCH_ACCOUNT_ERR));
    // These routes carry the account and token in the body and refuse with a code inside a
    // successful answer, so they cannot go through the loop above. Bob's token is his own here;
    // what he lacks is a right to game 70.
    const C2D_ClearGameData clear{.account = "bob", .token = "t-bob", .mapGuid = 70};
    EXPECT_EQ(Ask<D2C_ClearGameData>(backend.Url() + "data/clear", clear).ErrCode, FileErrorCode::AuthError);
    const C2M_ReqSaveGameData save{.Account = "ann", .Token = "t-bob", .MapId = 1};
    EXPECT_EQ(Ask<M2C_RespSaveGameDatea>(backend.Url() + "main/saveGameData", save).Result,
              static_cast<uint32_t>(RESP::EC_REQ_SAVEGAMEDATA_FAILED));

    // The attempts tried to close the room, empty ann's seat, move her and end the server. The
    // room's state, address and seat are compared with what was there before, as a refused status
    // alone would not show that nothing was done.
    const std::optional<Room> kept = backend.rooms.Find(room);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->state, Room::State::Open);
    EXPECT_EQ(kept->address, "127.0.0.1:7000");
    EXPECT_EQ(kept->seats.size(), 1u);
    EXPECT_EQ(kept->seats.at("ann").sign, sign);
    // One attempt reported a made-up address as a room server. Had it been taken in, it would
    // count here as a free server and could be handed players.
    EXPECT_FALSE(backend.rooms.HasFreeServer());
    EXPECT_EQ(value(roomServer, GameDataType::GDT_App), "2");
    EXPECT_EQ(value(As("ann"), GameDataType::GDT_Pc), "2");
    EXPECT_EQ(Ask<D2C_Resp_GetTeleportData>(backend.Url() + "playing/getTeleportData?key=" + backend.roomServerKey,
                                            C2D_Req_GetTeleportData{"ann", 70})
                  .strData,
              "torch");
    EXPECT_FALSE(backend.savedGames.Find("ann", 1));
}

TEST_F(BackendTest, KeepsTheDataStoreBetweenRunsAndNeverOverwritesADamagedFile) {
    const Options options{.dataFile = dataFolder / "data.json", .roomServerKey = "room-server-key"};
    // Each run adds 2, so the first reaches 0 + 2 = 2 and the second 2 + 2 = 4, which it can do
    // just by reading the file that the first left. The backend is destroyed at the end of each
    // pass, before the next one opens the file.
    for (const int expected : {2, 4}) {
        Backend run(options);
        const uint64_t room = run.rooms.Open(run.Publish({.mapId = 1}, AsBytes("map")));
        // Both routes count under the same key "k" and must give the same number. If values and
        // ranks shared their storage, the second route would already answer 4 in the first run.
        for (const char* route : {"data/inc", "data/rank/inc"}) {
            const C2D_Req_IncGameData request{.gameGuid = 1, .strKey = "k", .nDelta = 2};
            const std::string url = fmt::format("{}{}?key=room-server-key&room={}", run.Url(), route, room);
            EXPECT_EQ(Ask<D2C_Resp_IncGameData>(url, request).nVal, expected);
        }
    }
    // A lone brace is the beginning of a JSON object that never ends. The backend must refuse to
    // start on it, since starting with an empty store would sooner or later write over what the
    // file still holds.
    ASSERT_TRUE(WriteFileAtomically(options.dataFile, "{"));
    EXPECT_THROW(Backend{options}, DecodeError);
}

TEST_F(BackendTest, KeepsItsAccountsInAFileOnlyItsOwnerReadsAndNoSecretInTheClear) {
    const std::filesystem::path file = dataFolder / "accounts.db";
    std::string token;
    {
        // The backend lives in a block of its own, so it has shut down and finished with the file
        // before the test reads it. The low password cost keeps the sign-up quick.
        const Backend run({.accountsFile = file, .passwordCost = {1, 8192}});
        const std::string body = Json{{"account", "ann"}, {"password", "hunter2-secret"}}.dump();
        const HttpResponse answer =
            Fetch(HttpRequest::Post(run.Url() + "account/signUp", Bytes(body.begin(), body.end())));
        token = Json::parse(answer.body).value("token", "");
        ASSERT_FALSE(token.empty()) << AsText(answer.body);
    }
    // The mask gathers the rights to read, write and execute of the group and of everyone else.
    // The result must be empty, so one such right would fail the test whichever it is.
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    EXPECT_EQ(std::filesystem::status(file).permissions() & others, std::filesystem::perms::none);
    const std::optional<std::string> stored = ReadTextFile(file);
    ASSERT_TRUE(stored);
    // The whole file is searched as raw bytes, so the password or token would be found wherever it
    // lay, without the test knowing how the accounts are laid out.
    EXPECT_EQ(stored->find("hunter2-secret"), std::string::npos);
    EXPECT_EQ(stored->find(token), std::string::npos);
}

TEST_F(BackendTest, ARefusedSignUpOrSignInSaysWhy) {
    const auto post = [&](const char* route, const std::string& account, const std::string& password) {
        const std::string body = Json{{"account", account}, {"password", password}}.dump();
        return Json::parse(Fetch(HttpRequest::Post(backend.Url() + route, Bytes(body.begin(), body.end()))).Text());
    };
    // This account has to exist before the table is run: the first and the last refusal are about
    // a wrong password for a name that is taken.
    ASSERT_EQ(post("account/signUp", "ann", "ann's secret").value("code", 0), 1);
    // The name of 65 letters is one beyond the limit, and the sign-up after the loop takes exactly
    // 64, so the two pin the bound from both sides. The sign-in is refused in words that do not
    // say whether the account or the password was wrong.
    const struct {
        const char* route;
        std::string account, password, says;
    } refusals[] = {
        {"account/signUp", "ann", "not ann's", "the name is taken, and the password is not its own"},
        {"account/signUp", "ann smith", "secret", "a name is 1 to 64 letters, digits, '_', '-' or '.'"},
        {"account/signUp", std::string(65, 'a'), "secret", "a name is 1 to 64 letters, digits, '_', '-' or '.'"},
        {"account/signUp", "bob", "", "a new name needs a password"},
        {"account/signIn", "ann", "not ann's", "no such account and password"},
    };
    for (const auto& refusal : refusals) {
        const Json answer = post(refusal.route, refusal.account, refusal.password);
        EXPECT_EQ(answer.value("code", 0), 2) << refusal.account;
        EXPECT_EQ(answer.value("message", ""), refusal.says) << refusal.account;
    }
    EXPECT_EQ(post("account/signUp", std::string(64, 'a'), "secret").value("code", 0), 1) << "the longest name";
}

TEST_F(BackendTest, APostedObjectOfTheWrongTypesIsABadRequestThatSaysWhy) {
    for (const auto& [route, body] : {std::pair{"account/signIn", R"({"account": 5})"},
                                      {"account/signIn", R"({"account": "ann", "password": [1]})"},
                                      {"account/logOut", R"({"account": "ann", "token": 5})"}}) {
        const HttpResponse answer = Fetch(HttpRequest::Post(backend.Url() + route, Bytes(body, body + strlen(body))));
        EXPECT_EQ(answer.status, 400) << route << body;
        // The words are part of the JSON library's own type error, so the check shows that its
        // explanation reaches the client instead of being lost in a bare status.
        EXPECT_THAT(answer.Text(), testing::HasSubstr("type must be string")) << route << body;
    }
}

TEST_F(BackendTest, AStoredValueThatNestsTooDeeplyIsRefused) {
    const auto set = [&](int depth) {
        // A depth of 3 gives "[[[]]]", which is valid JSON at any depth. What is refused is thus
        // the nesting and not the syntax, although the code that comes back is the one for a
        // parsing error.
        const std::string value = std::string(depth, '[') + std::string(depth, ']');
        const C2D_Req_SetGameData request{.gameGuid = 70, .gameData = R"({"key":"k","value":)" + value + "}"};
        return Ask<D2C_Resp_SetGameData>(backend.Url() + "data/set?" + AsRoomServerOf(arena), request).errCode;
    };
    EXPECT_EQ(set(60), GameDataErrorCode::GDE_Ok);
    EXPECT_EQ(set(70), GameDataErrorCode::GDE_ParseJson_Error);
    // This is 200,000 brackets. It has to come back as the same orderly error as the depth of 70,
    // so the depth must be bounded before anything follows the nesting down to its end.
    EXPECT_EQ(set(100'000), GameDataErrorCode::GDE_ParseJson_Error);
}

TEST_F(BackendTest, RefusesAWriteBeyondTheGamesLimitsAndChangesNothing) {
    // The limits are small enough to count by hand: 8 bytes for a value, 2 keys, and 16 bytes for
    // a game with its keys included.
    Backend run({.dataLimits = {.valueBytes = 8, .keys = 2, .bytes = 16}});
    // The queries are made once and looked up afterwards, because making one publishes a map and
    // opens a room each time.
    const std::map<uint64_t, std::string> asServerOf{{1, AsRoomServerOfGame(run, 1)}, {2, AsRoomServerOfGame(run, 2)}};
    const auto set = [&](uint64_t game, const std::string& key, const std::string& value) {
        const C2D_Req_SetGameData request{.gameGuid = game, .gameData = Json{{"key", key}, {"value", value}}.dump()};
        return Ask<D2C_Resp_SetGameData>(run.Url() + "data/set" + asServerOf.at(game), request).errCode;
    };
    const auto get = [&](const std::string& key) {
        return Ask<D2C_Resp_GetGameData_New>(run.Url() + "data/get" + asServerOf.at(1),
                                             C2D_Req_GetGameData_New{.gameGuid = 1, .strKey = key})
            .gameData;
    };
    using enum GameDataErrorCode;
    // A value is measured as JSON text, so the quotes count: six digits make 8 bytes and seven
    // make 9. The read that follows finds the first value, so the refused write did not replace
    // it.
    EXPECT_EQ(set(1, "a", "123456"), GDE_Ok) << "8 bytes of JSON text";
    EXPECT_EQ(set(1, "a", "1234567"), GDE_Error) << "one byte more than a value may hold";
    EXPECT_EQ(get("a"), R"("123456")");
    EXPECT_EQ(set(1, "b", "1"), GDE_Ok);
    EXPECT_EQ(set(1, "c", "1"), GDE_Error) << "a third key";
    EXPECT_EQ(set(1, "b", "12"), GDE_Ok) << "a key that is there takes another value within the bytes";
    // Key "a" takes 1 + 8 = 9 bytes and key "b" with its quoted four digits 1 + 6 = 7, together
    // 16. If the old value of "b" were not taken off first, its 5 bytes would push the sum to 21.
    // One digit more gives 17 and is refused.
    EXPECT_EQ(set(1, "b", "1234"), GDE_Ok) << "16 bytes with the keys, the old value's counted out with its key";
    EXPECT_EQ(set(1, "b", "12345"), GDE_Error) << "17 bytes with the keys";
    // Counting up would create the key, so it has to obey the limit on keys as setting does. The
    // read after it finds nothing, which shows that no key with a zero or half-made count was left
    // behind.
    const C2D_Req_IncGameData count{.gameGuid = 1, .strKey = "c", .nDelta = 1};
    EXPECT_EQ(Ask<D2C_Resp_IncGameData>(run.Url() + "data/inc" + asServerOf.at(1), count).errCode, GDE_Error)
        << "a third key";
    EXPECT_EQ(Ask<D2C_Resp_GetGameData_New>(run.Url() + "data/get" + asServerOf.at(1),
                                            C2D_Req_GetGameData_New{.gameGuid = 1, .strKey = "c"})
                  .errCode,
              GDE_Query_Empty);
    EXPECT_EQ(set(2, "c", "1"), GDE_Ok) << "another game has limits of its own";
    EXPECT_EQ(set(2, "e", "1"), GDE_Ok);
    EXPECT_EQ(set(2, "f", "1"), GDE_Error) << "a third key, though 12 bytes fit";
    const C2D_Req_SetGameData spaced{.gameGuid = 2,
                                     .gameData = R"({"key": "d", "value": 1)" + std::string(2100, ' ') + "}"};
    EXPECT_EQ(Ask<D2C_Resp_SetGameData>(run.Url() + "data/set" + asServerOf.at(2), spaced).errCode, GDE_Error)
        << "a record too long to be read for its value";

    const auto rank = [&](const std::string& key) {
        const C2D_Req_SetRankGameData request{.gameGuid = 1, .strKey = key, .intValue = 1};
        return Ask<D2C_Resp_SetRankGameData>(run.Url() + "data/rank/set" + asServerOf.at(1), request).errCode;
    };
    // Game 1 already has its two keys and its 16 bytes of values, yet two rank keys still go in.
    // Ranks are thus counted apart from values, with the same limit of two keys, and the third is
    // refused whether it is set or counted up.
    EXPECT_EQ(rank("laps/a"), GDE_Ok);
    EXPECT_EQ(rank("laps/b"), GDE_Ok);
    EXPECT_EQ(rank("laps/c"), GDE_Error);
    const C2D_Req_IncGameData more{.gameGuid = 1, .strKey = "laps/d", .nDelta = 1};
    EXPECT_EQ(Ask<D2C_Resp_IncGameData>(run.Url() + "data/rank/inc" + asServerOf.at(1), more).errCode, GDE_Error);
    EXPECT_EQ(Ask<D2C_Resp_GetRankGameData_New>(run.Url() + "data/rank/get" + asServerOf.at(1),
                                                C2D_Req_GetRankGameData_New{.gameGuid = 1, .strKey = "laps/d"})
                  .errCode,
              GDE_Query_Empty);
}

TEST_F(BackendTest, WritesOnlyTheKeyThatChanged) {
    const std::filesystem::path file = dataFolder / "data.sqlite";
    Backend run({.dataFile = file});
    const std::map<uint64_t, std::string> asServerOf{{1, AsRoomServerOfGame(run, 1)}, {2, AsRoomServerOfGame(run, 2)}};
    const auto set = [&](uint64_t game, const std::string& key) {
        const C2D_Req_SetGameData request{.gameGuid = game, .gameData = Json{{"key", key}, {"value", 1}}.dump()};
        EXPECT_EQ(Ask<D2C_Resp_SetGameData>(run.Url() + "data/set" + asServerOf.at(game), request).errCode,
                  GameDataErrorCode::GDE_Ok);
    };
    // A row that is written again takes a new number; the others keep theirs.
    const auto rows = [&] {
        std::vector<std::string> found;
        // The file is read through a connection of the test's own while the backend is still
        // running, so the rows seen here have already been written out and are not waiting for its
        // shutdown.
        Database(file).Run("SELECT game, key, rowid FROM game_values ORDER BY rowid", {}, [&](const SqlRow& row) {
            found.push_back(fmt::format("{}/{}@{}", row.Text(0), row.Text(1), row.Integer(2)));
        });
        return found;
    };
    set(1, "a");
    set(1, "b");
    set(2, "c");
    set(1, "b");
    // The removal comes after the second write of "b" on purpose. SQLite gives a new row the
    // number after the largest one in the table, so with "c" gone earlier "b" would have become 3
    // and not 4.
    const C2D_Req_RemoveGameData remove{.gameGuid = 2, .strKey = "c"};
    EXPECT_EQ(Ask<D2C_Resp_RemoveGameData>(run.Url() + "data/remove" + asServerOf.at(2), remove).errCode,
              GameDataErrorCode::GDE_Ok);
    // The writes number "a" 1, "b" 2 and "c" 3, and writing "b" again moves it to 4. Had the whole
    // store been written each time, "b" could not stand at 4 beside an "a" still at 1.
    EXPECT_THAT(rows(), testing::ElementsAre("1/a@1", "1/b@4"));
}

TEST_F(BackendTest, RemovesWhatAKilledRunLeftBesideItsStore) {
    // No process can have a number above the kernel's largest; a living one's copy may still be on its way.
    const std::filesystem::path dead = dataFolder / ".writing-4194305-3";
    // The parent of the test process is certain to have a number of its own and is running while
    // the test does, so it serves as another living writer.
    const std::filesystem::path living = dataFolder / fmt::format(".writing-{}-1", getppid());
    // This name starts like the others but has no process number, so the clean-up must leave it
    // alone rather than go by the beginning of the name.
    const std::filesystem::path other = dataFolder / ".writing-notes";
    for (const auto& file : {dead, living, other}) ASSERT_TRUE(WriteFileAtomically(file, "{\"values\""));
    // The clean-up is part of the start, so the three files are written first and checked as soon
    // as the constructor has returned.
    const Backend run({.dataFile = dataFolder / "data.json"});
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(living));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(BackendTest, EveryServiceListensOnlyAtItsAddress) {
    const Backend withChat({.chat = true});
    // The port follows the last colon, as the first one belongs to the scheme. Reading the number
    // stops at the slash that ends the URL.
    const auto port = [](const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); };
    const int ports[] = {port(withChat.Url()), port(withChat.speech.Url()), withChat.coEdit.Port(),
                         withChat.chat->Port()};
    // Every address of 127/8 is this machine's, but only 127.0.0.1 was asked for.
    const auto answers = [](const char* host, int at) {
        // A plain TCP connection is enough to tell whether something listens, whatever protocol
        // the service speaks, so one probe fits all four ports. It is closed before the answer is
        // returned, so no descriptor is left over.
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(uint16_t(at)), .sin_addr = {}, .sin_zero = {}};
        inet_pton(AF_INET, host, &address.sin_addr);
        const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        return connected;
    };
    for (const int at : ports) {
        // The first check makes the second one meaningful: a service that had not started would
        // also refuse the other address.
        EXPECT_TRUE(answers("127.0.0.1", at)) << at;
        EXPECT_FALSE(answers("127.0.0.2", at)) << at;
    }
}

TEST_F(BackendTest, RefusesGarbageAndAPortInUse) {
    // The address and key are right, so the single byte that is no packet is what gets refused. It
    // is posted without Ask, which expects a success.
    EXPECT_EQ(Fetch(HttpRequest::Post(Route("HeatUrl"), {0xFF})).status, 400);
    const int port = std::stoi(backend.Url().substr(backend.Url().rfind(':') + 1));
    // The fixture's backend is still listening on that port. A second one has to fail as it is
    // built, so that it cannot seem to run while the first gets its requests.
    EXPECT_THROW(Backend({.port = port}), std::runtime_error);
}

}  // namespace
}  // namespace qv::backend
