/*
 * Fades a graphic's alpha linearly in real time through a component on its node. `To` sets up the
 * fade, `Update` moves it on and `Finish` lands exactly on the target.
 */
#include "engine/ui/alpha_fade.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/graphic.h"

namespace qv::ui {

void AlphaFade::To(Graphic& graphic, float target, float seconds) {
    AlphaFade& fade = graphic.GetNode().GetOrAddComponent<AlphaFade>();
    fade.graphic_ = &graphic;
    // Starting from the present alpha lets a new fade replace a running one without a jump.
    fade.from_ = graphic.FadeAlpha();
    fade.to_ = std::clamp(target, 0.0f, 1.0f);
    fade.seconds_ = seconds;
    fade.elapsed_ = 0;
    fade.running_ = true;
    if (fade.to_ > 0) graphic.SetEnabled(true);
    // Finishing here also keeps `Update` from dividing by zero.
    if (seconds <= 0) fade.Finish();
}

void AlphaFade::Update() {
    Graphic* graphic = graphic_.Get();
    if (!running_ || !graphic) return;
    elapsed_ += Clock::UnscaledDeltaTime();
    if (elapsed_ >= seconds_) {
        Finish();
        return;
    }
    // From 1 to 0 over 2 s, 0.5 s gives 1 - 0.25 = 0.75.
    graphic->SetFadeAlpha(from_ + (to_ - from_) * (elapsed_ / seconds_));
}

void AlphaFade::Finish() {
    running_ = false;
    Graphic* graphic = graphic_.Get();
    if (!graphic) return;
    graphic->SetFadeAlpha(to_);
    // Fully faded out, it stops drawing and catching rays, as a hidden mark should.
    if (to_ <= 0) graphic->SetEnabled(false);
}

}  // namespace qv::ui
