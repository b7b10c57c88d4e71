#pragma once

#include <functional>
#include <string>

#include "engine/tasks/task.h"
#include "scripting/host/lua/ref.h"

namespace qv {

class Node;

/// Small operations of the lobby's Lua code: a control's width after layout, a line break in a chat field, the
/// language preference, logging out, and the product's web pages. Main thread only.
namespace LobbySceneUtil {

/// What only the shell can do; it connects these.
struct Hooks {
    /// Ends the lobby's world and its panels, and loads the login scene, whose Lua login follows.
    std::function<void()> loginOut;
    /// Opens an address in the system's browser.
    std::function<void(const std::string& url)> openUrl;
};
Hooks& GetHooks();

/// The product's web site, the setting "ProductSiteUrl" of "config_webSite.json"; its tutorial page is this followed
/// by "school/".
std::string WebSite();

/// Reports the width of go's rectangle to `callBack` after 0.2 seconds, unless go is gone by then.
void Calcutewidth(Node* go, const lua::Ref& callBack);
/// While the keypad's Enter key is held, adds a line break to the text of obj's input field.
void ChangeLine(Node* obj);
/// Stores the preference "Language", "10" for English (10) and "6" for anything else, and logs out.
void English(int32_t num);
void LoginOut();
void OpenWebPage();
void OpenWebPageOne();

}  // namespace LobbySceneUtil

}  // namespace qv
