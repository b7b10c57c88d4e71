#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object_model/properties/property_value.h"
#include "world/rendering/tween/timeline.h"

namespace qv {

/// Animates properties through the scripts' own write, so that their limits and replication apply to every step.
class QVTween : public std::enable_shared_from_this<QVTween> {
public:
    std::unique_ptr<Timeline> s = std::make_unique<Timeline>(Timeline::Settings{});
    /// Seconds, and the curve (see Ease), of what is joined from now on.
    float duration = 1;
    int32_t ease = 0;
    /// Names the tween in its script events.
    int32_t id = 0;
    /// -1 for endless.
    int32_t loops = 0;
    LoopType loopType = LoopType::Restart;
    int32_t stepCompleteCount = 0;
    /// Seconds between loops.
    float repeatDelay = 0;

    /// Adds a property, from its present value to `endValue`. Only numbers and vectors move; anything else is ignored.
    /// Throws std::invalid_argument without such an entity, or for an end value of the wrong kind.
    void Join(int32_t guid, int32_t owner, int32_t componentIndex, int32_t propertyIndex,
              const PropertyValue& endValue);

    /// Goes on, or starts over when it has completed.
    void Play();
    void Pause() { s->Pause(); }
    void Restart();
};

/// Main thread only. Tweens last until the worlds are cleared.
namespace QVTweenService {

/// The last id given.
inline int32_t tweenID = 0;
/// Every tween made by CreateTween.
inline std::vector<std::shared_ptr<QVTween>> CurTweenLis;

/// A paused tween, whose events go to the scripts of world `owner`.
std::shared_ptr<QVTween> CreateTween(int32_t owner, int32_t loops, LoopType loopType, float duration, int32_t ease,
                                     float delay, float repeatDelay);

/// Plays the tween once its `repeatDelay` has passed.
void Delay(const std::shared_ptr<QVTween>& tween);

/// Moves what is playing; once a frame.
void Advance(float seconds);
void Clear();

}  // namespace QVTweenService
}  // namespace qv
