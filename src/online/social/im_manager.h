#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/signal.h"

namespace qv {

class MqttClient;
struct FriendsState;

/// A chat message that reached this user.
struct ChatMessage {
    /// The sender's IM user id, which the broker vouches for.
    std::string from;
    /// The room it was said in; empty for a private message.
    std::string room;
    std::string content;
    /// The private message's type: 1 text, 12 an invitation to a map.
    int32_t type = 1;
};

/// This user's connection to the chat: private and room messages, presence, and the requests to the IM service
/// that keeps friends and applications. Topics and payloads are in docs/chat.md.
///
/// What the broker brings is applied in `Update`, on the main thread, to `FriendsState` and the callbacks of
/// ScriptApiHelper. Each request does nothing and returns 0 while there is no connection, else returns 1.
class IMManager {
public:
    /// The program's, which keeps `FriendsState::Get()`.
    static IMManager& Instance();
    /// Another user's connection, for tests and tools, which keeps `state`.
    explicit IMManager(FriendsState& state);
    ~IMManager();
    IMManager(const IMManager&) = delete;
    IMManager& operator=(const IMManager&) = delete;

    /// Starts connecting; the status byte is 0 when under way. An id that cannot be a chat id gives 1.
    uint8_t Connect(const std::string& host, int port, const std::string& userId, const std::string& clientId,
                    const std::string& token);
    /// Nothing when not connected.
    void Disconnect();
    /// Whether there is a client, up or reconnecting.
    bool HasClient() const { return client_ != nullptr; }
    /// Up, with every subscription confirmed.
    bool IsOnline() const;
    const std::string& UserId() const { return userId_; }

    int FriendListRequest();
    int FriendListApplyRequest(const std::string& timeStamp);
    int FriendApplyAgreedRequest(const std::string& target, int32_t status);
    int FriendDeleteRequest(const std::string& id);
    int FriendInfoRequest(const std::string& target, const std::string& updateTime);
    int SingleFriendApplyRequest(const std::vector<std::string>& userCodes);
    int FriendApplyRequest(const std::string& target, const std::string& reason);
    int ChatSingleRequest(const std::string& target, const std::string& content, int32_t messageType);

    /// Hears the room's messages from now on, in place of another room's.
    void JoinRoomChat(const std::string& room);
    void LeaveRoomChat();
    /// Leaves the room's chat because the connection to the room has gone, so that what is said from then on is
    /// not shown as said to players who may never hear it.
    void LoseRoomChat();
    /// Since `LoseRoomChat`, until a room's chat is joined or left.
    bool RoomChatLost() const { return roomLost_; }
    /// Says `content` in the room joined.
    int ChatRoomRequest(const std::string& content);

    /// Applies what has arrived. The frame calls this on the main thread.
    void Update();
    /// Applies one message that the broker brought on `topic`, as `Update` does with each. Throws when the payload
    /// is not what its topic carries.
    void Apply(const std::string& topic, const std::string& payload);

    /// A private or room message from someone who is not ignored.
    Signal<const ChatMessage&> messageReceived;
    /// The chat is up (true), or was lost and is being tried again (false).
    Signal<bool> connectionChanged;
    /// A friend's presence changed.
    Signal<const std::string& /*user*/, bool /*online*/> presenceChanged;
    /// The IM service refused an application to that user code: no player has it.
    Signal<const std::string& /*userCode*/> applicationRefused;

    /// The friends last seen online, in the order in which they came.
    const std::vector<std::string>& OnlineUsers() const { return online_; }

private:
    int Request(const std::string& kind, const std::string& payload);
    void ApplyService(const std::string& kind, const std::string& payload);
    void NotePresence(const std::string& user, bool online);

    FriendsState& state_;
    std::unique_ptr<MqttClient> client_;
    std::string userId_;
    std::string room_;
    bool roomLost_ = false;
    std::vector<std::string> online_;
};

}  // namespace qv
