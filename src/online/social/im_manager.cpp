/*
 * Carries friend requests, chat and presence over MQTT: outgoing calls become JSON messages on
 * topics that name the user, and incoming messages become changes of `FriendsState` or emitted
 * signals. Requests do not wait for an answer; it arrives later through `Update`, which polls the
 * client and passes each message to `Apply`, then to `ApplyService` if the IM service sent it. The
 * user's id is set by a successful `Connect` and cleared by `Disconnect`. The room is kept apart
 * from the connection, so it outlives both.
 */
#include "online/social/im_manager.h"

#include <algorithm>

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/io/http_client.h"
#include "net/mqtt/chat_topics.h"
#include "net/mqtt/mqtt_client.h"
#include "net/web/record_point_to_server.h"
#include "online/social/friend_json.h"
#include "online/social/friends_state.h"

namespace qv {
namespace {

using Json = nlohmann::json;

/// Every way of asking someone to be a friend is counted.
void RecordFriendApplication() {
    RecordPointToServer& points = RecordPointToServer::Instance();
    // The dictionary belongs to the shared instance, so entries left by another record would
    // otherwise go out with this one.
    points.describeDic.Clear();
    points.describeDic["ext01"] = "10";
    points.RecordDataForDependent("ea_111", AppConst().UserId, points.Describe(), "",
                                  RecordPointToServer::SendType::Plain);
}

std::string PresenceText(bool online) {
    return Json{{"online", online}}.dump();
}

}  // namespace

IMManager& IMManager::Instance() {
    static IMManager manager(FriendsState::Get());
    return manager;
}

IMManager::IMManager(FriendsState& state) : state_(state) {}

IMManager::~IMManager() = default;

// Returns 0 on success, 1 for an unusable id, otherwise the client's own status. The previous
// connection is ended in every case, so after a failure there is no client and each request
// returns 0.
uint8_t IMManager::Connect(const std::string& host, int port, const std::string& userId, const std::string& clientId,
                           const std::string& token) {
    Disconnect();
    // The broker trusts the levels that name the sender, so an id that could add a level goes no further.
    if (!ChatTopics::IsChatId(userId) || !ChatTopics::IsChatId(clientId)) return 1;
    // The client stays local until its status is 0, so the members never hold one that failed to
    // connect.
    auto client = std::make_unique<MqttClient>();
    // Friends' presence comes to the inbox too, from the IM service, which alone reads everyone's.
    client->Subscribe(ChatTopics::Inbox(userId));
    // `Disconnect` keeps the room, and a room joined without a client is only remembered, so this
    // is where both get their subscription.
    if (!room_.empty()) client->Subscribe(ChatTopics::Room(room_));
    // The broker publishes the will when the connection breaks without a proper goodbye. It is the
    // offline text on the same topic that gets the online text below.
    const uint8_t status = client->Connect({.host = host,
                                            .port = port,
                                            .user = userId,
                                            .clientId = clientId,
                                            .password = token,
                                            .willTopic = ChatTopics::Presence(userId),
                                            .willPayload = PresenceText(false),
                                            // A host that serves its web services over HTTPS serves its chat over TLS,
                                            // under the same certificate.
                                            .tls = AppConst().GatewayUrl.starts_with("https://"),
                                            .authorities = HttpsAuthorities()});
    if (status != 0) {
        // No connection to try again by itself: the callback pump connects anew while this holds.
        state_.NeedReconnect = true;
        return status;
    }
    userId_ = userId;
    client_ = std::move(client);
    client_->Publish(ChatTopics::Presence(userId_), PresenceText(true), true);
    return 0;
}

void IMManager::Disconnect() {
    // Comes before the client check, so that a call without a client also ends the pending
    // attempts to reconnect.
    state_.NeedReconnect = false;
    if (!client_) return;
    // A regular MQTT disconnect discards the will, so the offline text has to be published here,
    // while the connection is still open.
    client_->Publish(ChatTopics::Presence(userId_), PresenceText(false), true);
    client_->Disconnect();
    client_.reset();
    userId_.clear();
    // Emptied without emitting `presenceChanged`. After the next connect, each user reported
    // online counts as a change again.
    online_.clear();
}

// Having a client is not enough: `Update` keeps it after a lost connection.
bool IMManager::IsOnline() const {
    return client_ && client_->IsOnline();
}

// 1 means only that `Publish` accepted the message, not that the service has carried it out.
int IMManager::Request(const std::string& kind, const std::string& payload) {
    if (!client_) return 0;
    return client_->Publish(ChatTopics::ToService(userId_, kind), payload) ? 1 : 0;
}

int IMManager::FriendListRequest() {
    return Request("friends", "{}");
}

// The stamp travels as text, so "0" sends {"since":"0"}. The answer replaces the whole list of
// applications, whatever the stamp was.
int IMManager::FriendListApplyRequest(const std::string& timeStamp) {
    return Request("applies", Json{{"since", timeStamp}}.dump());
}

int IMManager::FriendApplyAgreedRequest(const std::string& target, int32_t status) {
    return Request("agree", Json{{"target", target}, {"status", status}}.dump());
}

int IMManager::FriendDeleteRequest(const std::string& id) {
    return Request("delete", Json{{"id", id}}.dump());
}

int IMManager::FriendInfoRequest(const std::string& target, const std::string& updateTime) {
    return Request("info", Json{{"target", target}, {"updateTime", updateTime}}.dump());
}

int IMManager::SingleFriendApplyRequest(const std::vector<std::string>& userCodes) {
    // Counts the attempt, before it is known whether the message can be published.
    if (client_) RecordFriendApplication();
    return Request("add", Json{{"codes", userCodes}}.dump());
}

int IMManager::FriendApplyRequest(const std::string& target, const std::string& reason) {
    if (client_) RecordFriendApplication();
    return Request("apply", Json{{"target", target}, {"reason", reason}}.dump());
}

int IMManager::ChatSingleRequest(const std::string& target, const std::string& content, int32_t messageType) {
    // The target becomes a level of the topic, so an id that does not fit there is refused with 0.
    if (!client_ || !ChatTopics::IsChatId(target)) return 0;
    const std::string payload = Json{{"content", content}, {"type", messageType}}.dump();
    return client_->Publish(ChatTopics::ToUser(target, userId_, "chat"), payload) ? 1 : 0;
}

void IMManager::JoinRoomChat(const std::string& room) {
    // An unusable id leaves the current room as it is, and joining the same room again does not
    // renew the subscription.
    if (!ChatTopics::IsChatId(room) || room == room_) return;
    LeaveRoomChat();
    room_ = room;
    roomLost_ = false;
    if (client_) client_->Subscribe(ChatTopics::Room(room_));
}

void IMManager::LeaveRoomChat() {
    roomLost_ = false;
    if (room_.empty()) return;
    if (client_) client_->Unsubscribe(ChatTopics::Room(room_));
    room_.clear();
}

void IMManager::LoseRoomChat() {
    if (room_.empty()) return;
    LeaveRoomChat();
    // Must follow `LeaveRoomChat`, which resets this flag. A later join or deliberate leave clears
    // it again.
    roomLost_ = true;
}

// `Apply` drops the user's own room messages, so this text does not come back through
// `messageReceived`.
int IMManager::ChatRoomRequest(const std::string& content) {
    if (!client_ || room_.empty()) return 0;
    return client_->Publish(ChatTopics::InRoom(room_, userId_), Json{{"content", content}}.dump()) ? 1 : 0;
}

void IMManager::Update() {
    if (!client_) return;
    for (MqttClient::Event& event : client_->Poll()) {
        if (auto* message = std::get_if<MqttClient::Message>(&event)) {
            try {
                Apply(message->topic, message->payload);
            } catch (const std::exception& failure) {
                // One bad message fails alone.
                LogService::LogError("[IM] cannot read {0}: {1}", message->topic, failure.what());
            }
        } else if (std::holds_alternative<MqttClient::Online>(event)) {
            LogService::Log("[IM] chat is up");
            state_.NeedReconnect = false;
            connectionChanged.Emit(true);
        } else if (auto* offline = std::get_if<MqttClient::Offline>(&event)) {
            LogService::LogWarning("[IM] chat lost: {0}", offline->reason);
            // The client is kept, so the flag falls either when it reports itself online again or
            // when `Connect` replaces it.
            state_.NeedReconnect = true;
            connectionChanged.Emit(false);
        }
        // A receiver of one of these signals may call `Disconnect`, which destroys the client; the
        // remaining events are then dropped.
        if (!client_) return;
    }
}

void IMManager::Apply(const std::string& topic, const std::string& payload) {
    const std::optional<ChatTopics::Parsed> parsed = ChatTopics::Parse(topic);
    if (!parsed) return;
    using Channel = ChatTopics::Parsed::Channel;
    switch (parsed->channel) {
        case Channel::User:
            if (parsed->to != userId_) return;
            // Stands before the ignore check, so the list of ignored players never holds back the
            // service's answers.
            if (parsed->from == ChatTopics::kService) return ApplyService(parsed->kind, payload);
            if (parsed->kind == "chat" && !state_.IsIgnored(parsed->from)) {
                const Json body = Json::parse(payload);
                LogService::Log("[IM] message from {0}", parsed->from);
                // The empty room marks a private message. A payload without a type counts as 1,
                // while one without content throws and is logged by `Update`.
                messageReceived.Emit(
                    ChatMessage{parsed->from, {}, body.at("content").get<std::string>(), body.value("type", 1)});
            }
            return;
        case Channel::Room:
            // Also drops messages still arriving from a room that the user has since left or
            // exchanged for another.
            if (parsed->to != room_ || parsed->from == userId_ || state_.IsIgnored(parsed->from)) return;
            LogService::Log("[IM] message from {0} in room {1}", parsed->from, room_);
            messageReceived.Emit(
                ChatMessage{parsed->from, room_, Json::parse(payload).at("content").get<std::string>(), 0});
            return;
        // Presence is taken from the service's inbox messages instead, in `ApplyService`.
        case Channel::Presence:
        case Channel::Service: return;
    }
}

void IMManager::NotePresence(const std::string& user, bool online) {
    const auto found = std::find(online_.begin(), online_.end(), user);
    // Only changes go on: online for a listed user or offline for an unlisted one returns here.
    // This also ensures that the `erase` below has a valid position.
    if (online == (found != online_.end())) return;
    if (online) {
        online_.push_back(user);
    } else {
        online_.erase(found);
    }
    presenceChanged.Emit(user, online);
}

void IMManager::ApplyService(const std::string& kind, const std::string& payload) {
    const Json body = Json::parse(payload);
    FriendsState& state = state_;
    if (kind == "friends") {
        // Profiles are merged before the callback runs, so it can already find them. Entries for
        // users not in this answer stay.
        for (const MqttChatFriendEventArgs& profile : body.value("profiles", std::vector<MqttChatFriendEventArgs>{})) {
            state.AllUserInfos[profile.userId] = profile;
        }
        state.UpdateFriendList(body.value("friends", std::vector<FriendListItem>{}));
        state.FriendListCallBack();
    } else if (kind == "applies") {
        state.IMFriendApplyList = body.value("applies", std::vector<FriendApplyListItem>{});
        // An empty answer leaves the last application as it was, since `back` on an empty vector
        // is undefined.
        if (!state.IMFriendApplyList.empty()) state.LastApplyInfo = state.IMFriendApplyList.back();
        state.FriendListApplyedCallBack();
    } else if (kind == "applied") {
        const auto application = body.get<FriendApplyListItem>();
        // A repeated application replaces the earlier one and moves to the end: with A and B
        // listed, a new one from A gives B, A.
        std::erase_if(state.IMFriendApplyList,
                      [&](const FriendApplyListItem& item) { return item.IMUserId == application.IMUserId; });
        state.IMFriendApplyList.push_back(application);
        state.LastApplyInfo = application;
        // Set only for an application that has just come in, so loading the list above does not
        // raise the tip.
        state.NewApplyIsReadly = true;
        state.FriendListApplyedCallBack();
    } else if (kind == "refused") {
        const std::string target = body.at("target").get<std::string>();
        if (ChatTopics::IsChatId(target)) applicationRefused.Emit(target);
    } else if (kind == "presence") {
        const std::string user = body.at("user").get<std::string>();
        // A message without the "online" field counts as offline.
        if (ChatTopics::IsChatId(user)) NotePresence(user, body.value("online", false));
    } else if (kind == "info") {
        const auto profile = body.get<MqttChatFriendEventArgs>();
        state.AllUserInfos[profile.userId] = profile;
        state.FriendInfoCallBack({FriendListItem{.PlayerUid = profile.userId,
                                                 .IMUserId = profile.userId,
                                                 .HeadIcon = profile.avatarUrl,
                                                 .PlayerName = profile.usernick,
                                                 .Gender = profile.gender,
                                                 .AddDate = profile.addDate}});
    }
}

}  // namespace qv
