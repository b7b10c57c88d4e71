/*
 * Keeps the login scene's shared state in file-scope variables: the loaded flag, the table of
 * routes, and the one tip with its countdown. Text from the host is either looked up in the route
 * table and split into values, or handled by a function of its own; both ways of receiving the
 * analytics parameters meet in one helper. Created must run before a route can be found, and
 * Update must run each frame for a tip to go away. The phone and password helpers keep nothing
 * between calls and work on the node they are given.
 */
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
#include "engine/base/unicode.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "net/web/record_point_to_server.h"

namespace qv::LoginUtil {
namespace {

using Handler = std::function<void(const std::vector<std::string_view>&)>;

bool loaded = false;

// The tip shown, and the seconds it has left.
Handle<Node> m_UiObj;
// Counts down even with no tip up, and stops at the first value below zero, which then stays until
// the next tip restarts it.
float t = 1.0f;

// The store's review servers, whose list address the host hands over while the app is being reviewed: one address
// as a whole, two by a part of theirs.
constexpr std::string_view kReviewListUrl = "https://review.quovale.net/serverlist";
constexpr std::string_view kReviewUrlParts[] = {"review-update.quovale.net", "storecheck.quovale.net"};

// The map is made on first use. The transparent comparison lets a route be looked up by a
// string_view without building a std::string for it.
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
    // 16 values are neither applied nor reported; 17 or more are passed on whole.
    if (values.size() < 17) return LogService::LogError("receive parmas is error");
    ApplyPointParameters(values);
    Report(point);
}

}  // namespace

// The routes are registered before the host hears of the boot, so a route that it sends in reply
// already has its handler.
void Created() {
    toEngineForFunction();
    LogService::Log("the login's routes are registered");
    Report("ea_232");
    InterfaceForApp::toAppForRoute("/action/engineBoot");
    AppConst().isLoginorLobby = true;
    loaded = true;
}

// The routes stay in the map; the next Created overwrites them under the same names.
void Destroyed() {
    AppConst().isLoginorLobby = false;
    loaded = false;
}

bool IsLoaded() {
    return loaded;
}

void toEngineForFunction() {
    FunList()["ReceivePointerParmsFinal"] = [](const std::vector<std::string_view>& values) {
        SetPointParameters(values, "ea_234");
    };
}

void requestLogin(const std::string& userData) {
    Util::CallMethod({"LoginPanelCtrl", "PlatLoginSucceed"}, {userData});
}

// "ReceivePointerParmsFinal?a&b" finds the handler by the first piece and gives it the values "a"
// and "b"; without a "?" the handler gets an empty list. The values are views into RoutePath, so a
// handler must copy whatever it keeps beyond the call.
void toEngineForRoute(const std::string& RoutePath) {
    const std::vector<std::string_view> parts = SplitText(RoutePath, "?");
    const auto found = FunList().find(parts[0]);
    if (found == FunList().end()) return LogService::LogError("the route {0} is not registered", parts[0]);
    found->second(parts.size() > 1 ? SplitText(parts[1], "&") : std::vector<std::string_view>{});
}

void ReceivePointerParms(const std::string& parameters) {
    LogService::Log("SetPoint!!");
    SetPointParameters(SplitText(parameters, "&"), "ea_075");
}

void ReceiveServerListUrl(const std::string& serverlistUrl) {
    LogService::Log("receive serverlisturl is: {0}", serverlistUrl);
    bool review = serverlistUrl == kReviewListUrl;
    // The parts match anywhere in the address, so scheme, port and path do not matter, whereas the
    // list address above must be equal to the last character.
    for (const std::string_view part : kReviewUrlParts) review = review || Contains(serverlistUrl, part);
    LogService::Log(review ? "$$$$$ receive serverlisturl is remand" : "$$$$$ receive serverlisturl is not remand");
    AppConst().isRemandFlag = review;
    AppConst().serverListUrl = serverlistUrl;
    Report("ea_076");
}

void Update(float deltaTime) {
    if (t >= 0) t -= deltaTime;
    // With 1.2 seconds and frames of 0.5, the time goes 0.7, 0.2, -0.3, and the tip is hidden on
    // the third frame. Dropping the handle makes this happen once per tip.
    if (t < 0 && m_UiObj) {
        m_UiObj->SetActive(false);
        m_UiObj = {};
    }
}

void DealPhoneNumber(Node* go, Node* btn) {
    ui::InputField* field = go ? go->GetComponent<ui::InputField>() : nullptr;
    if (!field) return;
    // The lengths count characters, and the caret is in the field's UTF-16 units: digits and spaces are one of each.
    std::u16string text = ToUtf16(field->GetText());
    const size_t n = text.size();
    // Covers a digit that follows a group without its space: "1234" becomes "123 4" and "123
    // 45678" becomes "123 4567 8". The text has grown by one, so n + 1 puts the caret at its end.
    if ((n == 9 || n == 4) && text.back() != u' ') {
        text.insert(n - 1, 1, u' ');
        field->SetText(ToUtf8(text));
        field->SetSelection(n + 1, n + 1);
    } else if (n == 8 || n == 3) {
        // A group has just been filled, so its space is added ahead of the next digit: "123"
        // becomes "123 ", and "123 4567" becomes "123 4567 ".
        field->SetText(ToUtf8(text + u' '));
        field->SetSelection(n + 1, n + 1);
    } else if (n == 13 && btn) {
        // 13 is eleven digits and two spaces, as in "123 4567 8901".
        if (auto* button = btn->GetComponent<ui::Button>()) button->SetInteractable(true);
    }
}

std::string RealPhoneNumber(std::string_view number) {
    return ReplaceAll(number, " ", "");
}

std::string MaskedPhoneNumber(std::string_view phone) {
    const std::u16string units = ToUtf16(phone);
    // Also keeps the subtraction below from wrapping, as size() is unsigned. "12345678901" gives
    // "123****8901".
    if (units.size() < 4) return "****";
    return ToUtf8(units.substr(0, 3)) + "****" + ToUtf8(units.substr(units.size() - 4));
}

void displayPassworld(Node* go) {
    ui::InputField* field = go ? go->GetComponent<ui::InputField>() : nullptr;
    if (!field) return;
    const bool hidden = field->GetContentType() == ui::ContentType::Password;
    field->SetContentType(hidden ? ui::ContentType::Standard : ui::ContentType::Password);
}

// The old tip is hidden before the new one is shown, so passing the node that is already up leaves
// it visible with a fresh countdown. Null just takes the current tip down.
void ChangeUITransform(Node* uiObj) {
    if (m_UiObj) m_UiObj->SetActive(false);
    m_UiObj = uiObj;
    if (uiObj) uiObj->SetActive(true);
    t = kTipSeconds;
}

float TipSecondsLeft() {
    return t;
}

}  // namespace qv::LoginUtil
