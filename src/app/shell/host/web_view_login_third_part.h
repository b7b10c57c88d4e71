#pragma once

#include <memory>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"

namespace qv {

class ThirdPartyLogin;

/// The small panel of an external login page, with its close button (the child "CloseBtn"). A phone's host app
/// shows the page in the panel; on the desktop the page opens in the browser, and the panel stays up until the
/// provider's answer has come back or the user closes it. The answer goes to the login panel's Lua as the host's
/// `ForAndroidFun` would.
class WebViewLoginThirdPart final : public Behaviour {
public:
    static inline WebViewLoginThirdPart* _instance = nullptr;

    /// Whether the login panel's Enter key may act; not while the page is open.
    bool EnterKeyCanUse = true;

    /// Shows the panel and opens the provider's page. False, with the panel hidden, when the page cannot be opened.
    bool Open(const std::string& pageUrl);
    /// Hides the panel; an answer that has not come is no longer taken.
    void HidePanel();
    /// The login under way, while the panel is open.
    const ThirdPartyLogin* Login() const { return login_.get(); }

    WebViewLoginThirdPart();
    ~WebViewLoginThirdPart() override;

private:
    void OnCreate() override;
    void OnDestroy() override;

    Subscription closeClicked_;
    std::unique_ptr<ThirdPartyLogin> login_;
};

}  // namespace qv
