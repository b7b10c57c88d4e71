/*
 * Registers five script functions for lines and the same five for trails, to read and write their
 * colour gradient and width. A finder turns a guid and an owner into a Ribbon, which refers to the
 * component's own properties, so the helpers need not know which kind they work on. The writers
 * ignore a guid that finds nothing, while the readers go through Required and throw. Writes go
 * through the properties' Set, and GetCurve prefers the curve that the renderer holds to the
 * stored one.
 */
#include <fmt/format.h>

#include "core/object_model/entity_manager.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/line_renderer.h"
#include "scripting/api/script_api.h"
#include "world/effects/line.h"
#include "world/effects/script_functions/script_functions.h"
#include "world/effects/trail.h"

namespace qv {
namespace {

/// Where the colour and the width of a line or a trail live, and the ribbon that draws them.
struct Ribbon {
    // Both references point into the component, so a Ribbon must not outlive it; the helpers look
    // one up anew for each call and store none.
    Property<ColorGradient>& color;
    Property<TrailWidth>& width;
    // May be null, in which case GetCurve works from the stored width.
    const render::RibbonLook* drawn;
};

// An unknown guid gives nullopt rather than an error, which leaves the caller to choose between
// silence and a throw.
std::optional<Ribbon> LineOf(int32_t guid, int32_t owner) {
    auto* line = QVEntityManager::GetQVEntityByGuid<QVLineRenderer>(guid, owner);
    if (!line) return std::nullopt;
    return Ribbon{line->LineRenderer.Color, line->LineRenderer.Width, line->LineRenderer.Renderer()};
}

std::optional<Ribbon> TrailOf(int32_t guid, int32_t owner) {
    auto* trail = QVEntityManager::GetQVEntityByGuid<QVTrailRenderer>(guid, owner);
    if (!trail) return std::nullopt;
    return Ribbon{trail->TrailRenderer.Color, trail->TrailRenderer.Width, trail->TrailRendererC()};
}

using Finder = std::optional<Ribbon> (*)(int32_t, int32_t);

Ribbon Required(Finder find, int32_t guid, int32_t owner) {
    std::optional<Ribbon> ribbon = find(guid, owner);
    if (!ribbon) throw std::invalid_argument(fmt::format("{} is no such effect of world {}", guid, owner));
    return *ribbon;
}

/// Scripts give colours and alphas from 0 to 255. A value list shorter than its times fails, changing nothing.
void SetColor(Finder find, int32_t guid, const std::vector<float>& colorTimes, const std::vector<Color>& colors,
              const std::vector<float>& alphaTimes, const std::vector<float>& alphas, int32_t owner) {
    std::optional<Ribbon> ribbon = find(guid, owner);
    if (!ribbon) return;
    // Checked before anything is built or set. Surplus values are ignored: 2 times with 3 colours
    // use the first 2. An unknown guid has already returned, so it never gets this far, whatever
    // its lists hold.
    if (colors.size() < colorTimes.size() || alphas.size() < alphaTimes.size()) {
        throw std::invalid_argument("fewer values than times");
    }
    // Both lists exist from the start, even if no key follows, because GetColor takes a missing
    // list for a missing gradient and throws.
    ColorGradient gradient{.colorKeys = std::vector<GradientColorItem>(),
                           .alphaKeys = std::vector<GradientAlphaItem>()};
    for (size_t i = 0; i < colorTimes.size(); ++i) {
        const Color c = colors[i];
        // A channel of 51 is stored as 0.2 and 255 as 1; nothing is clamped, so 510 becomes 2. The
        // colour's own alpha stays with the colour key, apart from the alpha keys below.
        gradient.colorKeys->push_back({{c.r / 255, c.g / 255, c.b / 255, c.a / 255}, colorTimes[i]});
    }
    for (size_t i = 0; i < alphaTimes.size(); ++i) gradient.alphaKeys->push_back({alphas[i] / 255, alphaTimes[i]});
    ribbon->color.Set(gradient);
}

void SetCurve(Finder find, int32_t guid, const std::vector<float>& times, const std::vector<float>& values,
              int32_t owner) {
    std::optional<Ribbon> ribbon = find(guid, owner);
    if (!ribbon) return;
    if (values.size() < times.size()) throw std::invalid_argument("fewer values than times");
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < times.size(); ++i) keys.push_back({.time = times[i], .value = values[i]});
    // Starts from a copy of the stored width, so that its Constant survives the change to a curve.
    TrailWidth width = ribbon->width();
    width.WidthType = TrailWidthType::Curve;
    // A new curve object, because copies of a TrailWidth share the one they point to, and editing
    // that would change them all.
    width.Curve = std::make_shared<Curve>(std::move(keys));
    ribbon->width.Set(width);
}

// Replaces the whole width: unlike SetCurve, which keeps the constant, this drops the stored
// curve.
void SetConstant(Finder find, int32_t guid, float constant, int32_t owner) {
    if (std::optional<Ribbon> ribbon = find(guid, owner))
        ribbon->width.Set({TrailWidthType::Constant, constant, nullptr});
}

using ColorArrays = std::tuple<std::vector<float>, std::vector<Color>, std::vector<float>, std::vector<float>>;

ColorArrays GetColor(Finder find, int32_t guid, int32_t owner) {
    // The Ribbon is a temporary, but it only refers to the property inside the component, so
    // `gradient` remains usable after this statement.
    const ColorGradient& gradient = Required(find, guid, owner).color();
    // A list that is absent throws, while one that is present but empty gives empty arrays.
    if (!gradient.colorKeys || !gradient.alphaKeys) throw std::invalid_argument("the effect has no colour gradient");
    ColorArrays arrays;
    for (const GradientColorItem& key : *gradient.colorKeys) {
        std::get<0>(arrays).push_back(key.time);
        // Undoes the division in SetColor, so 0.2 comes back as about 51.
        std::get<1>(arrays).push_back({key.color.r * 255, key.color.g * 255, key.color.b * 255, key.color.a * 255});
    }
    for (const GradientAlphaItem& key : *gradient.alphaKeys) {
        std::get<2>(arrays).push_back(key.time);
        std::get<3>(arrays).push_back(key.alpha * 255);
    }
    return arrays;
}

/// The width curve as drawn now; without a drawing, the one that the stored width would draw.
std::tuple<std::vector<float>, std::vector<float>> GetCurve(Finder find, int32_t guid, int32_t owner) {
    const Ribbon ribbon = Required(find, guid, owner);
    const TrailWidth& width = ribbon.width();
    // A constant width becomes a flat curve, so the script gets keys in either mode, and curve
    // mode without a curve takes a default Curve instead of following a null pointer.
    Curve stored = width.WidthType == TrailWidthType::Constant ? Curve::Constant(0, 1, width.Constant)
                                                               : (width.Curve ? *width.Curve : Curve());
    const Curve& curve = ribbon.drawn ? ribbon.drawn->widthCurve : stored;
    std::tuple<std::vector<float>, std::vector<float>> arrays;
    for (const CurveKey& key : curve.Keys()) {
        std::get<0>(arrays).push_back(key.time);
        std::get<1>(arrays).push_back(key.value);
    }
    return arrays;
}

// The finder is a template argument, so the lambdas can name it without capturing anything, and
// each finder gets an instantiation of its own.
template <Finder find>
void BindFamily(ScriptApi& api, const std::string& prefix) {
    using Floats = std::vector<float>;
    // Static, so the c_str pointers passed on below stay valid after the return. The names are
    // made on the first call for a finder; a second call with another prefix would still use the
    // first.
    static const std::string names[] = {prefix + "SetColor", prefix + "SetAnimationCurve",
                                        prefix + "SetAnimationConstant", prefix + "GetColor",
                                        prefix + "GetAnimationCurve"};
    api.Helper()
        .Function(
            names[0].c_str(),
            [](int32_t guid, Floats colorTimes, std::vector<Color> colors, Floats alphaTimes, Floats alphas,
               int32_t owner) { SetColor(find, guid, colorTimes, colors, alphaTimes, alphas, owner); },
            "guid, GradientColorKeyTime, GradientColorKeyColor, GradientAlphaKeyTime, GradientAlphaKeyAlpha, owner: "
            "colours and alphas from 0 to 255")
        .Function(
            names[1].c_str(),
            [](int32_t guid, Floats times, Floats values, int32_t owner) {
                SetCurve(find, guid, times, values, owner);
            },
            "guid, KeysTime, KeysValue, owner: the width along the length")
        .Function(
            names[2].c_str(),
            [](int32_t guid, float constant, int32_t owner) { SetConstant(find, guid, constant, owner); },
            "guid, constant, owner")
        .Function(
            names[3].c_str(),
            [](int32_t guid, std::monostate, std::monostate, std::monostate, std::monostate, int32_t owner) {
                // The ignored parameters hold the places of SetColor's four lists, so that owner
                // stays the sixth argument in both; the lists come back as the result.
                return GetColor(find, guid, owner);
            },
            "guid, _, _, _, _, owner: the colour key times and colours, the alpha key times and alphas")
        .Function(
            names[4].c_str(),
            [](int32_t guid, std::monostate, std::monostate, int32_t owner) { return GetCurve(find, guid, owner); },
            "guid, _, _, owner: the key times and values of the width as drawn");
}

}  // namespace

void BindRibbonProperties(ScriptApi& api) {
    BindFamily<LineOf>(api, "QVLine_");
    BindFamily<TrailOf>(api, "QVTrail_");
}

}  // namespace qv
