#pragma once

#include "core/scene_format/enums/environment_enums.h"
#include "core/scene_format/enums/particle_enums.h"
#include "core/scene_format/msgpack/record.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv {

// The values of particle, line and trail properties. A container names a mode and holds the data of every mode at
// once. Copies of a container share its curves and gradients. The large containers that most effects leave at their
// defaults say whether they hold any such object (SharesNothing): a component then keeps one default for all its
// instances until one of them changes the value.

using SharedCurve = std::shared_ptr<Curve>;
/// One curve for each of x, y and z; a stored list may have any length.
using AxisCurves = std::shared_ptr<std::vector<SharedCurve>>;

/// A colour key of a gradient, at a time from 0 to 1.
struct GradientColorItem {
    Color color;
    float time = 0;

    QV_FIELDS(color, time)
};

/// An opacity key of a gradient, at a time from 0 to 1.
struct GradientAlphaItem {
    float alpha = 0;
    float time = 0;

    QV_FIELDS(alpha, time)
};

/// A gradient as effects store it: its colour keys and its opacity keys apart.
struct ColorGradient {
    OptionalList<GradientColorItem> colorKeys;
    OptionalList<GradientAlphaItem> alphaKeys;

    QV_FIELDS(colorKeys, alphaKeys)

    /// A gradient kept by value holds nothing that copies share.
    bool SharesNothing() const { return true; }
};

/// The gradient without keys that the default colour containers of every effect point at. Nothing changes it in
/// place: whatever would edit a gradient that it finds to be this one puts a fresh gradient in its stead first.
inline const std::shared_ptr<ColorGradient>& SharedEmptyGradient() {
    static const std::shared_ptr<ColorGradient> empty = std::make_shared<ColorGradient>();
    return empty;
}

/// The curve at 1 that the default width of every line and trail points at. As with the shared gradient, nothing
/// changes it in place.
inline const SharedCurve& SharedWidthCurve() {
    static const SharedCurve unit = [] {
        auto curve = std::make_shared<Curve>();
        curve->AddKey(0, 1);
        return curve;
    }();
    return unit;
}

/// Whether the object is one that defaults share, which whoever would edit it in place must replace first.
inline bool IsSharedDefault(const std::shared_ptr<ColorGradient>& gradient) {
    return gradient && gradient == SharedEmptyGradient();
}
inline bool IsSharedDefault(const SharedCurve& curve) {
    return curve && curve == SharedWidthCurve();
}

/// Whether the object is missing or one that defaults share, so that a container holding it may be shared.
template <class T>
bool SharesNothing(const std::shared_ptr<T>& object) {
    return !object || IsSharedDefault(object);
}

/// The width of a line or a trail.
struct TrailWidth {
    TrailWidthType WidthType{};
    float Constant = 0;
    SharedCurve Curve;

    QV_FIELDS(WidthType, Constant, Curve)

    /// Whether its curve is missing or the shared one, so that objects may share it as a default.
    bool SharesNothing() const { return qv::SharesNothing(Curve); }
};

/// How the value containers compare: vectors and colours by the engine's vector equality, floats exactly, and
/// curves, curve lists and gradients by identity (the same object, not equal keys).
namespace ValueEquality {
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}
inline bool Same(Vector2 a, Vector2 b) {
    return Approximately(a, b);
}
inline bool Same(Vector3 a, Vector3 b) {
    return Approximately(a, b);
}
inline bool Same(Color a, Color b) {
    return Approximately(a, b);
}
/// Per-axis multipliers differ only where both are present and of one length, and some element differs.
inline bool CurveMultipliersEquals(const OptionalList<float>& a, const OptionalList<float>& b) {
    if (!a || !b || a->size() != b->size()) return true;
    return *a == *b;
}
}  // namespace ValueEquality

/// Whether one module of a particle effect is on.
struct ParticleModuleProperty {
    bool Enable = false;
    bool Expand = false;  ///< Whether the module's panel is open in the editor.

    QV_FIELDS(Enable, Expand)

    bool operator==(const ParticleModuleProperty& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(Expand, o.Expand);
    }
};

/// A constant, or a random pick between two.
struct ParticleTwoValueSwitch {
    ParticleValueSimpleType PaticleSimpleType{};
    float OneValue = 0;
    float TwoValue = 0;

    QV_FIELDS(PaticleSimpleType, OneValue, TwoValue)

    bool operator==(const ParticleTwoValueSwitch& o) const {
        using namespace ValueEquality;
        return Same(PaticleSimpleType, o.PaticleSimpleType) && Same(OneValue, o.OneValue) && Same(TwoValue, o.TwoValue);
    }
};

/// A constant or a curve.
struct ParticleSingleValueSwitch {
    ParticleSingleValueType ParticleSingleType{};
    float OneValue = 0;
    SharedCurve OneCurve;

    QV_FIELDS(ParticleSingleType, OneValue, OneCurve)

    bool operator==(const ParticleSingleValueSwitch& o) const {
        using namespace ValueEquality;
        return Same(ParticleSingleType, o.ParticleSingleType) && Same(OneValue, o.OneValue) &&
               Same(OneCurve, o.OneCurve);
    }
};

/// A constant, a curve, or a random pick between two of either.
struct ParticleFourValueSwitch {
    ParticleValueFullType PaticleFullType{};
    float OneValue = 0;
    SharedCurve OneCurve;
    float TwoValue = 0;
    SharedCurve TwoCurve;
    float CurveMultiplier = 0;

    QV_FIELDS(PaticleFullType, OneValue, OneCurve, TwoValue, TwoCurve, CurveMultiplier)

    /// Whether it holds no curve, so that objects may share it as a default.
    bool SharesNothing() const { return !OneCurve && !TwoCurve; }

