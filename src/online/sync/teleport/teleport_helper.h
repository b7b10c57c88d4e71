#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/tasks/task.h"

namespace qv {

/// Sends groups of players to other games, and serves the script API's teleport calls.
class TeleportHelper {
public:
    using Callback = std::function<void(ByteView answer)>;

    static TeleportHelper& Instance();

    /// Texts that scripts keep from one game to the next, for as long as the process runs. An unknown name is empty.
    void SetTemporaryData(const std::string& dataName, std::string tempData);
    std::string GetTemporaryData(const std::string& dataName) const;

    /// The address to which the teleport-data routes are added.
    static std::string GetDataStoreServerInfoUrl();
    /// Posts the bytes. A failure is also reported to the server's scripts.
    void wwwPostReqest(std::string url, Bytes data, Callback callback, std::function<void()> errorcallback = {});
    /// Posts nothing.
    void WWWRequest(std::string url, Callback callback) { wwwPostReqest(std::move(url), {}, std::move(callback)); }

    /// On a room server: asks the match service for places in a game, or with a room id in that room, and sends each
    /// player who gets one on their way. Players who are on their way already are left out.
    void ChangeScene(const std::string& placeId, const std::vector<std::string>& accountList,
                     const std::string& leaderAccount, uint64_t roomId);

    /// On a client: leaves the room and ends the game, before another is entered.
    static void QuitCurrentRoomForJoinRoom();

private:
    std::map<std::string, std::string> temporaryData_;
    TaskScope requests_;
};

}  // namespace qv
