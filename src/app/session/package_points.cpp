/*
 * Sends one of two analytics points, chosen by the start flags in AppConst, and writes log lines
 * that carry the local time, some of them only inside a host app.
 */
#include "app/session/package_points.h"

#include <fmt/chrono.h>

#include <ctime>

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "net/web/record_point_to_server.h"

namespace qv {

void RecordPackagePoint(std::string_view launcherPoint, std::string_view hostAppPoint) {
    // With both flags set, the launcher's point is the one sent.
    if (!AppConst().isDependent && !AppConst().isPlatSubmit) return;
    RecordPointToServer::Instance().RecordDataForDependent(
        std::string(AppConst().isDependent ? launcherPoint : hostAppPoint), AppConst().UserId, "", "",
        RecordPointToServer::SendType::Prefixed);
}

void LogHostTiming(std::string_view text) {
    if (AppConst().isPlatSubmit) DebugTimeLog(text);
}

void DebugTimeLog(std::string_view text) {
    LogService::Log("{0:%F %T}{1}", fmt::localtime(std::time(nullptr)), text);
}

}  // namespace qv