    bool operator==(const ParticleFourValueSwitch& o) const {
        using namespace ValueEquality;
        return Same(PaticleFullType, o.PaticleFullType) && Same(OneValue, o.OneValue) && Same(OneCurve, o.OneCurve) &&
               Same(TwoValue, o.TwoValue) && Same(TwoCurve, o.TwoCurve) && Same(CurveMultiplier, o.CurveMultiplier);
    }
};

/// ParticleFourValueSwitch for each axis.
struct ParticleFourVector3Switch {
    ParticleValueFullType PaticleSimpleType{};
    Vector3 Vector3One;
    AxisCurves OneCurve;
    Vector3 Vector3Two;
    AxisCurves TwoCurve;
    OptionalList<float> CurveMultipliers;
    OptionalString valueLable;

    QV_FIELDS(PaticleSimpleType, Vector3One, OneCurve, Vector3Two, TwoCurve, CurveMultipliers, valueLable)

    /// Whether it holds no curves, so that objects may share it as a default.
    bool SharesNothing() const { return !OneCurve && !TwoCurve; }

    bool operator==(const ParticleFourVector3Switch& o) const {
        using namespace ValueEquality;
        return Same(PaticleSimpleType, o.PaticleSimpleType) && Same(Vector3One, o.Vector3One) &&
               Same(OneCurve, o.OneCurve) && Same(Vector3Two, o.Vector3Two) && Same(TwoCurve, o.TwoCurve) &&
               CurveMultipliersEquals(CurveMultipliers, o.CurveMultipliers) && Same(valueLable, o.valueLable);
    }
};

/// A curve, or a random pick between two constants or two curves.
struct ParticleMinorityValueSwitch {
    ParticleMinorityValueType PaticleMinorityType{};
    SharedCurve OneCurve;
    SharedCurve TwoCurve;
    Vector2 TwoValue;  ///< The two constants.
    float CurveMultiplier = 0;

    QV_FIELDS(PaticleMinorityType, OneCurve, TwoCurve, TwoValue, CurveMultiplier)

    /// Whether it holds no curve, so that objects may share it as a default.
    bool SharesNothing() const { return !OneCurve && !TwoCurve; }

    bool operator==(const ParticleMinorityValueSwitch& o) const {
        using namespace ValueEquality;
        return Same(PaticleMinorityType, o.PaticleMinorityType) && Same(OneCurve, o.OneCurve) &&
               Same(TwoCurve, o.TwoCurve) && Same(TwoValue, o.TwoValue) && Same(CurveMultiplier, o.CurveMultiplier);
    }
};

/// ParticleMinorityValueSwitch for each axis.
struct ParticleNoLableMinorityVector3Switch {
    ParticleMinorityValueType PaticleMinorityType{};
    AxisCurves OneCurve;
    Vector3 Vector3One;
    Vector3 Vector3Two;
    AxisCurves TwoCurve;
    OptionalList<float> CurveMultiplier;
    OptionalString valueLable;

    QV_FIELDS(PaticleMinorityType, OneCurve, Vector3One, Vector3Two, TwoCurve, CurveMultiplier, valueLable)

    /// Whether it holds no curves, so that objects may share it as a default.
    bool SharesNothing() const { return !OneCurve && !TwoCurve; }

    bool operator==(const ParticleNoLableMinorityVector3Switch& o) const {
        using namespace ValueEquality;
        return Same(PaticleMinorityType, o.PaticleMinorityType) && Same(OneCurve, o.OneCurve) &&
               Same(Vector3One, o.Vector3One) && Same(Vector3Two, o.Vector3Two) && Same(TwoCurve, o.TwoCurve) &&
               CurveMultipliersEquals(CurveMultiplier, o.CurveMultiplier) && Same(valueLable, o.valueLable);
    }
};

/// A gradient, or a random pick between two.
struct ParticleTwoGradientSwitch {
    ParticleGradientType GradientType{};
    std::shared_ptr<ColorGradient> colorOne;
    std::shared_ptr<ColorGradient> colorTwo;

    QV_FIELDS(GradientType, colorOne, colorTwo)

    /// Whether its gradients are missing or the shared empty one, so that objects may share it as a default.
    bool SharesNothing() const { return qv::SharesNothing(colorOne) && qv::SharesNothing(colorTwo); }

    bool operator==(const ParticleTwoGradientSwitch& o) const {
        using namespace ValueEquality;
        return Same(GradientType, o.GradientType) && Same(colorOne, o.colorOne) && Same(colorTwo, o.colorTwo);
    }
};

/// A colour, a gradient, a random pick between two of either, or a random colour of a gradient.
struct ParticleFiveColorSwitch {
    ParticleAllColorType ColorType{};
    Color ColorMin;
    std::shared_ptr<ColorGradient> colorOne;
    Color ColorMax;
    std::shared_ptr<ColorGradient> colorTwo;
    std::shared_ptr<ColorGradient> randomColor;

    QV_FIELDS(ColorType, ColorMin, colorOne, ColorMax, colorTwo, randomColor)

    /// Whether its gradients are missing or the shared empty one, so that objects may share it as a default.
    bool SharesNothing() const {
        return qv::SharesNothing(colorOne) && qv::SharesNothing(colorTwo) && qv::SharesNothing(randomColor);
    }

    bool operator==(const ParticleFiveColorSwitch& o) const {
        using namespace ValueEquality;
        return Same(ColorType, o.ColorType) && Same(ColorMin, o.ColorMin) && Same(colorOne, o.colorOne) &&
               Same(ColorMax, o.ColorMax) && Same(colorTwo, o.colorTwo) && Same(randomColor, o.randomColor);
    }
};

}  // namespace qv
