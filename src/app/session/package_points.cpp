#include "app/session/package_points.h"

#include "app/shell/util.h"
#include "core/runtime/app_const.h"

namespace qv {

void RecordPackagePoint(std::string_view launcherPoint, std::string_view hostAppPoint) {
    if (!AppConst().isDependent && !AppConst().isPlatSubmit) return;
    Util::RecordPoint(std::string(AppConst().isDependent ? launcherPoint : hostAppPoint),
                      RecordPointToServer::SendType::Prefixed);
}

void LogHostTiming(std::string_view text) {
    if (AppConst().isPlatSubmit) Util::DebugTimeLog(text);
}

}  // namespace qv
