/*
 * Exercises voice channels and the chat that goes with a room, from the numbering of users up to
 * the script calls. A join fetches a token from the backend over HTTP and then enters a relay with
 * it, so tests that need the joined state update the voice client while stepping frames. The
 * signals for leaving, following a friend or losing the connection are fired by hand, and their
 * effect on channel and chat is read back. The voice client, the channel service and the chat are
 * shared by the process, which is why tests and fixtures undo what they set.
 */
#include <gmock/gmock.h>

#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "fixtures/scripting/script_test.h"
#include "net/web/web_hooks.h"
#include "online/social/chat_helper.h"
#include "online/social/chat_module.h"
#include "online/social/friends_state.h"
#include "online/social/im_manager.h"
#include "online/social/voice_channel.h"
#include "online/social/voice_channel_name.h"
#include "online/social/voice_chat.h"
#include "online/social/voice_client.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/client/client_room_hooks.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "tools/backend/fetch.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

TEST(VoiceUid, ARemainderKeepsTheSignAndIsReadAs32Bits) {
    // The results fit a remainder by 4294967295 for a join: 4294967296 leaves 1, and -5 stays -5,
    // which read as unsigned 32 bits is 4294967291. Text that is no number gives 0.
    const std::pair<const char*, uint32_t> joins[] = {
        {"4294967295", 0}, {"4294967296", 1}, {"-5", 4294967291u}, {"7", 7}, {"not a number", 0}};
    for (const auto& [text, uid] : joins) EXPECT_EQ(VoiceUid::ForJoin(text), uid) << text;
    // The volume call fits a remainder by 2147483647 instead and stays signed: 2147483648 leaves 1
    // and -2147483650 leaves -3. One text can thus give different numbers in the two calls.
    EXPECT_EQ(VoiceUid::ForVolume("2147483648"), 1);
    EXPECT_EQ(VoiceUid::ForVolume("-2147483650"), -3);
}

class VoiceChannelTest : public test::EngineTest {
protected:
    VoiceChannelTest() {
        backend.server.KeepRequests();
        // Voice works for a client only; as a server or the editor the service would answer -1.
        QVAppService::sharedInstance().AppType = ApplicationType::Client;
        AppConst().GatewayUrl = backend.Url();
        AppConst().UserId = "ann";
        AppConst().Token = "ann-token";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        // Ann plays in room 9, whose voice channels are "9" and "9." followed by their number; bob in rooms whose ids
        // start as hers does.
        backend.accounts.Add({.account = "bob", .token = "bob-token"});
        const auto rooms = backend.rooms.Rooms();
        // Indexing creates the missing rooms under fixed ids, which Open would not let the test
        // choose. The ids share the prefix 9 on purpose.
        for (const uint64_t id : {9, 90, 900}) (*rooms)[id].id = id;
        backend.rooms.TakeSeat(rooms->at(9), "ann");
        backend.rooms.TakeSeat(rooms->at(90), "bob");
        backend.rooms.TakeSeat(rooms->at(900), "bob");
    }
    ~VoiceChannelTest() override {
        // The body of the destructor runs before the members are destroyed, so the backend is
        // still there while the channel and the relay are left. The settings go last, after the
        // voice has stopped.
        service.Reset();
        VoiceChat().Leave();
        AppConst() = {};
        QVAppService::sharedInstance() = {};
    }

    backend::Backend backend{{.chat = true}};
    VoiceChannelService& service = VoiceChannelService::Instance();
};

TEST_F(VoiceChannelTest, AJoinFetchesATokenAndEntersTheRelayOnceForAChannelAndUid) {
    // A result of 0 says that the join was accepted, not that it is complete: the token is still
    // to be fetched and the relay to be entered.
    ASSERT_EQ(service.JoinChannel("9.1", "1", 1000), 0);
    ASSERT_TRUE(test::StepUntil([&] {
        // The client moves on only when it is updated, so it is done here for each frame.
        VoiceChat().Update();
        return VoiceChat().GetState() == voice::VoiceClient::State::Joined;
    }));
    EXPECT_EQ(service.JoinChannel("9.1", "1", 1000), 0);
    EXPECT_EQ(backend.server.Received("im/voice").size(), 1u) << "already there as that user";

    // A later join whose time stamp is not later than the last starts a minute after it.
    service.JoinChannel("9.2", "1", 1000);
    // The time 1000 is not later than the 1000 of the first join, so the stamp becomes 1000 + 60.
    EXPECT_EQ(service.TokenTimeStamp(), 1060u);
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received("im/voice").size() == 2; }));
    const auto asked = backend.server.Received("im/voice");
    // The second request must name the new channel but still the same account.
    EXPECT_EQ(asked[1].Param("channel"), "9.2");
    EXPECT_EQ(asked[1].Param("account"), "ann");

    service.LeaveChannel();
    EXPECT_TRUE(service.Channel().empty());
    EXPECT_EQ(VoiceChat().GetState(), voice::VoiceClient::State::Out);
}

