#pragma once

#include <functional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

namespace ui {
class Button;
class Text;
}  // namespace ui

/// The panel that tells the user of a network problem: a message, a button that hides the panel and then runs what
/// the caller gave along with the message (Return does the same), and, when the caller gives a way out, a second
/// button that hides it and takes that way (Escape does the same).
class NetWorkTip final : public Behaviour {
public:
    /// The label of the message.
    void SetContentText(ui::Text* text);
    /// The confirming button; its clicks hide the panel.
    void SetOKBtn(ui::Button* button);
    /// The button of the way out, shown only while there is one.
    void SetLeaveBtn(ui::Button* button);

    /// Gives the panel its message, the action of its button and the way out, if any. The caller shows the panel.
    void Show(const std::string& content, std::function<void()> okback, std::function<void()> leaveback = {});

    void Update() override;

private:
    void OnOKBtnClick();
    void OnLeaveBtnClick();

    Handle<ui::Text> contentText_;
    Handle<ui::Button> okBtn_;
    Handle<ui::Button> leaveBtn_;
    Subscription okClicks_;
    Subscription leaveClicks_;
    std::function<void()> okCallBack_;
    std::function<void()> leaveCallBack_;
};

}  // namespace qv
