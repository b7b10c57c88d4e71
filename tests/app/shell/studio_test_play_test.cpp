#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/shell/studio_shell_test.h"
#include "core/runtime/app_const.h"
#include "core/runtime/debug_cmd_services.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/kcp/kcp_network_interface.h"
#include "net/room/package.h"

namespace qv {
namespace {

using proto::MSGID;
using StudioTestPlay = test::StudioShellTest;

/// A loopback UDP port that nobody holds, in place of the machine's test play port, where another run may play.
uint16_t FreeUdpPort() {
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t length = sizeof(address);
    EXPECT_EQ(bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    return ntohs(address.sin_port);
}

/// Enters the editor's room as `guid`, showing `key`, and gives the code of the answer, or nothing.
std::optional<proto::ResponseCode> Enter(const std::string& guid, const std::string& key) {
    KcpNetworkInterface link(static_cast<uint16_t>(AppConst().DebugCmdPort), "127.0.0.1", {},
                             KcpNetworkInterface::Driver::Caller);
    std::optional<proto::ResponseCode> code;
    link.OnRecAll = [&](Package package) {
        if (package.isData && package.msgId == ToMsgId(MSGID::MSG_SCEnterRoom)) {
            code = ProtoTool::GetStruct<proto::SCEnterRoom>(package.data).code;
        }
    };
    link.Connect();
    bool sent = false;
    const bool answered = test::StepUntil([&] {
        link.SocketUpdate();
        if (link.Valid() && !std::exchange(sent, true)) {
            proto::CSEnterRoom request{.player_guid = guid};
            request.publicParam.Ensure().token = key;
            link.SendMessage(ToMsgId(MSGID::MSG_CSEnterRoom), ProtoTool::GetPacket(request));
        }
        return code.has_value();
    });
    EXPECT_TRUE(answered) << guid;
    return code;
}

TEST_F(StudioTestPlay, EachPlayDrawsAKeyOfItsOwnThatItsRoomAsksForAndThatAStopForgets) {
    Open();
    AppConst().DebugCmdPort = FreeUdpPort();
    const DebugCmdServices& services = DebugCmdServices::sharedInstance();
    std::string previous = "no key";
    for (int play = 1; play <= 2; ++play) {
        // The edited map loads again after a stop before it can be played again.
        ASSERT_TRUE(test::StepUntil([] { return StudioController::Instance->StartTestPlay(0); })) << play;
        const std::string key = services.entryKey;
        EXPECT_EQ(key.size(), 32u);
        EXPECT_NE(key, previous);
        // The last play's key opens nothing now; this play's does.
        EXPECT_EQ(Enter("stranger", previous), proto::ResponseCode::account_be_reject) << play;
        EXPECT_EQ(Enter("100001", key), proto::ResponseCode::success) << play;
        StudioController::Instance->StopTestPlay();
        EXPECT_EQ(services.entryKey, "") << play;
        previous = key;
    }
}

}  // namespace
}  // namespace qv