TEST_F(VoiceChannelTest, OnlyThePlayersOfARoomGetTokensForItsChannelsAndNoneOfAnotherRoomWithTheSamePrefix) {
    // A name is accepted if it is the room's id alone or the id, a dot and one number in its plain
    // form, which may be negative. Leading zeros, a second dot, another separator or a missing
    // number are refused, and so is room 8, where ann has no seat.
    const std::pair<const char*, int> asks[] = {
        {"9", 200},    {"9.1", 200},  {"9.-3", 200}, {"90", 403},    {"900.1", 403}, {"90.01", 403}, {"9001", 403},
        {"9.01", 403}, {"09.1", 403}, {"9.", 403},   {"9.1.2", 403}, {"9x1", 403},   {"", 403},      {"8.1", 403}};
    for (const auto& [channel, status] : asks) {
        const HttpResponse answer = backend::Fetch(HttpRequest::Post(
            backend.Url() + "im/voice?account=ann&token=ann-token&timeStamp=1&channel=" + channel, {}));
        EXPECT_EQ(answer.status, status) << channel;
    }
    // Bob has seats in 90 and 900, so the same names that were refused to ann are granted to him.
    // The refusals above therefore come from the seat and not from the form of the name.
    for (const char* channel : {"90", "900.1"}) {
        const HttpResponse answer = backend::Fetch(HttpRequest::Post(
            backend.Url() + "im/voice?account=bob&token=bob-token&timeStamp=1&channel=" + channel, {}));
        EXPECT_EQ(answer.status, 200) << channel;
    }
    // Ann's own channel, asked for in her name without her token or with bob's.
    for (const char* proof : {"account=ann", "account=ann&token=bob-token", "account=ann&token="}) {
        // A wrong or absent token is answered with 400, unlike the 403 for a proven user who asks
        // for a channel of another room.
        const HttpResponse answer =
            backend::Fetch(HttpRequest::Post(backend.Url() + "im/voice?" + proof + "&timeStamp=1&channel=9", {}));
        EXPECT_EQ(answer.status, 400) << proof;
    }
    EXPECT_EQ(voice::RoomChannelName(9, "1"), "9.1");
    EXPECT_EQ(voice::RoomChannelName(900), "900");
}

TEST_F(VoiceChannelTest, TheRoomServerAndTheEditorHaveNoVoice) {
    // Both types run through the same four calls, which have to answer -1 at once; the empty list
    // of requests after the loop shows that no token was asked for.
    for (const ApplicationType type : {ApplicationType::Server, ApplicationType::Studio}) {
        QVAppService::sharedInstance().AppType = type;
        EXPECT_EQ(service.JoinChannel("9.1", "1", 1), -1);
        EXPECT_EQ(service.MuteLocalAudioStream(true), -1);
        EXPECT_EQ(service.SetRemoteVolumeByPlayerUid("1", true), -1);
        EXPECT_EQ(service.DestroyVoice(), -1);
    }
    EXPECT_TRUE(backend.server.Received("im/voice").empty());
}

TEST_F(VoiceChannelTest, MutesChosenBeforeTheJoinHoldInTheChannel) {
    // Nothing has been joined yet, so the choices have to be held by the service or the client
    // until the channel is entered.
    service.MuteLocalAudioStream(true);
    service.MuteAllRomoteAudioStreams(true);
    service.JoinChannel("9.1", "1", 1);
    ASSERT_TRUE(test::StepUntil([&] {
        VoiceChat().Update();
        return VoiceChat().GetState() == voice::VoiceClient::State::Joined;
    }));
    EXPECT_FALSE(VoiceChat().IsMicrophoneOn());
    // Bob is not in the channel; muting everyone has to cover a speaker by name even before he is
    // heard.
    EXPECT_TRUE(VoiceChat().IsSpeakerMuted("bob"));
}

TEST_F(VoiceChannelTest, DestroyingTheVoiceLeavesTheRelayAndForgetsTheMutes) {
    service.MuteLocalAudioStream(true);
    service.JoinChannel("9.1", "1", 1);
    ASSERT_TRUE(test::StepUntil([&] {
        VoiceChat().Update();
        return VoiceChat().GetState() == voice::VoiceClient::State::Joined;
    }));
    EXPECT_EQ(service.DestroyVoice(), 0);
    // Destroying does more than leave: besides the empty channel and the state Out, the microphone
    // chosen as muted is on again.
    EXPECT_TRUE(service.Channel().empty());
    EXPECT_EQ(VoiceChat().GetState(), voice::VoiceClient::State::Out);
    EXPECT_FALSE(service.IsLocalMuted());
    EXPECT_TRUE(VoiceChat().IsMicrophoneOn());
}

