/*
 * Binds timelines to entity properties and script events. Join reads the present value, builds a
 * blend towards the end value and adds it to the timeline as a track. QVTweenService::Advance
 * moves the tweens in `active`: Play, Restart and Delay put them there, and they drop out once
 * they neither play nor wait. The timeline's signals come back through the handlers set in
 * CreateTween, which count loops and raise the events. Scripts can change `active` during a step,
 * so entries are looked up again after it.
 */
#include "world/rendering/tween/tween.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/property_info.h"
#include "core/runtime/log_service.h"
#include "engine/base/ordered_map.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

using Blend = std::function<PropertyValue(double fraction)>;

template <class T, class... Kinds>
concept OneOf = (std::same_as<T, Kinds> || ...);

// Shares ownership, so a tween in motion stays alive for as long as it has an entry.
struct Active {
    std::shared_ptr<QVTween> tween;
    /// Seconds until a delayed play.
    std::optional<float> resumeIn;
};

/// The tweens that cost time in a frame.
OrderedMap<const QVTween*, Active> active;

Active& Activate(QVTween& tween) {
    // shared_from_this throws unless a shared_ptr already owns the tween, as it does for those
    // from CreateTween.
    active.TryAdd(&tween, Active{tween.shared_from_this()});
    return *active.Find(&tween);
}

template <class T>
T Rounded(double value) {
    if constexpr (std::integral<T>) {
        return SaturatingCast<T>(RoundToEven(value));
    } else {
        return static_cast<T>(value);
    }
}

double ToNumber(const PropertyValue& value) {
    return std::visit(
        []<class T>(const T& held) -> double {
            if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(held);
            throw std::invalid_argument("the end value must be a number");
        },
        value);
}

/// Empty for a kind that does not blend.
template <class T>
Blend MakeBlend(const T& start, const PropertyValue& endValue) {
    if constexpr (OneOf<T, Vector2, Vector3, Vector4>) {
        const T* end = std::get_if<T>(&endValue);
        if (!end) throw std::invalid_argument(fmt::format("the end value must be a {}", KindName(KindOf(start))));
        return [start, end = *end](double t) { return t == 1 ? end : T::LerpUnclamped(start, end, float(t)); };
    } else if constexpr (OneOf<T, int32_t, int64_t, float, double>) {
        // The end is rounded first: an int32_t going from 0 to 7.6 aims at 8, and at 0.3 it is 2.
        // Incremental loops pass fractions above 1, which go on beyond the end: 10 to 15 gives 20
        // at 2.
        const auto end = static_cast<double>(Rounded<T>(ToNumber(endValue)));
        return [start = double(start), end](double t) { return Rounded<T>(std::lerp(start, end, t)); };
    } else {
        return nullptr;
    }
}

/// Angles read back in [0, 360), so a small turn across zero starts near 360.
PropertyValue TurnedThroughZero(const PropertyValue& start, PropertyValue end) {
    if (auto* angles = std::get_if<Vector3>(&end)) {
        for (int axis = 0; axis < 3; ++axis) {
            // From 350 to 10 becomes 350 to 370, a turn of 20 degrees onwards and not 340 back.
            if (std::get<Vector3>(start)[axis] > 180) (*angles)[axis] += 360;
        }
    }
    return end;
}

bool IsRotation(const BoundProperty& property) {
    return property.component->GetComponentIndex() == LocalTransformComponentIndex &&
           (property.info->name == "Rotation" || property.info->name == "WorldRotation");
}

void Raise(const QVTween& tween, int32_t owner, QVEventType event) {
    LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::ConcatGuid, event, tween.id);
}

void OnLoopCompleted(QVTween& tween, int32_t owner, int32_t createdLoops) {
    const bool isEndless = tween.loops == -1;
    // The sum is made in double, so the count of an endless tween stops at the int32_t limit and
    // does not overflow.
    tween.stepCompleteCount = SaturatingCast<int32_t>(tween.stepCompleteCount + 1.0);
    // The last loop raises no step event, because the timeline's `completed` follows with
    // OnComplete.
    if (!isEndless && tween.stepCompleteCount == createdLoops) return;
    if (tween.loopType != LoopType::BackAndForth) return Raise(tween, owner, QVEventType::OnStepComplete);

    // Of 4 back-and-forth loops, 1 and 3 pass in silence, 2 raises the step event and waits, and 4
    // ends in OnComplete.
    if (tween.stepCompleteCount % 2 != 0) return;
    if (isEndless) tween.stepCompleteCount = 0;
    Raise(tween, owner, QVEventType::OnStepComplete);
    // The pause makes Timeline::Advance leave its loop, and Delay keeps the tween in `active` so
    // that it can resume.
    tween.Pause();
    QVTweenService::Delay(tween.shared_from_this());
}

}  // namespace

