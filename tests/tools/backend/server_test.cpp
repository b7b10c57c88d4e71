#include "backend/server.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>

#include "support/engine_test.h"
#include "support/raw_connection.h"
#include "support/test_certificate.h"

namespace qv::backend {
namespace {

using namespace std::chrono_literals;
using test::RawConnection;

constexpr std::string_view kWhole = "GET /now HTTP/1.1\r\nHost: x\r\n\r\n";

/// A server whose route "later" answers once the test lets it, and "now" at once.
class GatedServer : public test::EngineTest {
protected:
    GatedServer() {
        server.On("now", [](const Request&) { return Reply{.body = "now"}; });
        server.OnUnlocked("later", [this](const Request&) {
            arrived.set_value();
            return Reply{.body = later.get_future().get()};
        });
    }

    int Port() const { return std::stoi(server.Url().substr(server.Url().rfind(':') + 1)); }

    /// Sends a request that waits for its answer until `later` is set, once the handler has it.
    std::unique_ptr<RawConnection> Waiting(std::string_view request = "GET /later HTTP/1.1\r\nHost: x\r\n\r\n") {
        auto waiting = std::make_unique<RawConnection>("127.0.0.1", Port());
        EXPECT_TRUE(waiting->Send(request));
        arrived.get_future().wait();
        return waiting;
    }

    Server server;
    std::promise<void> arrived;
    std::promise<std::string> later;
};

/// Past the bound of all, the oldest connections whose requests have not come whole are ended for a new one, from
/// whatever addresses they come and however far their requests have come; one address gets only its share.
class GatedServerBound : public GatedServer, public testing::WithParamInterface<std::string_view> {};

TEST_P(GatedServerBound, PastItTheOldestThatBroughtNoWholeRequestAreEndedForANewOne) {
    server.Listen({}, {.perAddress = 2, .connections = 5});
    const auto waiting = Waiting();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (const char* from : {"127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3", "127.0.0.4", "127.0.0.4"}) {
        slow.push_back(std::make_unique<RawConnection>(from, Port()));
        ASSERT_TRUE(slow.back()->Send(GetParam()));
    }
    EXPECT_EQ(slow[0]->ReadToEnd(), "") << "the oldest slow one";
    EXPECT_EQ(slow[1]->ReadToEnd(), "");
    EXPECT_TRUE(slow[2]->IsOpen());

    RawConnection beyondItsShare("127.0.0.4", Port());
    ASSERT_TRUE(beyondItsShare.Send(kWhole));
    EXPECT_EQ(beyondItsShare.ReadToEnd(), "");

    RawConnection other("127.0.0.5", Port());
    ASSERT_TRUE(other.Send(kWhole));
    EXPECT_THAT(other.ReadToEnd().value_or(""), testing::EndsWith("now"));

    later.set_value("later");
    EXPECT_THAT(waiting->ReadToEnd().value_or(""), testing::EndsWith("later")) << "a request under way is kept";
}

INSTANTIATE_TEST_SUITE_P(
    SlowRequests, GatedServerBound,
    testing::Values("GET /now HTTP/1.1\r\nHost: x\r\n",
                    "POST /now HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nbody",
                    "POST /now HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody"));

TEST_F(GatedServer, ARequestThatComesTooSlowlyIsEndedOnceItsGraceIsSpent) {
    server.Listen({}, {.grace = 100ms, .bytesPerSecond = 1000});
    // A posted body is read by the route itself, after which its request is whole as a head alone is.
    const auto waiting = Waiting("POST /later HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nbody");
    // Each would keep its connection for ever at a byte every few seconds.
    RawConnection head("127.0.0.2", Port());
    RawConnection body("127.0.0.3", Port());
    ASSERT_TRUE(head.Send("GET /now HTTP/1.1\r\nHo"));
    ASSERT_TRUE(body.Send("POST /now HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\nbo"));
    EXPECT_EQ(head.ReadToEnd(), "");
    EXPECT_EQ(body.ReadToEnd(), "");

    later.set_value("later");
    EXPECT_THAT(waiting->ReadToEnd().value_or(""), testing::EndsWith("later")) << "a whole request keeps no pace";
}

TEST_F(GatedServer, AHandshakeThatNeverComesIsEndedAsAHeadIs) {
    const test::TestCertificate certificate(dataFolder / "tls");
    ASSERT_TRUE(certificate.made);
    Server secure(certificate.certificate, certificate.key);
    secure.Listen({}, {.grace = 100ms});
    const int port = std::stoi(secure.Url().substr(secure.Url().rfind(':') + 1));
    RawConnection silent("127.0.0.2", port);
    EXPECT_EQ(silent.ReadToEnd(), "");
}

}  // namespace
}  // namespace qv::backend