TEST_F(VoiceChannelTest, TheChosenVolumesReachTheVoiceEngineInPercent) {
    // The module is connected before the signal is fired, since a signal does not reach a receiver
    // that connects afterwards.
    ChatModule().connect();
    // The first number is the recording volume and the second the playback volume, in percent: 200
    // becomes 2.0 and 50 becomes 0.5.
    QVGameSettingService::VoiceChatVolumes().Emit(200, 50);
    EXPECT_FLOAT_EQ(VoiceChat().RecordVolume(), 2.0f);
    EXPECT_FLOAT_EQ(VoiceChat().PlaybackVolume(), 0.5f);
    // Back to 100 percent, as the voice client outlives the test.
    QVGameSettingService::VoiceChatVolumes().Emit(100, 100);
}

TEST_F(VoiceChannelTest, APauseSilencesEverythingAndResumingBringsBackTheMutesChosen) {
    service.MuteLocalAudioStream(true);
    // Here true means paused. The speakers are silenced though only the microphone was muted by
    // choice.
    service.SetAudioStatus(true);
    EXPECT_TRUE(VoiceChat().IsSpeakerMuted("bob"));
    // Both choices are taken back during the pause. They are remembered but take effect only when
    // it ends.
    service.MuteAllRomoteAudioStreams(false);
    service.MuteLocalAudioStream(false);
    EXPECT_TRUE(VoiceChat().IsSpeakerMuted("bob")) << "the pause holds over a change of mutes";
    EXPECT_FALSE(VoiceChat().IsMicrophoneOn());

    // The last choice before resuming is a muted microphone with open speakers, and exactly that
    // must come back.
    service.MuteLocalAudioStream(true);
    service.SetAudioStatus(false);
    EXPECT_FALSE(VoiceChat().IsSpeakerMuted("bob"));
    EXPECT_FALSE(VoiceChat().IsMicrophoneOn()) << "muted by choice";
    service.MuteLocalAudioStream(false);
    EXPECT_TRUE(VoiceChat().IsMicrophoneOn());
}

TEST_F(VoiceChannelTest, APlayerWhoLeavesTheRoomForAnotherRoomLeavesItsChannelAndItsChat) {
    ChatModule().connect();
    // Set to true first, so that the false expected below can only come from leaving the room.
    FriendsState::Get().NeedReconnect = true;
    service.JoinChannel("9.1", "1", 1);
    ASSERT_TRUE(test::StepUntil([&] {
        VoiceChat().Update();
        return VoiceChat().GetState() == voice::VoiceClient::State::Joined;
    }));
    ClientNetworkService::Singleton().OnLeaveRoomForChangeScene();
    EXPECT_TRUE(service.Channel().empty());
    EXPECT_EQ(VoiceChat().GetState(), voice::VoiceClient::State::Out);
    EXPECT_FALSE(FriendsState::Get().NeedReconnect) << "the chat would come back by itself";
    FriendsState::Get() = {};
}

TEST_F(VoiceChannelTest, OneWhoFollowsAFriendIntoAnotherRoomStopsSpeakingInTheRoomsChat) {
    ChatModule().connect();
    IMManager& chat = IMManager::Instance();
    ASSERT_EQ(chat.Connect("127.0.0.1", backend.chat->Port(), "ann", "ann-1", backend.chat->AddUser("ann", "ann-1")),
              0);
    chat.JoinRoomChat("9");
    // The answer 1 shows that the message is taken while the room's chat is joined; without this
    // check the 0 after the signal would prove little.
    EXPECT_EQ(chat.ChatRoomRequest("here"), 1);
    WebHooks::Get().followingFriend.Emit();
    EXPECT_EQ(chat.ChatRoomRequest("still here"), 0);
    chat.Disconnect();
    FriendsState::Get() = {};
}

TEST_F(VoiceChannelTest, FollowingAFriendFromTheLobbyLeavesNoRoomBehind) {
    ChatModule().connect();
    int roomsLeft = 0;
    // Counts the signal for leaving a room. It must stay at 0 here, as no game was entered before
    // the friend is followed.
    const Subscription leaving = ClientRoomHooks::Get().teleporting.Connect([&] { ++roomsLeft; });
    WebHooks::Get().followingFriend.Emit();
    EXPECT_EQ(roomsLeft, 0) << "no game, so no room to end";
}

