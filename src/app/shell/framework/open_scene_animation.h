#pragma once

#include <functional>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/ui/sprite.h"

namespace qv {

namespace ui {
class Image;
class Text;
}  // namespace ui

/// The opening screen's flip-book: its frames shown in turn on the image of its own node, until the login code says
/// that the login is shown, which removes it and the screen's objects.
class OpenSceneAnimation : public Behaviour {
public:
    /// Once set, every opening animation removes itself at its next frame step.
    static inline bool reduceAlpha = false;
    static void displayLogin() { reduceAlpha = true; }

    bool playAwake = false;
    std::vector<ui::SpritePtr> spr;
    float speed = 0.05f;  ///< Seconds a frame.
    int32_t actionFrame = -1;
    std::function<void()> frameEvent;
    Handle<ui::Image> mask;
    Handle<Node> text;
    Handle<ui::Text> loadingText;
    bool flashingEnd = false;  ///< Report the opening's analytics points.

    int32_t ticked = 0;
    float time = 0;
    bool doAnim = false;

    void Play();
    void Pause() { doAnim = false; }
    void Resume() { doAnim = true; }
    void Stop();

    /// The frame step, with the seconds since the last one.
    void Step(float elapsed);

private:
    void Start() override;
    void Update() override;
    void ShowFrame();

    Handle<ui::Image> container_;
};

}  // namespace qv
