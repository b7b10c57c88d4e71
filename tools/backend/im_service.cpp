#include "backend/im_service.h"

#include <algorithm>
#include <ctime>

#include "backend/accounts.h"
#include "backend/chat_broker.h"
#include "net/mqtt/chat_topics.h"
#include "online/social/friend_json.h"

namespace qv::backend {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr auto kPollPeriod = 50ms;

std::string Today() {
    const std::time_t now = std::time(nullptr);
    char text[16] = {};
    std::tm parts{};
    gmtime_r(&now, &parts);
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

/// The service knows a user by the IM id alone, which is also the account and the user code.
MqttChatFriendEventArgs Profile(const std::string& user) {
    return {.userId = user, .username = user, .usernick = user, .gender = "0", .addDate = Today()};
}

}  // namespace

ImService::ImService(const ChatBroker& broker, Accounts& accounts) : accounts_(accounts) {
    client_.Subscribe("qv/im/+/+");
    client_.Subscribe(ChatTopics::AllPresence());
    client_.Connect(broker.LocalSettings(std::string(ChatTopics::kService), std::string(ChatBroker::kServiceClientId),
                                         broker.ServicePassword()));
    thread_ = std::thread([this] { Serve(); });
}

ImService::~ImService() {
    stopping_ = true;
    thread_.join();
    client_.Disconnect();
}

std::vector<std::string> ImService::FriendsOf(const std::string& user) const {
    return accounts_.FriendsOf(user);
}

void ImService::Befriend(const std::string& user, const std::string& other) {
    if (user != other) accounts_.Befriend(user, other);
}

bool ImService::IsUserOnline(const std::string& user) const {
    const std::lock_guard lock(mutex_);
    return std::ranges::find(online_, user) != online_.end();
}

void ImService::NotePresence(const std::string& user, const std::string& payload) {
    bool online = false;
    try {
        online = Json::parse(payload).value("online", false);
    } catch (const std::exception&) {
        return;
    }
    const std::lock_guard lock(mutex_);
    const bool was = std::ranges::find(online_, user) != online_.end();
    std::erase(online_, user);
    if (online) online_.push_back(user);
    // Only friends hear of it.
    if (was != online) {
        for (const std::string& other : accounts_.FriendsOf(user)) TellPresence(other, user);
    }
}

void ImService::TellPresence(const std::string& to, const std::string& user) {
    const bool online = std::ranges::find(online_, user) != online_.end() && AreFriends(to, user);
    Send(to, "presence", Json{{"user", user}, {"online", online}}.dump());
}

void ImService::Serve() {
    while (!stopping_) {
        for (MqttClient::Event& event : client_.Wait(kPollPeriod)) {
            const auto* message = std::get_if<MqttClient::Message>(&event);
            if (!message) continue;
            const auto topic = ChatTopics::Parse(message->topic);
            if (!topic) continue;
            if (topic->channel == ChatTopics::Parsed::Channel::Presence) {
                NotePresence(topic->from, message->payload);
                continue;
            }
            if (topic->channel != ChatTopics::Parsed::Channel::Service) continue;
            try {
                Handle(topic->from, topic->kind, message->payload);
            } catch (const std::exception&) {
                // A request that does not parse is dropped; its sender hears nothing.
            }
        }
    }
}

void ImService::Handle(const std::string& from, const std::string& kind, const std::string& payload) {
    const Json body = Json::parse(payload);
    const std::lock_guard lock(mutex_);
    if (kind == "friends") {
        SendFriends(from);
    } else if (kind == "applies") {
        SendApplications(from);
    } else if (kind == "apply") {
        Apply(from, body.at("target").get<std::string>(), body.value("reason", ""));
    } else if (kind == "add") {
        for (const std::string& code : body.at("codes").get<std::vector<std::string>>()) Apply(from, code, "");
    } else if (kind == "agree") {
        Answer(from, body.at("target").get<std::string>(), body.value("status", 0) == 1);
    } else if (kind == "delete") {
        Unfriend(from, body.at("id").get<std::string>());
    } else if (kind == "info") {
        const std::string target = body.at("target").get<std::string>();
        if (ChatTopics::IsChatId(target)) Send(from, "info", Json(Profile(target)).dump());
    }
}

bool ImService::AreFriends(const std::string& user, const std::string& other) const {
    return accounts_.AreFriends(user, other);
}

void ImService::Apply(const std::string& from, const std::string& target, const std::string& reason) {
    if (!ChatTopics::IsChatId(target) || target == from || AreFriends(from, target)) return;
    // An application to a code that is nobody's would wait for ever; the asker hears that it went nowhere.
    if (!accounts_.Find(target)) return Send(from, "refused", Json{{"target", target}}.dump());
    std::vector<Application>& received = applications_[target];
    std::erase_if(received, [&](const Application& application) { return application.from == from; });
    received.push_back({from, reason, Today()});
    const MqttChatFriendEventArgs profile = Profile(from);
    const FriendApplyListItem item{from, from, profile.avatarUrl, profile.usernick, profile.gender, Today(), reason};
    Send(target, "applied", Json(item).dump());
}

void ImService::Answer(const std::string& from, const std::string& target, bool agreed) {
    std::vector<Application>& received = applications_[from];
    // Only an application that was made can be agreed to.
    if (std::erase_if(received, [&](const Application& application) { return application.from == target; }) == 0) {
        return;
    }
    if (agreed && !AreFriends(from, target)) {
        accounts_.Befriend(from, target);
        SendFriends(target);
        TellPresence(from, target);
        TellPresence(target, from);
    }
    SendFriends(from);
    SendApplications(from);
}

void ImService::Unfriend(const std::string& user, const std::string& other) {
    if (!AreFriends(user, other)) return;
    accounts_.Unfriend(user, other);
    SendFriends(user);
    SendFriends(other);
    TellPresence(user, other);
    TellPresence(other, user);
}

void ImService::SendFriends(const std::string& user) {
    std::vector<FriendListItem> friends;
    std::vector<MqttChatFriendEventArgs> profiles;
    for (const std::string& other : accounts_.FriendsOf(user)) {
        const MqttChatFriendEventArgs profile = Profile(other);
        friends.push_back({.PlayerUid = other,
                           .IMUserId = other,
                           .HeadIcon = profile.avatarUrl,
                           .PlayerName = profile.usernick,
                           .Gender = profile.gender,
                           .AddDate = profile.addDate});
        profiles.push_back(profile);
    }
    Send(user, "friends", Json{{"friends", friends}, {"profiles", profiles}}.dump());
}

void ImService::SendApplications(const std::string& user) {
    std::vector<FriendApplyListItem> items;
    for (const Application& application : applications_[user]) {
        const MqttChatFriendEventArgs profile = Profile(application.from);
        items.push_back({application.from, application.from, profile.avatarUrl, profile.usernick, profile.gender,
                         application.date, application.reason});
    }
    Send(user, "applies", Json{{"applies", items}}.dump());
}

void ImService::Send(const std::string& to, const std::string& kind, const std::string& payload) {
    client_.Publish(ChatTopics::ToUser(to, ChatTopics::kService, kind), payload);
}

}  // namespace qv::backend
