#pragma once

#include <gmock/gmock.h>

#include <list>

#include "backend/backend.h"
#include "fixtures/world/world_test.h"
#include "net/protocol/records/message_id.h"
#include "net/room/kcp/kcp_network_interface.h"
#include "support/console_capture.h"

namespace qv::test {

/// A client that says whatever a test wants, over a real socket.
class RawClient {
public:
    explicit RawClient(int port);

    template <proto::Record T>
    void Send(proto::MSGID id, const T& record) {
        link.SendMessage(ToMsgId(id), ProtoTool::GetPacket(record));
    }
    /// The bodies of that id so far.
    std::vector<Bytes> Received(proto::MSGID id) const;

    KcpNetworkInterface link;

private:
    std::vector<Package> packages_;
};

/// A room server in this process, which the stand-in backend has given a room. It has yet to finish loading its map.
class RoomTest : public WorldTest {
protected:
    static constexpr uint64_t kMapId = 5, kGameId = 6;

    void SetUp() override;
    void TearDown() override;

    /// What the backend gave an account that signed in and matched into a room.
    struct Ticket {
        std::string token;
        std::string sign;
    };

    void FinishLoading();
    RawClient& Connect();
    /// Makes the account known, with a token, and matches it into the room, once: later calls give the same.
    const Ticket& Seat(const std::string& account, uint64_t room = 0);
    /// Asks to enter with a seat in the room, showing its sign as the token as a client does, and waits for the
    /// answer.
    proto::SCEnterRoom Enter(RawClient& client, const std::string& account);
    /// Asks to enter with the request as it is.
    static proto::SCEnterRoom Enter(RawClient& client, const proto::CSEnterRoom& request);
    /// Reports the map as loaded, with the account's sign for the room, or with `sign` where it is given.
    void ReportLoaded(RawClient& client, int32_t uid, const std::string& account, const std::string& roleTemplate = {},
                      const std::optional<std::string>& sign = {});
    /// Connects, enters and waits until the player is in the game.
    RawClient& Join(const std::string& account);
    /// Waits until the server has handled all that the client has sent.
    static void Settle(RawClient& client);

    /// Waits for that many reports on a route of the room manager, and returns the last.
    template <proto::Record T>
    T Report(const std::string& route, size_t count = 1) {
        EXPECT_TRUE(StepUntil([&] { return backend.server.Received(route).size() >= count; }));
        return ProtoTool::GetStruct<T>(AsBytes(backend.server.Received(route).at(count - 1).body));
    }

    ConsoleCapture log;
    backend::Backend backend;
    uint64_t roomId = 0;
    /// By room and account.
    std::map<std::pair<uint64_t, std::string>, Ticket> tickets;
    std::list<RawClient> clients;
    /// Runs the sockets of the server and of the raw clients.
    Subscription serverSteps;
    std::vector<Subscription> subscriptions;
};

}  // namespace qv::test
