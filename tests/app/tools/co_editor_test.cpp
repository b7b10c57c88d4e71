#include "app/tools/co_editing/co_editor.h"

#include <gmock/gmock.h>

#include <thread>

#include "backend/co_edit_relay.h"
#include "core/runtime/app_const.h"
#include "fixtures/world/world_test.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/team.h"
#include "net/room/byte_convert.h"
#include "online/sync/team_edit/te_cmd_service.h"
#include "online/sync/team_edit/te_input_msg_system.h"
#include "online/sync/team_edit/te_state_controller.h"

namespace qv {
namespace {

using proto::MSGID;
using testing::ElementsAre;

constexpr int64_t kTeam = 7;
/// A kind that the editor's own handler leaves alone, so that only the test's counter sees it.
constexpr int16_t kChange = 4711;

Bytes ChangeFrame() {
    Bytes frame;
    ByteConvert::Append(frame, static_cast<int32_t>(MSGID::MSG_TWR2C_SyncOperateMsg));
    ByteConvert::Append(frame, kChange);
    return frame;
}

class CoEditorTest : public test::WorldTest {
protected:
    CoEditorTest() {
        AppConst().UserId = "alice";
        AppConst().Token = "t-alice";
    }

    /// Runs the editor's frames until the condition holds, or a long while has passed.
    void Until(CoEditor& editor, const std::function<bool()>& done) {
        for (int step = 0; step < 5000 && !done(); ++step) {
            editor.Update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }

    /// Another editor's change, as the relay hands it on.
    static void ReceiveChange() {
        proto::TeamWorkKeepResponse response;
        response.From = "bob";
        response.Data = ChangeFrame();
        TECmdService::Instance().OnRecData(static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute),
                                           ProtoTool::GetPacket(response));
    }

    backend::CoEditRelay relay{
        {.signedIn = [](const std::string& account, const std::string& token) { return token == "t-" + account; },
         .inTeam = [](const std::string&, int64_t team) { return team == kTeam; }}};
};

TEST_F(CoEditorTest, ChangesDuringATestPlayWaitForTheEditedMapAndTheRelayHearsOfTheMapOnce) {
    std::vector<int> applied;
    bool opened = false;
    CoEditor editor({"127.0.0.1", relay.Port()}, kTeam, {.loadOwnMap = [&] { opened = true; }});
    TEInputMsgSystem::DoSyncTransferMsgEvent.Add(
        [&](MsgType kind, RecyclableByteBuffer&, int32_t) { applied.push_back(static_cast<int>(kind)); });
    Until(editor, [&] { return opened; });
    editor.OwnMapLoaded();
    EXPECT_EQ(TEStateController::Instance().TEState(), TeamEditState::Fighting);

    editor.PauseForPlay();
    ReceiveChange();
    for (int frame = 0; frame < 3; ++frame) editor.Update(0);
    EXPECT_TRUE(applied.empty());

    // Play has ended and the saved map is back.
    editor.OwnMapLoaded();
    editor.Update(0);
    EXPECT_THAT(applied, ElementsAre(kChange));
    EXPECT_EQ(TEStateController::Instance().TEState(), TeamEditState::Fighting);

    // The relay handles a connection's messages in order, so once this frame is through, so is any second notice.
    TECmdService::Instance().SendMsg(MSGID::R2Teamwork_Req_Distribute, ChangeFrame());
    Until(editor, [&] { return relay.Relayed() >= 1; });
    EXPECT_EQ(relay.JoinsFinished(), 1u);
}

}  // namespace
}  // namespace qv
