#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv::ui {

class Graphic;

/// Moves the fade alpha of the graphic on its node towards a target over real time, unaffected by the time scale.
class AlphaFade final : public Behaviour {
public:
    /// Starts a fade of `graphic` from its present fade alpha to `target` (0 to 1) over `seconds`; at once when
    /// `seconds` is not positive. A fade that ends at 0 disables the graphic; one towards more than 0 enables it first.
    static void To(Graphic& graphic, float target, float seconds);

private:
    void Update() override;
    void Finish();

    Handle<Graphic> graphic_;
    float from_ = 1;
    float to_ = 1;
    float seconds_ = 0;
    float elapsed_ = 0;
    bool running_ = false;
};

}  // namespace qv::ui
