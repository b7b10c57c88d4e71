/*
 * Serves the lobby's scripts with free functions that reach the shell through one shared set of
 * hooks. Of these only `openUrl` has a default, so LoginOut does nothing until the shell connects
 * its own. Delayed work runs in a static task scope, since no behaviour owns it.
 */
#include "app/ui_kit/lua_panels/lobby_scene_util.h"

#include "app/ui_kit/text/ui_utils.h"
#include "core/runtime/config_files.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/io/preferences.h"
#include "engine/scene/node.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

namespace qv::LobbySceneUtil {
namespace {

constexpr double kLayoutDelay = 0.2;

TaskScope& Tasks() {
    static TaskScope tasks;
    return tasks;
}

// Both arguments are taken by value, because the caller has returned before the wait ends; the
// handle tells whether the node still exists.
Task ReportWidth(Handle<Node> go, lua::Ref callBack) {
    co_await WaitSeconds(kLayoutDelay);
    const Node* node = go.Get();
    const ui::RectTransform* rect = node ? ui::RectTransform::Of(*node) : nullptr;
    if (rect && callBack) callBack.Call(rect->Size().x);
}

}  // namespace

Hooks& GetHooks() {
    static Hooks hooks{.openUrl = UIUtils::OpenWithDesktop};
    return hooks;
}

std::string WebSite() {
    const auto setting = ConfigFiles::Read<webSiteSetting>(ConfigFiles::GetPath("config_webSite.json"));
    // When no setting could be read, the defaults of webSiteSetting apply.
    return setting.value_or(webSiteSetting{}).ProductSiteUrl;
}

void Calcutewidth(Node* go, const lua::Ref& callBack) {
    Tasks().Start(ReportWidth(go, callBack));
}

void ChangeLine(Node* obj) {
    ui::InputField* field = obj ? obj->GetComponent<ui::InputField>() : nullptr;
    if (field && input::IsHeld(input::KeyCode::KeypadEnter)) field->SetText(field->GetText() + "\n");
}

void English(int32_t num) {
    // Stored first, since logging out leaves the lobby; 10 gives "10", while 6 and 3 both give
    // "6".
    preferences::SetString("Language", num == 10 ? "10" : "6");
    LoginOut();
}

void LoginOut() {
    if (GetHooks().loginOut) GetHooks().loginOut();
}

void OpenWebPage() {
    if (GetHooks().openUrl) GetHooks().openUrl(WebSite());
}

void OpenWebPageOne() {
    // Joined without a separator, so the setting has to end in a slash.
    if (GetHooks().openUrl) GetHooks().openUrl(WebSite() + "school/");
}

}  // namespace qv::LobbySceneUtil
