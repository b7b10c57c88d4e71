/*
 * Sends requests from the engine's HTTP client to servers inside the test process and checks the
 * answers, the files written and the kinds of failure. A test sets the routes, calls Serve to
 * start the server on its own thread, then fetches, which steps frames until the transfer is done.
 * Handlers may block until the fixture's destructor releases them. Where a server must stay silent
 * or use a certificate, the test brings its own.
 */
#include "engine/io/http_client.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "engine/io/files.h"
#include "support/engine_test.h"
#include "support/raw_connection.h"
#include "support/test_certificate.h"

namespace qv {
namespace {

using httplib::Request;
using httplib::Response;

class HttpClientTest : public test::EngineTest {
protected:
    /// Starts the server, once its routes are set, and gives its base URL.
    std::string Serve() {
        // With one request to a connection, no server thread is left waiting on an idle connection
        // when the server stops.
        server.set_keep_alive_max_count(1);
        // Binding happens before the thread starts, so the port is known here and can go into the
        // URL.
        const int port = server.bind_to_any_port("127.0.0.1");
        thread = std::jthread([this] { server.listen_after_bind(); });
        EXPECT_TRUE(test::StepUntil([this] { return server.is_running(); }));
        return "http://127.0.0.1:" + std::to_string(port);
    }

    ~HttpClientTest() override {
        // Handlers waiting on testEnded have to return before the server can finish. Stopping it
        // then ends listen_after_bind, which lets the thread be joined when the members are
        // destroyed.
        release.set_value();
        server.stop();
    }

    static HttpResponse Await(const HttpTransfer& transfer) {
        // Frames are stepped while waiting, and the value is read after that.
        EXPECT_TRUE(test::StepUntil([&] { return transfer.IsDone(); }));
        return transfer.Value();
    }

    static HttpResponse Fetch(HttpRequest request) { return Await(SendHttp(std::move(request))); }

