/*
 * Tests the HTTP side at three levels: route matching as a plain function, a RestServer inside
 * this process, and the whole program run as a child process in its HTTP mode. In the second, the
 * test holds unanswered exchanges and decides when they are answered, while raw connections send
 * requests that are cut short or slow. In the third, the test also plays the file server from
 * which the program downloads entities, so routes and settings have to be in place before the
 * program starts, and the port is learned from its log.
 */
#include <arpa/inet.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/modules/modules.h"
#include "app/shell/http/rest_server.h"
#include "app/shell/shell_test.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dances/dance_animation.h"
#include "characters/dances/frame_emoji.h"
#include "characters/tools/hook.h"
#include "core/object_model/entity_class.h"
#include "engine/io/files.h"
#include "resources/store/entity_resources.h"
#include "scenarios/process.h"
#include "support/raw_connection.h"
#include "world/parts/containers/model.h"
#include "world/parts/meshes/special_mesh.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

TEST(RestServerRoutes, PathsMatchSegmentBySegment) {
    struct Case {
        std::string_view pattern, path;
        std::optional<RouteParameters> expected;
    };
    // A parameter takes one whole segment, commas included, and the segment may not be empty. A
    // trailing slash adds an empty segment, so "/avatar/man/" has one more than the pattern and
    // does not match.
    const Case cases[] = {
        {"/avatar/{type}", "/avatar/man", RouteParameters{{"type", "man"}}},
        {"/res/{id}", "/res/a,b", RouteParameters{{"id", "a,b"}}},
        {"/avatar/{type}", "/avatar/", std::nullopt},
        {"/avatar/{type}", "/avatar/man/", std::nullopt},
        {"/avatar/{type}", "/avatars/man", std::nullopt},
        {"/avatar/{type}", "/avatar", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchRoute(c.pattern, c.path), c.expected) << c.path;
}

/// A REST server in this process whose one route is answered by the test, when it likes.
class RestServerTest : public ::testing::Test {
protected:
    // The id "now" is answered inside the handler. Any other id is parked in held, and its client
    // waits until the test answers or the server stops.
    RestServerTest()
        : server({{.method = "GET",
                   .pattern = "/res/{id}",
                   .handler = [this](const std::shared_ptr<HttpExchange>& exchange, const RouteParameters& parameters) {
                       if (parameters.at("id") == "now") return exchange->Answer(200, "application/json", "now");
                       const std::lock_guard lock(mutex);
                       // The shared pointer keeps the exchange alive after the handler has
                       // returned, which is what allows a later answer.
                       held.push_back(exchange);
                   }}}) {}

    // Blocks until the answer has come. The result is empty when the connection fails, so it has
    // to be tested before it is dereferenced where that may happen.
    httplib::Result Get(const std::string& path, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", server.Port());
        return client.Get(path, headers);
    }

    size_t Held() {
        // Handlers run on the server's threads while the test polls from its own.
        const std::lock_guard lock(mutex);
        return held.size();
    }

    std::mutex mutex;
    std::vector<std::shared_ptr<HttpExchange>> held;
    // Declared last so that it is destroyed first: its handler uses mutex and held, which must
    // outlive it.
    RestServer server;
};

TEST_F(RestServerTest, AnAnswerMayComeLaterWithoutHoldingUpOthers) {
    // Port 0 lets the system choose a free port, which Port() then gives.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    // Needs a thread of its own, since this Get does not return until the test answers it further
    // down.
    auto slow = std::async(std::launch::async, [&] { return Get("/res/later"); });
    while (Held() == 0) std::this_thread::sleep_for(5ms);

    const auto fast = Get("/res/now");
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->body, "now");
    EXPECT_EQ(fast->get_header_value("Content-Type"), "application/json");
    EXPECT_TRUE(fast->has_header("Date"));

    // Read without the lock: the one request that is parked has been seen by Held(), and none is
    // sent after it that would be.
    held.front()->Answer(200, "application/json", "later");
    const auto answer = slow.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "later");
}

