/*
 * Keeps the one voice channel that this process is in and turns joins, leaves and mutes into calls
 * on the voice client. A join stores the channel, requests a token from the main server and goes
 * on to the relay when the answer arrives. Mutes and the pause are stored apart from the
 * connection, so they can be set before a join and are applied again after it.
 */
#include "online/social/voice_channel.h"

#include <nlohmann/json.hpp>

#include "characters/players/player.h"
#include "characters/players/players.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/scene/frame_loop.h"
#include "net/web/http_url.h"
#include "net/web/web_request.h"
#include "net/web/www_param.h"
#include "online/social/voice_chat.h"
#include "online/social/voice_client.h"

namespace qv {
namespace {

constexpr int kNotStarted = -1;
/// How much later than the last a new join's token starts, when the one given is not later.
constexpr uint32_t kTokenStep = 60;

int64_t SignedNumber(const std::string& text) {
    return ParseNumber<int64_t>(text).value_or(0);
}

}  // namespace

uint32_t VoiceUid::ForJoin(const std::string& text) {
    // The remainder keeps the sign of the number, and the cast then wraps it: -5 becomes
    // 4294967291.
    return static_cast<uint32_t>(SignedNumber(text) % kJoinDivisor);
}

int32_t VoiceUid::ForVolume(const std::string& text) {
    return static_cast<int32_t>(SignedNumber(text) % kVolumeDivisor);
}

VoiceChannelService& VoiceChannelService::Instance() {
    static VoiceChannelService service;
    // Declared after the service and so destroyed before it, which keeps the handler from
    // outliving the object it resets.
    static const Subscription resetting = FrameLoop::Resetting().Connect([] { service.Reset(); });
    return service;
}

bool VoiceChannelService::IsStarted() {
    const QVAppService& app = QVAppService::sharedInstance();
    return !app.IsServerAppType() && !app.IsStudioAppType() && !app.IsHttpServerAppType();
}

// Returning 0 means that the join was accepted, not that the relay is connected. Repeating the
// current channel and uid requests nothing new, even while the token is still awaited.
int VoiceChannelService::JoinChannel(const std::string& channel, const std::string& uid, uint32_t timeStamp) {
    if (!IsStarted()) return kNotStarted;
    if (channel == channel_ && uid == uid_) return 0;
    LeaveChannel();
    // LeaveChannel keeps timeStamp_, so joins within one match get rising times: with 1600 given
    // each time, they use 1600, 1660 and 1720. A larger given time is taken as it is.
    timeStamp_ = timeStamp_ >= timeStamp && timeStamp_ != 0 ? timeStamp_ + kTokenStep : timeStamp;
    channel_ = channel;
    uid_ = uid;
    RequestToken();
    return 0;
}

void VoiceChannelService::RequestToken() {
    const AppConstants& app = AppConst();
    // The token is issued to the account; uid_ is not sent and serves only to recognise a repeated
    // join.
    const WWWParam form{{"account", app.UserId},
                        {"token", app.Token},
                        {"channel", channel_},
                        {"timeStamp", std::to_string(timeStamp_)}};
    const std::string url = HttpUrl::GetUrlByType(ServerType::SERVER_TYPE_MAIN) + "im/voice";
    SendWebRequest(requests_, FormPost(url, form), [this, channel = channel_](HttpResponse& response) {
        // Leaving empties channel_ and moving replaces it, so an answer for a former channel is
        // dropped here.
        if (channel != channel_) return;
        if (!response.IsOk())
            return LogService::LogError("[Voice] no token for channel {0}: {1}", channel, response.error);
        try {
            const nlohmann::json ticket = nlohmann::json::parse(response.Text());
            const std::string relay = ticket.at("relay").get<std::string>();
            // The last colon separates the port, so a host may contain colons itself: "host:7000"
            // gives "host" and 7000. Without a colon, npos + 1 wraps to 0 and the whole text is
            // parsed, which is why the check below tests npos even when a number was read.
            const size_t colon = relay.rfind(':');
            const auto port = ParseNumber<int>(relay.substr(colon + 1));
            if (colon == std::string::npos || !port) throw std::invalid_argument("the relay has no port: " + relay);
            VoiceChat().Join(relay.substr(0, colon), *port, ticket.at("voiceToken").get<std::string>());
            // Carries mutes chosen before or during the request over to the new connection.
            ApplyMutes();
            LogService::Log("[Voice] joining channel {0}", channel);
        } catch (const std::exception& failure) {
            LogService::LogError("[Voice] the token for channel {0} does not read: {1}", channel, failure.what());
        }
    });
}

// Mute flags and the last token time survive, so they still count for the next channel.
int VoiceChannelService::LeaveChannel() {
    if (!IsStarted()) return kNotStarted;
    if (channel_.empty()) return 0;
    LogService::Log("[Voice] leaving channel {0}", channel_);
    requests_.StopAll();
    channel_.clear();
    uid_.clear();
    VoiceChat().Leave();
    return 0;
}

int VoiceChannelService::MuteAllRomoteAudioStreams(bool mute) {
    if (!IsStarted()) return kNotStarted;
    remoteMuted_ = mute;
    ApplyMutes();
    return 0;
}

int VoiceChannelService::MuteLocalAudioStream(bool mute) {
    if (!IsStarted()) return kNotStarted;
    localMuted_ = mute;
    ApplyMutes();
    return 0;
}

int VoiceChannelService::SetRemoteVolumeByPlayerUid(const std::string& uid, bool mute) {
    if (!IsStarted()) return kNotStarted;
    const auto number = ParseNumber<uint32_t>(uid);
    const QVPlayers* players = QVPlayers::Of(CLIENT_OWNER);
    // Casting back to int32_t restores negative uids that callers wrote in unsigned form.
    const QVPlayer* player = number && players ? players->GetPlayerByPlayerUid(static_cast<int32_t>(*number)) : nullptr;
    // The relay names each speaker by the account that its token was issued to, which it can vouch for.
    if (player) VoiceChat().MuteSpeaker(player->Player.Account(), mute);
    // An unknown uid also gives 0.
    return 0;
}

int VoiceChannelService::SetAudioStatus(bool isPause) {
    if (!IsStarted()) return kNotStarted;
    paused_ = isPause;
    ApplyMutes();
    return 0;
}

// The pause overrides both mutes without changing them: with only the microphone muted, pausing
// silences everything, and resuming brings back the speakers but not the microphone.
void VoiceChannelService::ApplyMutes() const {
    VoiceChat().MuteAllSpeakers(paused_ || remoteMuted_);
    VoiceChat().SetMicrophoneOn(!paused_ && !localMuted_);
}

void VoiceChannelService::Reset() {
    requests_.StopAll();
    channel_.clear();
    uid_.clear();
    timeStamp_ = 0;
    // paused_ is left out, so a paused process stays silent through a reset.
    remoteMuted_ = localMuted_ = false;
    ApplyMutes();
}

int VoiceChannelService::DestroyVoice() {
    if (!IsStarted()) return kNotStarted;
    LeaveChannel();
    Reset();
    // LeaveChannel returns early when no channel is set, so the voice client is told to leave here
    // in any case.
    VoiceChat().Leave();
    VoiceChat().SetRecordedVoice({});
    return 0;
}

}  // namespace qv