    std::promise<void> release;
    std::shared_future<void> testEnded = release.get_future();
    httplib::Server server;
    // Declared after the server, so it is destroyed first: the jthread joins while the server it
    // runs still exists.
    std::jthread thread;
};

TEST_F(HttpClientTest, GetsRangesThroughRedirects) {
    server.Get("/a b", [](const Request&, Response& out) { out.set_redirect("/data"); });
    server.Get("/data", [](const Request&, Response& out) { out.set_content("0123456789", "text/plain"); });
    // The space in the path is left for the client to encode.
    HttpRequest request = HttpRequest::Get(Serve() + "/a b");
    const HttpResponse whole = Fetch(request);
    EXPECT_TRUE(whole.IsOk());
    // The length is that of the redirect's target, ten digits, and the header is found by its
    // lower-case name.
    EXPECT_EQ(whole.Header("content-length"), "10");

    request.method = "HEAD";
    EXPECT_EQ(Fetch(request).Text(), "");

    // The base is cut from the earlier URL because Serve would bind and start the same server a
    // second time.
    request = HttpRequest::Get(request.url.substr(0, request.url.rfind('/')) + "/data");
    // Both ends of the range count, so 2 to 4 gives three bytes. With the bound of 2 below, that
    // answer fails as a whole and is not cut short.
    request.SetRange(2, 4);
    EXPECT_EQ(Fetch(request).Text(), "234");
    request.maxResponseBytes = 2;
    EXPECT_TRUE(Fetch(request).IsNetworkError());
}

TEST_F(HttpClientTest, AnAnswerCanGoStraightToAFileOrNowhere) {
    const std::string body(300'000, 'q');
    server.Get("/big", [&](const Request&, Response& out) { out.set_content(body, "application/octet-stream"); });
    HttpRequest request = HttpRequest::Get(Serve() + "/big");
    request.bodyFile = dataFolder / "big";
    HttpResponse answer = Fetch(request);
    EXPECT_TRUE(answer.IsOk());
    EXPECT_TRUE(answer.body.empty());
    EXPECT_EQ(ReadTextFile(dataFolder / "big"), body);

    // The missing folder is not created, and the error names the path that could not be written.
    request.bodyFile = dataFolder / "no such folder" / "big";
    EXPECT_EQ(Fetch(request).error, "Cannot write " + request.bodyFile.string());

    request.bodyFile.clear();
    request.discardBody = true;
    const HttpTransfer transfer = SendHttp(request);
    answer = Await(transfer);
    EXPECT_TRUE(answer.IsOk());
    EXPECT_TRUE(answer.body.empty());
    // Discarded bytes still count as downloaded.
    EXPECT_EQ(transfer.DownloadedBytes(), body.size());
    EXPECT_EQ(answer.Header("content-length"), std::to_string(body.size()));
}

TEST_F(HttpClientTest, PostsBytesAndForms) {
    // The answer is the body followed by any header named Evil. If the line break in the Token
    // value below could start a new header, "yes" would follow the three bytes.
    server.Post("/echo", [](const Request& in, Response& out) { out.body = in.body + in.get_header_value("Evil"); });
    server.Post("/form", [](const Request& in, Response& out) {
        const auto file = in.get_file_value("upload");
        out.body = in.get_file_value("account").content + file.filename + file.content;
    });
    const std::string base = Serve();

    // The zero bytes show that the body goes by its length and does not end at the first zero.
    HttpRequest post = HttpRequest::Post(base + "/echo", {0, 255, 0});
    post.headers.emplace_back("Token", "x\r\nEvil: yes");
    EXPECT_EQ(Fetch(post).body, Bytes({0, 255, 0}));
    EXPECT_TRUE(Fetch(HttpRequest::Post(base + "/echo", {})).IsOk());

    const std::vector form{HttpFormPart::Text("account", "42"), HttpFormPart::File("upload", ToBytes("PNG"), "a.png")};
    // The handler joins the account's text, the file's name and its content: "42", "a.png" and
    // "PNG".
    EXPECT_EQ(Fetch(HttpRequest::PostForm(base + "/form", form)).Text(), "42a.pngPNG");
}

TEST_F(HttpClientTest, AFailedConnectionSaysWhetherNobodyAnsweredTheCertificateIsUntrustedOrTimeRanOut) {
    const test::TestCertificate certificate(dataFolder / "tls");
    ASSERT_TRUE(certificate.made);
    httplib::SSLServer secure(certificate.certificate.c_str(), certificate.key.c_str());
    secure.Get("/", [](const httplib::Request&, httplib::Response& out) { out.set_content("hi", "text/plain"); });
    const int securePort = secure.bind_to_any_port("127.0.0.1");
    // Declared after the server it runs, so it is joined before that server is destroyed. The join
    // returns because the test stops the server on its last line.
    const std::jthread serving([&] { secure.listen_after_bind(); });
    ASSERT_TRUE(test::StepUntil([&] { return secure.is_running(); }));
    // A listener that never takes the connection, which therefore never answers.
    const test::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    HttpRequest late = HttpRequest::Get(fmt::format("http://127.0.0.1:{}/", silent.Port()));
    late.timeout = 0.05;

    using enum HttpResponse::Failure;
    EXPECT_EQ(Fetch(HttpRequest::Get("http://127.0.0.1:1/")).failure, Refused);
    // The certificate's authority has not been set yet. The same request succeeds once it has
    // been, so the authority is what makes the difference.
    EXPECT_EQ(Fetch(HttpRequest::Get(fmt::format("https://127.0.0.1:{}/", securePort))).failure, Untrusted);
    EXPECT_EQ(Fetch(late).failure, TimedOut);
    SetHttpsAuthorities(certificate.authority);
    const HttpResponse trusted = Fetch(HttpRequest::Get(fmt::format("https://127.0.0.1:{}/", securePort)));
    // The authorities are set apart from any request, so they are emptied again before the test
    // goes on.
    SetHttpsAuthorities({});
    EXPECT_EQ(trusted.Text(), "hi");
    EXPECT_EQ(trusted.failure, None);
    secure.stop();
}

TEST_F(HttpClientTest, TellsHttpErrorsFromNetworkErrors) {
    server.Get("/odd", [](const Request&, Response& out) { out.status = 880; });
    server.Get("/stall", [this](const Request&, Response& out) {
        // Promises four bytes, sends one and then blocks, so the progress stops at 1 / 4 = 0.25,
        // which a float holds exactly. The wait ends when the fixture is destroyed.
        out.set_content_provider(4, "text/plain", [this](size_t, size_t, httplib::DataSink& sink) {
            sink.write("x", 1);
            testEnded.wait();
            return false;
        });
    });
    const std::string base = Serve();

    const HttpResponse odd = Fetch(HttpRequest::Get(base + "/odd"));
    EXPECT_TRUE(odd.IsHttpError() && !odd.IsNetworkError());
    EXPECT_EQ(odd.status, 880);

    HttpRequest stall = HttpRequest::Get(base + "/stall");
    const HttpTransfer stalled = SendHttp(stall);
    EXPECT_TRUE(test::StepUntil([&] { return stalled.DownloadProgress() == 0.25f; }));
    stalled.Abort();
    stall.timeout = 0.05;
    // Three ways to get no complete answer: aborted by the caller, out of time, and refused by a
    // port where nobody listens.
    for (const HttpResponse& failed : {Await(stalled), Fetch(stall), Fetch(HttpRequest::Get("http://127.0.0.1:1/"))}) {
        EXPECT_TRUE(failed.IsNetworkError() && !failed.IsHttpError());
        EXPECT_NE(failed.error, "");
    }
    // A path built on an empty base is no host to look up.
    const HttpResponse baseless = Fetch(HttpRequest::Get("resource/T1"));
    EXPECT_TRUE(baseless.IsNetworkError());
    EXPECT_EQ(baseless.error, "\"resource/T1\" names no server");
}

TEST_F(HttpClientTest, TransfersPastTheBoundOnConnectionsWaitTheirTurn) {
    // A server that takes connections and never answers, so that each holds its transfer.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 64 has room for all 40 transfers, so the limit of 32 seen below is the client's
    // and not the listener's.
    ASSERT_EQ(listen(listener, 64), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = fmt::format("http://127.0.0.1:{}/held", ntohs(address.sin_port));
    std::vector<HttpTransfer> transfers;
    for (int each = 0; each < 40; ++each) transfers.push_back(SendHttp(HttpRequest::Get(url)));
    std::vector<int> open;
    size_t taken = 0;
    const auto take = [&] {
        // The listener does not block: accept4 returns -1 once no connection is waiting, which
        // ends the loop.
        for (int connection; (connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++taken) {
            open.push_back(connection);
        }
    };
    ASSERT_TRUE(test::StepUntil([&] { return take(), taken >= 32; }));
    // Takes once more after the count has reached 32, so that a connection beyond the bound would
    // be noticed.
    take();
    EXPECT_EQ(taken, 32u) << "connections at once";
    // Each that ends lets one that waited begin.
    for (const int connection : std::exchange(open, {})) close(connection);
    // The first 32 were moved out of open before being closed, so open now collects the last eight
    // and no descriptor is closed twice.
    ASSERT_TRUE(test::StepUntil([&] { return take(), taken == 40; }));
    for (const int connection : open) close(connection);
    close(listener);
    for (const HttpTransfer& transfer : transfers) EXPECT_TRUE(Await(transfer).IsNetworkError());
}

TEST_F(HttpClientTest, ReadsFilesOnlyWhenAskedTo) {
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "config.json", "{}"));
    const std::string url = "file://" + (dataFolder / "config.json").string();
    server.Get("/trap", [&](const Request&, Response& out) { out.set_redirect(url); });

    EXPECT_EQ(Fetch(HttpRequest::GetFileOrUrl(url)).Text(), "{}");
    // A missing file counts as an HTTP error, as a missing page on a server would.
    EXPECT_TRUE(Fetch(HttpRequest::GetFileOrUrl(url + ".missing")).IsHttpError());
    EXPECT_TRUE(Fetch(HttpRequest::Get(url)).IsNetworkError());
    // The request may read files itself, but a server's redirect must not be able to send it to
    // one.
    EXPECT_TRUE(Fetch(HttpRequest::GetFileOrUrl(Serve() + "/trap")).IsNetworkError());
}

}  // namespace
}  // namespace qv
