#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/ui/pointer_events.h"

namespace qv {

/// The switch of a shop or avatar list: whether one of its entries holds a press. Its entries share it.
class AvatarListSwitch final : public Component {
public:
    bool isFingerDown = false;

private:
    void CloneOnto(Node& copy) const override;
};

/// A long press of half a second on an entry of a list opens the entry's detail through the Lua module
/// "FrameworkShopUtil". The list's switch, on the entry's grandparent, lets one entry hold the press at a time.
class ChildFingerEvent final : public Behaviour,
                               public ui::PointerDownHandler,
                               public ui::PointerUpHandler,
                               public ui::PointerClickHandler {
public:
    /// Seconds.
    static constexpr float kLongPress = 0.5f;

    void OnPointerDown(ui::PointerEventData& data) override;
    void OnPointerUp(ui::PointerEventData& data) override;
    void OnPointerClick(ui::PointerEventData& data) override;

    Handle<AvatarListSwitch> _switch;
    /// This entry holds the press.
    bool ifClickSelf = false;
    /// Seconds that the press has been held.
    float downTime = 0;

private:
    void Start() override;
    void Update() override;
    /// A copied entry finds its own list's switch when it starts.
    void CloneOnto(Node& copy) const override;
};

}  // namespace qv