TEST_F(RestServerTest, WhatFitsNoRouteGetsTheNotFoundPage) {
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    httplib::Client client("127.0.0.1", server.Port());
    // In turn an empty id, a trailing slash, a method that has no route, and a path outside the
    // pattern.
    for (const auto& result :
         {client.Get("/res/"), client.Get("/res/now/"), client.Post("/res/now"), client.Get("/")}) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
        EXPECT_EQ(result->body, RestServer::kNotFoundPage);
    }
    EXPECT_EQ(Held(), 0u);
}

TEST_F(RestServerTest, BasicAuthenticationNeedsBothNameAndPassword) {
    server.SetBasicAuth("user", "secret");
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    const auto basic = [](std::string_view name, std::string_view password) {
        return httplib::Headers{httplib::make_basic_authentication_header(std::string(name), std::string(password))};
    };
    EXPECT_EQ(Get("/res/now")->status, 401);
    EXPECT_EQ(Get("/res/now", basic("user", "wrong"))->body, RestServer::kUnauthorizedPage);
    EXPECT_EQ(Get("/res/now", basic("user", "secret"))->body, "now");
}

TEST_F(RestServerTest, ANameWithoutAPasswordAsksForNothing) {
    // An empty password leaves authentication off, so a request without credentials is answered.
    server.SetBasicAuth("user", "");
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    EXPECT_EQ(Get("/res/now")->body, "now");
}

TEST_F(RestServerTest, StoppingReleasesTheRequestsThatWait) {
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    auto waiting = std::async(std::launch::async, [&] { return Get("/res/later"); });
    while (Held() == 0) std::this_thread::sleep_for(5ms);
    // Without an answer from Stop the client's thread would stay blocked and the get() below would
    // not return, as the test itself never answers the held exchange.
    server.Stop();
    const auto answer = waiting.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
}

using test::RawConnection;

