#pragma once

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

namespace ui {
class Button;
class Text;
}  // namespace ui

/// The panel that tells the user of a network problem: a message, and a button that hides the panel and then runs
/// what the caller gave along with the message.
class NetWorkTip final : public Component {
public:
    /// The label of the message.
    void SetContentText(ui::Text* text);
    /// The confirming button; its clicks hide the panel.
    void SetOKBtn(ui::Button* button);

    /// Gives the panel its message and the action of its button. The caller shows the panel.
    void Show(const std::string& content, std::function<void()> okback);

private:
    void OnOKBtnClick();

    Handle<ui::Text> contentText_;
    Subscription okClicks_;
    std::function<void()> okCallBack_;
};

}  // namespace qv