TEST_F(VoiceChannelTest, APostHandsOnTheAnswersBodyAndOnlyLogsAFailure) {
    // Echoes the body with a prefix, or answers 403 if the body is "refuse", so a single route
    // serves both the success and the HTTP error.
    backend.server.On("echo", [](const backend::Request& request) {
        if (request.body == "refuse") return backend::Reply{.status = backend::Reply::kForbidden, .body = "no"};
        return backend::Reply{.body = "got " + request.body};
    });
    const test::ConsoleCapture console;
    // Errors are only written to the console while logging is on, and the waits below look for
    // them there.
    LogService::EnableLog = true;
    std::vector<std::string> answers;
    const auto post = [&](std::string_view path, std::string_view body) {
        ChatHelper::WWWPost(backend.Url() + std::string(path), ToBytes(body),
                            [&](Bytes answer) { answers.emplace_back(AsText(answer)); });
    };
    // The control byte shows that the body passes unchanged. The space after \x01 is needed in the
    // source, because the b of "bytes" would otherwise be read as another hex digit.
    post("echo", "raw \x01 bytes");
    ASSERT_TRUE(test::StepUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], "got raw \x01 bytes");
    EXPECT_EQ(backend.server.Received("echo").size(), 1u) << "posted once";

    post("echo", "refuse");
    ASSERT_TRUE(test::StepUntil([&] { return console.Text().find("WWWGet Error: ") != std::string::npos; }))
        << console.Text();
    // A port on which nothing is expected to listen gives a network error, in contrast to the HTTP
    // error before it.
    ChatHelper::WWWPost("http://127.0.0.1:1/closed", {}, [&](Bytes) { answers.emplace_back("closed"); });
    ASSERT_TRUE(test::StepUntil([&] {
        const std::string text = console.Text();
        // The first and the last place of the message differ only once it occurs twice, so the one
        // logged for "refuse" is not mistaken for this failure.
        return text.find("WWWGet Error: ") != text.rfind("WWWGet Error: ");
    })) << console.Text();
    EXPECT_EQ(answers.size(), 1u) << "neither an HTTP nor a network error reaches the handler";
    LogService::EnableLog = false;
}

TEST_F(VoiceChannelTest, APlayerWhoseRoomIsLostIsToldThatTheRoomsChatIsGoneToo) {
    ChatModule().connect();
    IMManager& chat = IMManager::Instance();
    // The room's chat is noted as joined even though this test makes no connection to the chat
    // server, so there is something to lose.
    chat.JoinRoomChat("9");
    ClientRoomHooks::Get().disconnected.Emit();
    EXPECT_TRUE(chat.RoomChatLost());
    EXPECT_EQ(chat.ChatRoomRequest("anyone?"), 0);
    // The chat object is shared, so the lost room is cleared from it for the tests that follow.
    chat.LeaveRoomChat();
}

class VoiceScriptTest : public test::ScriptTest {
protected:
    // The scripts act as a player's client, the type for which the voice calls have an effect.
    VoiceScriptTest() { RunAs(ApplicationType::Client); }
};

TEST_F(VoiceScriptTest, ADesktopMayRecordAndAMicrophoneNeedsAPlayer) {
    std::string heard = RunOnClient(R"(
        EventManager.AddEventHandle(43, function(flag) print("may record", flag) end)
        ScriptApiHelper.QueryRecordLimit())");
    // The answer may come during the script or some frames later, so later output is appended to
    // what the script itself printed. The tab comes from Lua's print with two arguments.
    EXPECT_TRUE(test::StepUntil([&] { return (heard += Output()).find("may record\t0") != std::string::npos; }))
        << heard;
    EXPECT_THAT(RunOnClient(R"(ScriptApiHelper.OpenLocalMic("424242", true))"),
                ::testing::HasSubstr("no player of the client world has the GUID 424242"));
    // On another side the client's controls change nothing.
    EXPECT_EQ(RunOnClient("ScriptApiHelper.MuteLocalAudioForLua(true, 1)"), "");
    EXPECT_TRUE(VoiceChat().IsMicrophoneOn());
    // The same call now names the client's own side and does switch the microphone off, so it was
    // the side that made the call above do nothing.
    EXPECT_EQ(RunOnClient("ScriptApiHelper.MuteLocalAudioForLua(true, World.Owner)"), "");
    EXPECT_FALSE(VoiceChat().IsMicrophoneOn());
    // Turns the microphone back on, since the voice client is kept beyond this test.
    RunOnClient("ScriptApiHelper.MuteLocalAudioForLua(false, World.Owner)");
}

}  // namespace
}  // namespace qv
