#pragma once

#include <functional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qv {

/// A message popup with two views: OK and cancel, or the single OK of a maintenance notice. The caller shows the
/// popup after filling it; OK and cancel hide it, the maintenance OK does not.
class PopupPanel final : public Behaviour {
public:
    struct Parts {
        ui::Text* contentText = nullptr;
        ui::Button* okBtn = nullptr;
        ui::Button* canelBtn = nullptr;
        ui::Button* maintainOkBtn = nullptr;
        /// The two-button view and the maintenance view.
        Node* one = nullptr;
        Node* two = nullptr;
    };

    explicit PopupPanel(const Parts& parts);

    /// Fills the two-button view; `obj`, hidden by the caller meanwhile, comes back with OK.
    void Show(const std::string& content, std::function<void()> okback, std::function<void()> canelback,
              Node* obj = nullptr);
    /// Fills the maintenance view; the cancel callback and the related object stay as they were.
    void ShowMainTenance(const std::string& content, std::function<void()> okback);

    void OnOKBtnClick();
    void OnCanelBtnClick();
    void OnMainTenanceClick();

    Node* obj() const { return obj_.Get(); }

private:
    void OnCreate() override;
    void OnDestroy() override;

    Handle<ui::Text> contentText_;
    Handle<ui::Button> okBtn_, canelBtn_, maintainOkBtn_;
    Handle<Node> one_, two_, obj_;
    std::function<void()> okCallBack_, canelCallBack_;
    std::vector<Subscription> clicks_;
};

/// Places its control before the control's first frame: the begin position with its offset, and the begin size.
class BaseController : public Behaviour {
public:
    float BeginX = 0.5f;
    float BeginY = 0.5f;
    /// The Lua event that a derived button raises.
    std::string CallBackEvent;
    float OffsetBeginX = 0;
    float OffsetBeginY = 0;
    /// The control's own rect transform, taken before its first frame; null on a node without one.
    Handle<ui::RectTransform> rectTransform;

protected:
    /// Gives `control`, a copy's, the begin values and the event of this one.
    void CopyPlacementTo(BaseController& control) const;

private:
    void Start() override;
    void CloneOnto(Node& copy) const override;
};

}  // namespace qv
