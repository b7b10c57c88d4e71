/*
 * Opens real loopback connections to a listening socket and hands the accepted ends to a
 * connection gate, which admits, times and ends them. The gate is watched from both sides: through
 * the ids and counts it returns, and through what the client's end of the connection sees. The
 * gate is local to each test, so it is gone before the fixture closes the sockets it was given.
 */
#include "engine/io/connection_gate.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "support/raw_connection.h"

namespace qv {
namespace {

using namespace std::chrono_literals;
using test::RawConnection;

/// Connections from addresses of the test's choosing, and the server's end of each, as a listener accepts them.
class ConnectionGateTest : public testing::Test {
protected:
    ConnectionGateTest() {
        // Port 0 lets the system pick a free port, which getsockname then reads back for the
        // clients to connect to.
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t length = sizeof(address);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        listen(listener_, SOMAXCONN);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ConnectionGateTest() override {
        for (const int accepted : accepted_) close(accepted);
        close(listener_);
    }

    /// A client's connection from `from`, and the server's socket of it.
    std::pair<std::unique_ptr<RawConnection>, int> Connect(const char* from) {
        // The client connects first and waits in the listener's backlog. Connections are made one
        // at a time, so the one accepted next is this client's.
        auto client = std::make_unique<RawConnection>(from, port_);
        const int accepted = accept(listener_, nullptr, nullptr);
        accepted_.push_back(accepted);
        return {std::move(client), accepted};
    }

private:
    int listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port_ = 0;
    std::vector<int> accepted_;
};

TEST_F(ConnectionGateTest, AnAddressGetsItsShareBackAsItsConnectionsAreForgotten) {
    ConnectionGate gate({.perAddress = 2});
    const auto [first, firstSocket] = Connect("127.0.0.2");
    const auto [second, secondSocket] = Connect("127.0.0.2");
    const auto [third, thirdSocket] = Connect("127.0.0.2");
    const auto [other, otherSocket] = Connect("127.0.0.3");
    const ConnectionGate::Id kept = gate.Admit(firstSocket);
    EXPECT_NE(kept, 0u);
    EXPECT_NE(gate.Admit(secondSocket), 0u);
    EXPECT_EQ(gate.Admit(thirdSocket), 0u) << "beyond its share";
    EXPECT_NE(gate.Admit(otherSocket), 0u) << "another address";
    gate.Forget(kept);
    // The second connection still counts, so the forgotten one frees exactly the place that the
    // third needs. Open are then the second, the third and the one from the other address.
    EXPECT_NE(gate.Admit(thirdSocket), 0u);
    EXPECT_EQ(gate.Open(), 3u);
}

TEST_F(ConnectionGateTest, ARequestThatKeepsPaceOrHasComeWholeOutlivesOneThatDoesNot) {
    ConnectionGate gate({.grace = 50ms, .bytesPerSecond = 1000});
    const auto [paced, pacedSocket] = Connect("127.0.0.2");
    const auto [whole, wholeSocket] = Connect("127.0.0.3");
    const auto [stalled, stalledSocket] = Connect("127.0.0.4");
    const auto [again, againSocket] = Connect("127.0.0.5");
    // At 1000 bytes per second, a million bytes are worth 1000 seconds, so this request keeps pace
    // for far longer than the test runs.
    gate.Received(gate.Admit(pacedSocket), 1'000'000);
    gate.Whole(gate.Admit(wholeSocket));
    gate.Admit(stalledSocket);
    // Kept after its answer, it waits for another request as a new connection does.
    const ConnectionGate::Id kept = gate.Admit(againSocket);
    // The same million bytes that keep the paced request alive do not help here, since Awaiting
    // starts the count afresh.
    gate.Received(kept, 1'000'000);
    gate.Whole(kept);
    gate.Awaiting(kept);

    // The two that must end are read to their end first, so the checks on the other two come after
    // a grace period has run out.
    EXPECT_EQ(stalled->ReadToEnd(), "");
    EXPECT_EQ(again->ReadToEnd(), "");
    EXPECT_TRUE(paced->IsOpen());
    EXPECT_TRUE(whole->IsOpen());
    EXPECT_EQ(gate.Open(), 2u);

    gate.Close();
    EXPECT_EQ(paced->ReadToEnd(), "") << "closing ends what still comes in";
    EXPECT_TRUE(whole->IsOpen()) << "and leaves what is answered";
}

}  // namespace
}  // namespace qv
