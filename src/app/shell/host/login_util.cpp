#include "app/shell/host/login_util.h"

#include <functional>
#include <map>
#include <vector>

#include "app/shell/app_need_interface.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/util.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/web/record_point_to_server.h"

namespace qv::LoginUtil {
namespace {

using Handler = std::function<void(const std::vector<std::string_view>&)>;

std::map<std::string, Handler, std::less<>>& FunList() {
    static std::map<std::string, Handler, std::less<>> routes;
    return routes;
}

void Report(const std::string& point) {
    RecordPointToServer::Instance().RecordDataForDependent(point, AppConst().UserId, "", "",
                                                           RecordPointToServer::SendType::Plain);
}

/// The parameters arrive as 17 values; fewer are refused whole.
void SetPointParameters(const std::vector<std::string_view>& values, const std::string& point) {
    LogService::Log("parms get Success");
    if (values.size() < 17) return LogService::LogError("receive parmas is error");
    ApplyPointParameters(values);
    Report(point);
}

}  // namespace

void Created() {
    toEngineForFunction();
    LogService::Log("the login's routes are registered");
    Report("ea_232");
    InterfaceForApp::toAppForRoute("/action/engineBoot");
    AppConst().isLoginorLobby = true;
}

void Destroyed() {
    AppConst().isLoginorLobby = false;
}

void toEngineForFunction() {
    FunList()["ReceivePointerParmsFinal"] = [](const std::vector<std::string_view>& values) {
        SetPointParameters(values, "ea_234");
    };
}

void requestLogin(const std::string& userData) {
    Util::CallMethod("LoginPanelCtrl", "PlatLoginSucceed", {userData});
}

void toEngineForRoute(const std::string& routePath) {
    const std::vector<std::string_view> parts = SplitText(routePath, "?");
    const auto found = FunList().find(parts[0]);
    if (found == FunList().end()) return LogService::LogError("the route {0} is not registered", parts[0]);
    found->second(parts.size() > 1 ? SplitText(parts[1], "&") : std::vector<std::string_view>{});
}

void ReceivePointerParms(const std::string& parameters) {
    LogService::Log("SetPoint!!");
    SetPointParameters(SplitText(parameters, "&"), "ea_075");
}

}  // namespace qv::LoginUtil
