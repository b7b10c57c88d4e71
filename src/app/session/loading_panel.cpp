/*
 * Shows the state of loading by calling the application's Lua modules through CallApplicationLua.
 * Until the hook behind it is filled in, these calls do nothing and loading goes on without a
 * panel.
 */
#include "app/session/loading_panel.h"

#include "app/session/game_session_hooks.h"
#include "core/helpers/language_utils.h"

namespace qv::LoadingPanel {
namespace {

// The enumerator's number is the id itself: Text::Loading looks up 5194, so renumbering the enum
// changes the text shown.
std::string Translated(Text text) {
    return LanguageUtils::GetLanguage(static_cast<int32_t>(text));
}

}  // namespace

void SetProgress(float share, Text text) {
    CallApplicationLua({"Game", "SetLoadMapResProcess"}, {share, Translated(text)});
}

void SetTip(Text text) {
    CallApplicationLua({"Game", "SetTips"}, {Translated(text)});
}

void SetTip(const std::string& tip) {
    CallApplicationLua({"Game", "SetTips"}, {tip});
}

void ShowDownloadFailure() {
    // Lua receives these by position. The second text is fixed Chinese for "return to the dressing
    // scene" and does not pass through the language table.
    CallApplicationLua({"PopupwindowPanelCtrl", "ShowMessage"},
                       {Translated(Text::DownloadFailed), "返回换装场景", ScriptValue(), 0});
}

}  // namespace qv::LoadingPanel