TEST_F(RestServerTest, SlowClientsHoldUpNobodyAndOneAddressHoldsOnlyItsShare) {
    // The long silence limit keeps quiet connections from being closed for that reason while the
    // test runs, so what is seen comes from the share per address.
    ASSERT_TRUE(server.Start("127.0.0.1", 0, {.silenceSeconds = 60, .connections = {.perAddress = 4}}));
    // Heads that never end, as a client sends them that means to keep the server's threads.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // With a share of 4, the first four connections stay and the other ten are closed. The last
    // one stands for them.
    for (int i = 0; i < 14; ++i) {
        slow.push_back(std::make_unique<RawConnection>("127.0.0.1", server.Port()));
        // The blank line that ends a head is left out, so the request never becomes whole.
        ASSERT_TRUE(slow.back()->Send("GET /res/now HTTP/1.1\r\nHost: x\r\n"));
    }
    // Those beyond its share are closed unanswered.
    EXPECT_EQ(slow.back()->ReadToEnd(), "");

    // Another loopback address has a share of its own. Its request asks for the connection to be
    // closed, so that ReadToEnd comes to an end.
    RawConnection other("127.0.0.2", server.Port());
    ASSERT_TRUE(other.Send("GET /res/now HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::optional<std::string> answer = other.ReadToEnd();
    ASSERT_TRUE(answer);
    EXPECT_THAT(*answer, testing::StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(*answer, testing::EndsWith("now"));
}

/// Past the bound of all, the oldest connections whose requests have not come whole are closed for a new one, from
/// whatever addresses they come and however far their requests have come.
class RestServerBound : public RestServerTest, public testing::WithParamInterface<std::string_view> {};

TEST_P(RestServerBound, PastItTheOldestThatSentNoWholeRequestAreClosedForANewOne) {
    ASSERT_TRUE(
        server.Start("127.0.0.1", 0, {.silenceSeconds = 60, .connections = {.perAddress = 2, .connections = 5}}));
    // The oldest has sent its whole request and waits for the answer, which it keeps waiting for.
    RawConnection waiting("127.0.0.1", server.Port());
    ASSERT_TRUE(waiting.Send("GET /res/later HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    while (Held() == 0) std::this_thread::sleep_for(5ms);
    // Slow requests from more addresses than one's share could ever stop, up to the bound and past it.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // The waiting request and the first four of these fill the bound of 5. The fifth then pushes
    // out slow[0] and the sixth slow[1], while slow[2] stays until another connection needs room.
    // No address exceeds its share of 2, so that rule closes none of them.
    for (const char* from : {"127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3", "127.0.0.4", "127.0.0.4"}) {
        slow.push_back(std::make_unique<RawConnection>(from, server.Port()));
        ASSERT_TRUE(slow.back()->Send(GetParam()));
    }
    EXPECT_EQ(slow[0]->ReadToEnd(), "") << "the oldest slow one";
    EXPECT_EQ(slow[1]->ReadToEnd(), "");
    EXPECT_TRUE(slow[2]->IsOpen());

    // The bound is full again here, so this connection too gets in at the cost of a slow one, and
    // the oldest of all, which waits for its answer, is passed over.
    RawConnection other("127.0.0.5", server.Port());
    ASSERT_TRUE(other.Send("GET /res/now HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::optional<std::string> answer = other.ReadToEnd();
    ASSERT_TRUE(answer);
    EXPECT_THAT(*answer, testing::EndsWith("now"));

    held.at(0)->Answer(200, "text/plain", "later");
    EXPECT_THAT(waiting.ReadToEnd().value_or(""), testing::HasSubstr("later")) << "a request under way is kept";
}

// One request stops inside its head, the other has a whole head but 4 of the 100 body bytes it
// declares. Neither counts as whole.
INSTANTIATE_TEST_SUITE_P(SlowRequests, RestServerBound,
                         testing::Values("GET /res/now HTTP/1.1\r\nHost: x\r\n",
                                         "GET /res/now HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nbody"));

TEST_F(RestServerTest, ARequestThatComesTooSlowlyIsClosedOnceItsGraceIsSpent) {
    ASSERT_TRUE(
        server.Start("127.0.0.1", 0, {.silenceSeconds = 60, .connections = {.grace = 100ms, .bytesPerSecond = 1000}}));
    // Sent whole before the slow ones, so that its long wait can be shown not to count against the
    // pace.
    RawConnection waiting("127.0.0.1", server.Port());
    ASSERT_TRUE(waiting.Send("GET /res/later HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    while (Held() == 0) std::this_thread::sleep_for(5ms);
    // Each would keep the connection for ever at a byte every few seconds.
    RawConnection head("127.0.0.2", server.Port());
    RawConnection body("127.0.0.3", server.Port());
    ASSERT_TRUE(head.Send("GET /res/now HTTP/1.1\r\nHo"));
    // Two bytes of 100000 buy 2 ms at 1000 bytes per second, so the grace of 100 ms is soon spent.
    ASSERT_TRUE(body.Send("GET /res/now HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\nbo"));
    // A second of the rate, paid for by the body that came, beyond the grace.
    RawConnection paced("127.0.0.4", server.Port());
    // The 1000 body bytes sent at once are worth 1000 / 1000 = 1 second on top of the grace. One
    // byte of the declared 1001 is held back, so the request is still incomplete.
    ASSERT_TRUE(paced.Send("GET /res/now HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 1001\r\n\r\n" +
                           std::string(1000, 'b')));
    // These reads return when the server closes the two connections. The last byte of paced goes
    // out after that, so it is shown to outlive them within its paid second.
    EXPECT_EQ(head.ReadToEnd(), "");
    EXPECT_EQ(body.ReadToEnd(), "");
    ASSERT_TRUE(paced.Send("b"));
    EXPECT_THAT(paced.ReadToEnd().value_or(""), testing::EndsWith("now")) << "a body that keeps pace";

    held.at(0)->Answer(200, "text/plain", "later");
    EXPECT_THAT(waiting.ReadToEnd().value_or(""), testing::HasSubstr("later")) << "a whole request has no pace to keep";
}

/// The program in the HTTP-server mode, with a file server of the test's.
class HttpServerMode : public test::ShellTest {
protected:
    // listen_after_bind blocks fileThread and takes no notice of a jthread's stop request. Without
    // this call, joining the thread when the members are destroyed would wait for ever.
    ~HttpServerMode() override { files.stop(); }

    /// Starts the file server, writes the settings with `extra` members, and starts the program.
    void Run(std::string_view extra = R"("httpServerPort": 0)") {
        // Bound before the thread starts, so the port is known for the settings.
        const int filePort = files.bind_to_any_port("127.0.0.1");
        fileThread = std::jthread([this] { files.listen_after_bind(); });
        const std::string address = "http://127.0.0.1:" + std::to_string(filePort);
        // Doubled braces are literal ones for fmt. The extra members come last, so a name repeated
        // there is meant to replace the one before it, as the test of the missing address does
        // with an empty resDetailServerGlobalUrl.
        Write("config/http_server_cfg.json", fmt::format(R"({{"fileServerLocalUrl": "{0}", "fileServerGlobalUrl": "{0}",
                               "resDetailServerLocalUrl": "x", "resDetailServerGlobalUrl": "y", {1}}})",
                                                         address, extra));
        // Started last, when its settings are written and the file server's port is bound.
        program.emplace(std::vector<std::string>{"--type", "http", "--config", dataFolder / "config"});
    }

    /// The port it listens on, once it says so.
    int Port() {
        const std::string said = "listening on port ";
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // Reads the whole log again every 20 ms and takes the number that follows the text. After
        // 30 seconds the test is marked as failed and 0 is returned.
        for (std::string errors; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
            errors = program->Errors();
            if (const size_t at = errors.find(said); at != std::string::npos)
                return std::stoi(errors.substr(at + said.size()));
        }
        ADD_FAILURE() << program->Errors();
        return 0;
    }

    httplib::Server files;
    // Declared after files, so it is joined before the server it runs is destroyed.
    std::jthread fileThread;
    std::optional<test::Process> program;
};

TEST_F(HttpServerMode, AnswersAvatarsAndResourcesAndStopsCleanly) {
    // A shirt lies on the file server, and a second id is unknown there.
    const std::string shirtId = "T1.shirt-0000000001", missingId = "T1.missing-00000001";
    // Entities are made and written in this process too, so the classes must be registered here
    // before the first MakeEntity.
    RegisterAllClasses();
    QVShirt& shirt = MakeEntity<QVShirt>(SERVER_OWNER);
    shirt.SetName("Shirt");
    shirt.Garment().TextureId.Set("qvid://T3.tex");
    const std::string blob(AsText(WriteEntityData(std::vector<QVEntity*>{&shirt}, EAssetType::Model)));
    const int shirtClass = shirt.Class().Index();
    // And a hat: one hook with one mesh.
    const std::string hatId = "T1.hat-000000000001";
    QVModel& hat = MakeEntity<QVModel>(SERVER_OWNER);
    hat.SetName("Hat");
    hat.EnterWorld();
    QVHook& hook = MakeEntity<QVHook>(SERVER_OWNER);
    hook.EnterWorld();
    hook.SetParent(&hat);
    hook.Hook.HookPart.Set(HookHumanoidBodyPart::HatPoint);
    hook.Hook.PositionOffset.Set({0, 0.1f, 0});
    QVSpecialMesh& mesh = MakeEntity<QVSpecialMesh>(SERVER_OWNER);
    mesh.EnterWorld();
    mesh.SetParent(&hook);
    mesh.FileMesh.MeshId.Set("qvid://T3.mesh");
    const std::string hatBlob(AsText(WriteEntityData(std::vector<QVEntity*>{&hat}, EAssetType::Model)));
    files.Get("/resource/" + hatId, [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(hatBlob, "application/octet-stream");
    });
    // A dance with its music, and a frame emoji's sheet of four cells.
    const std::string danceId = "T1.dance-00000000001", emojiId = "T1.emoji-00000000001";
    auto& dance = MakeEntity<QVDanceAnimation>(SERVER_OWNER);
    dance.SetName("Sway");
    dance.NewAnimation.ClipId.Set("qvid://T3.sway");
    dance.AudioSource.AudioClip.Set("qvid://T3.beat");
    auto& emoji = MakeEntity<QVFrameEmoji>(SERVER_OWNER);
    emoji.SetName("Smile");
    emoji.FrameEmoji.Image.Set("qvid://T3.smile");
    emoji.FrameImage.TilesX.Set(4);
    emoji.FrameImage.Count.Set(4);
    // The cast fixes the pair's second type as QVEntity*, so that the emoji's braces convert to
    // the same type as the dance's.
    for (const auto& [id, entity] : {std::pair{danceId, static_cast<QVEntity*>(&dance)}, {emojiId, &emoji}}) {
        const std::string served(AsText(WriteEntityData(std::vector<QVEntity*>{entity}, EAssetType::Model)));
        // Captured by value, since served ends with each turn of the loop and the handler is
        // called long after.
        files.Get("/resource/" + id, [served](const httplib::Request&, httplib::Response& response) {
            response.set_content(served, "application/octet-stream");
        });
    }
    // Atomic because the handlers count on the file server's threads while the test reads here.
    std::atomic<int> shirtDownloads = 0, missingDownloads = 0;
    files.Get("/resource/" + shirtId, [&](const httplib::Request&, httplib::Response& response) {
        ++shirtDownloads;
        response.set_content(blob, "application/octet-stream");
    });
    files.Get("/resource/" + missingId, [&](const httplib::Request&, httplib::Response& response) {
        ++missingDownloads;
        response.status = 404;
    });
    Run();
    httplib::Client client("127.0.0.1", Port());
    client.set_read_timeout(30s);

    // Until the avatars are built, both routes have nothing to say.
    nlohmann::json man;
    // Up to 500 tries 20 ms apart, so the avatars have at least ten seconds to be built.
    for (int tries = 0; tries < 500 && !man.is_array(); ++tries, std::this_thread::sleep_for(20ms)) {
        const auto answer = client.Get("/avatar/man");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        // Not ready is told by the body "404" under status 200. The probe below asks for the shirt
        // alone, so even if it is downloaded there the later counts hold: the shirt is kept, and
        // the missing id has not been asked for.
        if (answer->body == "404") {
            // Unless the avatars have come in between.
            if (!client.Get("/res/" + shirtId)->body.empty()) EXPECT_NE(client.Get("/avatar/man")->body, "404");
        } else {
            man = nlohmann::json::parse(answer->body);
        }
    }
    ASSERT_TRUE(man.is_array()) << program->Errors();
    // Of the eighteen body parts that the description names, the root is a plain part and not described.
    EXPECT_EQ(man.size(), 17u);
    EXPECT_EQ(man[0]["Name"], "Head");
    EXPECT_EQ(man[0]["Part"], "Head");
    EXPECT_TRUE(man[0].contains("ConnectPoint"));
    EXPECT_TRUE(nlohmann::json::parse(client.Get("/avatar/woman")->body).is_array());
    // The type is matched by case, so "Man" is no avatar.
    EXPECT_EQ(client.Get("/avatar/Man")->body, "404");

    // An id that cannot be found maps to the number 404 and does not spoil the rest of the answer.
    const nlohmann::json expected = {{shirtId, {{"Name", "Shirt"}, {"Class", shirtClass}, {"TextureId", "T3.tex"}}},
                                     {missingId, 404}};
    for (int round = 1; round <= 2; ++round) {
        const auto answer = client.Get("/res/" + shirtId + "," + missingId);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(nlohmann::json::parse(answer->body), expected) << answer->body;
        // A description is kept, and what was not found is asked for again.
        EXPECT_EQ(shirtDownloads, 1);
        // In the second round the missing id has been asked for twice and the shirt still once.
        EXPECT_EQ(missingDownloads, round);
    }
    const nlohmann::json accessory = nlohmann::json::parse(client.Get("/res/" + hatId)->body)[hatId];
    ASSERT_EQ(accessory["Accessory"].size(), 1u) << accessory;
    EXPECT_EQ(accessory["Accessory"][0]["HookPoint"], "HatPoint");
    // The skeleton's node that holds the point.
    EXPECT_EQ(accessory["Accessory"][0]["HookSlot"], "head_slot");
    // The offset was set as 0.1f, which widened to a double is about 0.1000000015. The comparison
    // holds because the description writes the short form 0.1.
    EXPECT_EQ(accessory["Accessory"][0]["PositionOffset"], nlohmann::json::parse(R"({"x":0,"y":0.1,"z":0})"));
    EXPECT_EQ(accessory["Accessory"][0]["MeshId"], "T3.mesh");
    // No texture was set on the mesh, and the description says so with a null.
    EXPECT_EQ(accessory["Accessory"][0]["TextureId"], nullptr);

    const nlohmann::json described = nlohmann::json::parse(client.Get("/res/" + danceId + "," + emojiId)->body);
    EXPECT_EQ(described[danceId]["AnimId"], "T3.sway") << described;
    EXPECT_EQ(described[danceId]["AudioId"], "T3.beat");
    EXPECT_EQ(described[emojiId]["TextureId"], "T3.smile");
    EXPECT_EQ(described[emojiId]["TilesX"], 4);
    // The test sets no interval on the emoji, so this 2 does not come from the values above.
    EXPECT_EQ(described[emojiId]["CycleInterval"], 2);

    // An id stays one segment of the file server's path: a question mark in it is no query.
    EXPECT_EQ(nlohmann::json::parse(client.Get("/res/" + hatId + "%3Fa")->body)[hatId + "?a"], 404);

    // An id too short to be on a file server is not asked for.
    EXPECT_EQ(client.Get("/res/T1.short")->body, R"({"T1.short":404})");

    // SIGINT has to end the program as cleanly as the SIGTERM of the other tests. It also ends
    // here because the file server's handlers refer to locals of this test, such as hatBlob.
    EXPECT_EQ(program->Stop(SIGINT), 0) << program->Errors();
}

TEST_F(HttpServerMode, WithoutAnAddressItNamesTheSettingAndServesNothing) {
    Run(R"("httpServerPort": 0, "resDetailServerGlobalUrl": "")");
    const std::string why = "http_server_cfg.json: \"resDetailServerGlobalUrl\" is missing or empty";
    ASSERT_TRUE(test::StepUntil([&] { return program->Errors().find(why) != std::string::npos; }, 30))
        << program->Errors();
    // The reason is already logged at this point, so a port opened before the check would show in
    // the same text.
    EXPECT_THAT(program->Errors(), testing::Not(testing::HasSubstr("listening")));
    EXPECT_EQ(program->Stop(SIGTERM), 0) << program->Errors();
}

TEST_F(HttpServerMode, WithTheExportSwitchOnStartUpWritesBothAvatars) {
    const std::filesystem::path man = dataFolder / "exported/man.json", woman = dataFolder / "exported/woman.json";
    Run(fmt::format(R"("httpServerPort": 0, "bExport": true, "jAvatarManFile": "{}", "jAvatarWomanFile": "{}")",
                    man.string(), woman.string()));
    // Waits for the woman's file and then reads the man's, which relies on the man's being written
    // first.
    ASSERT_TRUE(test::StepUntil([&] { return std::filesystem::exists(woman); }, 60)) << program->Errors();
    // With exceptions off, missing or broken text gives a discarded value, so the next line fails
    // the test and nothing is thrown.
    const nlohmann::json written = nlohmann::json::parse(ReadTextFile(man).value_or(""), nullptr, false);
    ASSERT_TRUE(written.is_array());
    EXPECT_GE(written.size(), 17u);
    EXPECT_EQ(program->Stop(SIGTERM), 0) << program->Errors();
}

TEST_F(HttpServerMode, ANameWithoutAPasswordKeepsItFromServing) {
    // RestServer by itself takes a name without a password as no authentication. The program
    // therefore refuses such a pair, so that it does not serve openly when a login was meant.
    Run(R"("httpServerPort": 0, "httpServerUserName": "admin")");
    const std::string why = R"("httpServerUserName" and "httpServerPassword" are set only together)";
    ASSERT_TRUE(test::StepUntil([&] { return program->Errors().find(why) != std::string::npos; }, 30))
        << program->Errors();
    EXPECT_THAT(program->Errors(), testing::Not(testing::HasSubstr("listening")));
    EXPECT_EQ(program->Stop(SIGTERM), 0) << program->Errors();
}

}  // namespace
}  // namespace qv
