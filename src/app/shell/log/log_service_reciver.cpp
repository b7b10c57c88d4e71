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

void LogServiceReciver::ReciveQue(const ScriptLine& line, LogServiceType type) {
    if (line.message.empty()) return;
    if (waiting_.size() > ReciveCount) waiting_.pop_front();
    waiting_.push_back({.str = ToUtf8(ToUtf16(line.message).substr(0, LogMaxLength)),
                        .path = line.path,
                        .guid = line.guid,
                        .strDate = line.strDate,
                        .service = static_cast<int32_t>(line.service),
                        .line = line.line,
                        .logType = static_cast<int32_t>(type)});
}

void LogServiceReciver::SendMsg() {
    if (waiting_.empty()) return;
    const auto end = waiting_.begin() + std::min(waiting_.size(), PreFrameCount);
    const SC_SyncLogMsg batch{std::vector(waiting_.begin(), end)};
    waiting_.erase(waiting_.begin(), end);
    const std::string& author = AppConst().AuthorAccount;
    if (const Player* player = author.empty() ? nullptr : PlayerMgr::FindByAccount(author)) {
        OutputMsgSystem::SendToPlayer(player->PlayerUid, batch);
    }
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
        switch (static_cast<LogServiceType>(received.logType)) {
            case LogServiceType::Info: LogService::PrintLogLua(line); break;
            case LogServiceType::Warning: LogService::PrintLogWarningLua(line); break;
            case LogServiceType::Error: LogService::PrintLogErrorLua(line); break;
        }
    }
}

}  // namespace qv
