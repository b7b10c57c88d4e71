/*
 * Forwards script log lines from a room server to the map author's client and reports them again
 * there. On the server `ReciveQue` queues lines, and each `Step` moves a few into the batch and
 * sends it to `PlayerID`, which the presence signals keep. On the client `ReciveMsg` hands the
 * arrived lines to `LogService`.
 */
#include "app/shell/log/log_service_reciver.h"

#include "core/runtime/app_const.h"
#include "engine/base/unicode.h"
#include "net/room/messages/script_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"

namespace qv {

LogServiceReciver& LogServiceReciver::Instance() {
    static LogServiceReciver forwarder;
    return forwarder;
}

void LogServiceReciver::FollowAuthor() {
    PlayerMgr::Presence& presence = PlayerMgr::GetPresence();
    // An empty account is refused first, or a player without one would match while `AuthorAccount`
    // is empty too.
    const auto isAuthor = [](const Player& player) {
        return !player.Account.empty() && player.Account == AppConst().AuthorAccount;
    };
    presence_.clear();
    presence_.push_back(presence.entered.Connect([this, isAuthor](const Player& player) {
        if (isAuthor(player)) PlayerID = player.PlayerUid;
    }));
    presence_.push_back(presence.left.Connect([this](const Player& player) {
        if (player.PlayerUid == PlayerID) PlayerID = 0;
    }));
}

void LogServiceReciver::ReciveQue(const ScriptLine& line, LogServiceType type) {
    if (line.message.empty()) return;
    // The check precedes the push, so the queue peaks at 201: with 201 waiting, one goes and the
    // new one takes its place.
    if (ReciceQue.size() > ReciveCount) ReciceQue.pop_front();
    ReciceQue.push_back({.str = ToUtf8(ToUtf16(line.message).substr(0, LogMaxLength)),
                         .path = line.path,
                         .guid = line.guid,
                         .strDate = line.strDate,
                         .service = static_cast<int32_t>(line.service),
                         .line = line.line,
                         .logType = static_cast<int32_t>(type)});
}

void LogServiceReciver::ReciceQueToSendQue() {
    if (ReciceQue.empty()) return;
    const auto end = ReciceQue.begin() + std::min(ReciceQue.size(), PreFrameCount);
    SendQue.assign(std::make_move_iterator(ReciceQue.begin()), std::make_move_iterator(end));
    ReciceQue.erase(ReciceQue.begin(), end);
}

void LogServiceReciver::SendMsg() {
    // Without an author the batch stays until newer lines replace it: of 6 lines, 1 to 4 form the
    // first batch, then 5 and 6 overwrite it in the next frame and wait for the author.
    if (PlayerID == 0 || SendQue.empty()) return;
    // Emptying the batch here keeps the next frame, which leaves it alone when nothing waits, from
    // sending it twice.
    OutputMsgSystem::SendToPlayer(PlayerID, SC_SyncLogMsg{std::exchange(SendQue, {})});
}

void LogServiceReciver::ReciveMsg(const std::vector<LogMsg>& lines) {
    for (const LogMsg& received : lines) {
        const ScriptLine line{.owner = SERVER_OWNER,
                              .message = received.str.value_or(""),
                              .guid = received.guid,
                              .path = received.path.value_or(""),
                              .line = received.line,
                              .strDate = received.strDate.value_or(""),
                              .service = static_cast<LogTerminalType>(received.service)};
        // A type outside these three is dropped.
        switch (static_cast<LogServiceType>(received.logType)) {
            case LogServiceType::Info: LogService::PrintLogLua(line); break;
            case LogServiceType::Warning: LogService::PrintLogWarningLua(line); break;
            case LogServiceType::Error: LogService::PrintLogErrorLua(line); break;
        }
    }
}

}  // namespace qv
