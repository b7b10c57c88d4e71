/*
 * Lets scripts animate properties: they make a tween, join properties to it with the values to end
 * at, and play it. End values come from Lua before the property's kind is known, so each is
 * converted to the first kind that fits. A property can be given by its component and property
 * numbers or by object and name; the second way looks the numbers up and goes on through the
 * first. Tween on an object does the whole sequence in one call.
 */
#include <fmt/format.h>

#include <stdexcept>

#include "core/object_model/properties/property_info.h"
#include "scripting/api/objects/property_values.h"
#include "scripting/api/script_api.h"
#include "world/rendering/script_functions/script_functions.h"
#include "world/rendering/tween/tween.h"

namespace qv {
namespace {

/// Where a tween ends. Which kind fits is known only once the property is.
struct EndValue {
    PropertyValue value;
};

}  // namespace

template <>
struct lua::Stack<EndValue> {
    static std::string Name() { return "number or vector"; }
    // Accepts whatever the script passes, so an unfit end value is not turned away here but
    // reaches Join as an empty PropertyValue.
    static bool Is(lua_State*, int) { return true; }
    static EndValue Get(lua_State* L, int index) {
        using enum ValueKind;
        // The first kind that converts wins, so the order matters: a value is tried as a Double
        // before an Int64, and as the vectors from the shortest to the longest.
        for (const ValueKind kind : {Double, Int64, Vector2, Vector3, Vector4}) {
            if (const auto value = ToPropertyValue(L, index, kind)) return {*value};
        }
        return {};
    }
};

namespace {

void Join(QVTween& tween, int32_t guid, int32_t owner, int32_t component, int32_t property, const EndValue& end) {
    tween.Join(guid, owner, component, property, end.value);
}

// Turns the name into the component index and script index that the numeric Join takes. A name
// that the object lacks throws before anything is joined.
void JoinByName(QVTween& tween, QVEntity& object, std::string_view name, const EndValue& end) {
    const BoundProperty property = object.FindProperty(name);
    if (!property) throw std::invalid_argument(fmt::format("{} has no property '{}' to tween", object.Name(), name));
    Join(tween, object.GetGuid(), object.owner, property.component->GetComponentIndex(), *property.info->scriptIndex,
         end);
}

std::shared_ptr<QVTween> TweenOnce(QVEntity& object, std::string_view name, const EndValue& end, float seconds,
                                   int32_t ease) {
    // One loop, with no delay and no repeat delay. The tween comes paused, and duration and ease
    // count for the properties joined after they are set, so the order is create, join, play. A
    // name that is not found throws before Play.
    auto tween = QVTweenService::CreateTween(object.owner, 1, LoopType::Restart, seconds, ease, 0, 0);
    JoinByName(*tween, object, name, end);
    tween->Play();
    return tween;
}

}  // namespace

void BindTweens(ScriptApi& api) {
    api.GetBinder()
        .Class<QVTween>("QVTween", lua::Audience::Maps)
        .Function("New", [] { return std::make_shared<QVTween>(); })
        .Method("Join", &Join, "guid, owner, componentIndex, propertyIndex, endValue")
        .Method("Join", &JoinByName, "object, propertyName, endValue")
        .Method("Play", &QVTween::Play)
        .Method("Pause", &QVTween::Pause)
        .Method("Restart", &QVTween::Restart)
        .Field("duration", &QVTween::duration, "seconds: for the properties joined after it is written")
        .Field("ease", &QVTween::ease, "the easing curve's number: for the properties joined after it is written")
        .Field("id", &QVTween::id)
        .Field("loops", &QVTween::loops,
               "as CreateTween was given it: writing it later neither adds loops nor makes the tween loop")
        .Field("loopType", &QVTween::loopType,
               "as CreateTween was given it: writing it later changes only the loop events, not how the tween plays")
        .Field("repeatDelay", &QVTween::repeatDelay, "seconds: the pause before a back-and-forth tween plays again")
        .Field("stepCompleteCount", &QVTween::stepCompleteCount);

    api.Table("QVTweenService")
        .Function("CreateTween", &QVTweenService::CreateTween,
                  "owner, loops (-1: endless), loopType (0 restart, 1 back and forth, 2 incremental), duration, ease "
                  "(1 linear; see the easing curves of the scripting guide), delay, repeatDelay: a paused tween, which "
                  "raises events 26 and 27 under its id; the only way to a tween that loops")
        .Function("Delay", &QVTweenService::Delay, "tween: plays it after its repeatDelay")
        .Variable("tweenID", &QVTweenService::tweenID)
        .StaticProperty("CurTweenLis", [] { return QVTweenService::CurTweenLis; });

    api.Objects(QVObjectIndex)
        .Method("Tween", &TweenOnce, lua::Defaults(0),
                "propertyName, endValue, seconds [, ease]: a tween of one loop, playing; ease 1 is linear, and 0 (the "
                "default) or a number without a curve of its own is quadratic out (the guide lists the curves). Its "
                "loops and loopType stay as made: a tween that loops comes from QVTweenService.CreateTween");
}

}  // namespace qv
