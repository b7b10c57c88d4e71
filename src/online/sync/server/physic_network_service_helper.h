#pragma once

#include <functional>
#include <string>

#include "engine/tasks/task.h"
#include "online/sync/server/server_config_setting.h"

namespace qv {

namespace proto {
struct CSEnterRoom;
struct M2P_Resp_HeatBeat;
struct M2P_RespRoomInfo;
enum class ResponseCode : int32_t;
}  // namespace proto

struct ClientPlayer;

/// The room server's link to the room manager: one HTTP post for each question or report, none of them repeated.
class PhysicNetworkServiceHelper {
public:
    static PhysicNetworkServiceHelper& Singleton();

    ServerConfigSetting config;

    /// Asks which room the server at `address` is to serve. A failure is an answer with the result 0.
    TaskOf<proto::M2P_RespRoomInfo> LoadRoom(std::string address) const;
    /// Confirms the room and starts the heartbeat.
    void SendConnectVerify();
    /// Once per physics step. Beats go out 3, 6 and 9 seconds after the last answer, and then no more.
    void OnUpdate(float deltaTime);

    /// Asks whether the manager seated this account in this room and whether the token is the account's: `success`,
    /// `account_err` for a token or an account that the manager does not know, and `verfiy_abnormal` for no seat, no
    /// room or no answer.
    TaskOf<proto::ResponseCode> VerifyEntry(const proto::CSEnterRoom& request) const;
    /// Reports an admitted player. Should the manager refuse the report, the player is kicked.
    void EnterGame(const std::string& account);
    void LeaveGame(const ClientPlayer& client, const std::string& sign);
    /// The last connection has gone.
    void WillCloseRoom();
    /// Also stops the heartbeat, and tells `roomClosed`.
    void CloseRoom();
    /// Stops the heartbeat.
    void InitData() { isStartHeart_ = false; }
    bool IsStartHeart() const { return isStartHeart_; }

    /// The room has been reported closed: this process serves no room again, so whoever runs it may replace it.
    std::function<void()> roomClosed;

private:
    Task SendheartMessage();
    void HandHeart(const proto::M2P_Resp_HeatBeat& answer);
    void RestartHeartbeatCount();

    bool isStartHeart_ = false;
    /// Seconds since the last answer, and when on that count the next beat is due.
    float timeNow_ = 0;
    float timeCD_ = 0;
    TaskScope heartbeats_;
    TaskScope entryReports_;
};

}  // namespace qv
