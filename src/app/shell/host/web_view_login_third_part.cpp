/*
 * Runs one external sign-in at a time and ties the panel's visibility to it. Open starts the login
 * and shows the panel; the answer, the close button or a failed start all end in HidePanel, which
 * drops the login and gives the Enter key back.
 */
#include "app/shell/host/web_view_login_third_part.h"

#include "app/shell/host/login_util.h"
#include "app/shell/host/third_party_login.h"
#include "app/shell/program/options.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"

namespace qv {

// Defined here because the header only declares ThirdPartyLogin, and the unique_ptr needs the
// whole type to delete it.
WebViewLoginThirdPart::WebViewLoginThirdPart() = default;
WebViewLoginThirdPart::~WebViewLoginThirdPart() = default;

void WebViewLoginThirdPart::OnCreate() {
    _instance = this;
    Node* close = GetNode().Find("CloseBtn");
    if (auto* button = close ? close->GetComponent<ui::Button>() : nullptr) {
        closeClicked_ = button->onClick.Connect([this] { HidePanel(); });
    }
}

void WebViewLoginThirdPart::OnDestroy() {
    login_.reset();
    // A newer panel may have taken the pointer over, and must keep it.
    if (_instance == this) _instance = nullptr;
}

bool WebViewLoginThirdPart::Open(const std::string& pageUrl) {
    std::vector<std::string> browser;
    // Splits at spaces and drops empty words, so doubled spaces do no harm, but a program path
    // that contains a space cannot be given.
    for (const std::string_view word : SplitText(ProgramOptions::Current().browser, " ")) {
        if (!word.empty()) browser.emplace_back(word);
    }
    const Handle<Node> panel(&GetNode());
    // Ends an earlier login first, so its listener is closed before the new one opens.
    login_.reset();
    // The callback holds a handle instead of `this`, as the answer comes later and the panel may
    // be gone by then. A panel closed in the meantime has no login_, and the answer is dropped.
    login_ = ThirdPartyLogin::Start(pageUrl, browser, [panel](const std::string& login) {
        Node* node = panel.Get();
        auto* self = node ? node->GetComponent<WebViewLoginThirdPart>() : nullptr;
        if (!self || !self->login_) return;
        self->HidePanel();
        LoginUtil::ForAndroidFun(login);
    });
    if (!login_) {
        HidePanel();
        return false;
    }
    EnterKeyCanUse = false;
    GetNode().SetActive(true);
    return true;
}

void WebViewLoginThirdPart::HidePanel() {
    EnterKeyCanUse = true;
    login_.reset();
    GetNode().SetActive(false);
}

}  // namespace qv