void QVTween::Join(int32_t guid, int32_t owner, int32_t componentIndex, int32_t propertyIndex,
                   const PropertyValue& endValue) {
    QVEntity* entity = CoreFunction::GetQVEntityByGuid(guid, owner);
    if (!entity) throw std::invalid_argument(fmt::format("there is no object {} to tween", guid));
    const BoundProperty property = entity->FindProperty(componentIndex, propertyIndex);
    if (!property) return;

    // Read at the time of joining, not of playing, so a later change to the property does not move
    // the start.
    const PropertyValue start = entity->GetValueForLua(componentIndex, propertyIndex);
    const PropertyValue end = IsRotation(property) ? TurnedThroughZero(start, endValue) : endValue;
    const Blend blend = std::visit([&](const auto& from) { return MakeBlend(from, end); }, start);
    if (!blend) return;
    s->Join({duration, ease, [target = Handle(entity), componentIndex, propertyIndex, blend](double fraction) {
                 if (target) target->SetValueForLua(componentIndex, propertyIndex, blend(fraction));
             }});
}

void QVTween::Play() {
    Activate(*this);
    // Timeline::Play leaves a completed timeline stopped, hence the restart, which also repeats
    // the delay.
    s->IsComplete() ? s->Restart() : s->Play();
}

void QVTween::Restart() {
    Activate(*this);
    stepCompleteCount = 0;
    s->Restart();
}

std::shared_ptr<QVTween> QVTweenService::CreateTween(int32_t owner, int32_t loops, LoopType loopType, float duration,
                                                     int32_t ease, float delay, float repeatDelay) {
    QVTween& tween = *CurTweenLis.emplace_back(std::make_shared<QVTween>());
    // Unsigned addition lets the id wrap round at the int32_t limit, where signed addition would
    // be undefined.
    tween.id = tweenID = static_cast<int32_t>(static_cast<uint32_t>(tweenID) + 1);
    tween.duration = duration;
    tween.ease = ease;
    tween.loops = loops;
    tween.loopType = loopType;
    tween.repeatDelay = repeatDelay;

    // A back-and-forth tween pauses only after each second loop, which OnLoopCompleted sees to.
    const float interval = loopType == LoopType::BackAndForth ? 0 : duration + repeatDelay;
    // With a duration of 1 s and a `repeatDelay` of 0.5 s a loop lasts 1.5 s, and its tracks hold
    // their end value for the last 0.5 s, also before OnComplete.
    tween.s = std::make_unique<Timeline>(Timeline::Settings{loops, loopType, delay, interval});
    // The handlers take a plain reference: the tween owns the timeline and its signals, so a
    // shared_ptr here would make a cycle and keep the tween alive.
    tween.s->loopCompleted.Connect([&tween, owner, loops] { OnLoopCompleted(tween, owner, loops); }).Detach();
    tween.s->completed
        .Connect([&tween, owner] {
            // Reset before the event, so that a script that plays the tween again from it starts
            // counting at 0.
            tween.stepCompleteCount = 0;
            Raise(tween, owner, QVEventType::OnComplete);
        })
        .Detach();
    return CurTweenLis.back();
}

void QVTweenService::Delay(const std::shared_ptr<QVTween>& tween) {
    if (tween) Activate(*tween).resumeIn = tween->repeatDelay;
}

void QVTweenService::Advance(float seconds) {
    for (const QVTween* key : active.Keys()) {
        Active* entry = active.Find(key);
        if (!entry) continue;
        // This copy keeps the tween alive to the end of the step, even if a script calls Clear
        // meanwhile.
        const std::shared_ptr<QVTween> tween = entry->tween;
        // A wait of 0 ends here in the next frame, and the tween moves again in the one after.
        if (entry->resumeIn && !((*entry->resumeIn -= seconds) > 0)) {
            entry->resumeIn.reset();
            tween->s->Play();
            continue;
        }
        try {
            tween->s->Advance(seconds);
        } catch (const std::exception& failure) {
            // A failing write stops its own tween; the others still get their step.
            LogService::LogException(failure);
            tween->Pause();
        }
        // The step may have added or removed entries, so the earlier pointer is not used again. A
        // tween that waits keeps its entry although it is paused.
        entry = active.Find(key);
        if (entry && !entry->resumeIn && !tween->s->IsPlaying()) active.Remove(key);
    }
}

// Raises no events, and `tweenID` is not reset, so new ids follow on from the old ones.
void QVTweenService::Clear() {
    active.Clear();
    CurTweenLis.clear();
}

}  // namespace qv
