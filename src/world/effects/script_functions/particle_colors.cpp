/*
 * Lets scripts recolour a particle effect, both its start colour and its colour over lifetime.
 * Script colours are brought to the range 0 to 1, the effect is found by guid and owner, and the
 * property is picked by number; a missing effect or another number is ignored. The property's
 * current mode then decides which field changes, so a script that wants another mode calls
 * SetColorType first. The value goes back through Set at the end, because an edit to a copy or
 * through a gradient pointer does not by itself pass through the property.
 */
#include "core/object_model/entity_manager.h"
#include "scripting/api/script_api.h"
#include "world/effects/particle.h"
#include "world/effects/script_functions/particle_properties.h"
#include "world/effects/script_functions/script_functions.h"

namespace qv {
namespace {

using namespace ParticleProperties;

/// Scripts give red, green and blue from 0 to 255; a Vector4's fourth component is the alpha as it stands.
Color ScriptColor(Vector3 color) {
    // A colour without alpha is opaque: (255, 0, 51) becomes (1, 0, 0.2, 1).
    return {color.x / 255, color.y / 255, color.z / 255, 1};
}

Color ScriptColor(Vector4 color) {
    // The alpha is not divided, so it has to be on the scale of 0 to 1 already: (255, 0, 51, 0.5)
    // becomes (1, 0, 0.2, 0.5).
    return {color.x / 255, color.y / 255, color.z / 255, color.w};
}

QVParticle* Find(int32_t guid, int32_t owner) {
    return QVEntityManager::GetQVEntityByGuid<QVParticle>(guid, owner);
}

/// The first colour key of a gradient, which a script's colour replaces; a gradient without one is an error.
Color& FirstColorKey(const std::shared_ptr<ColorGradient>& gradient) {
    // Each test guards the next one: the gradient may be null, its key list may be unset, and a
    // list that is set may still be empty.
    if (!gradient || !gradient->colorKeys || gradient->colorKeys->empty()) {
        throw std::out_of_range("the gradient has no colour key");
    }
    // The reference points into the gradient itself, so writing to it changes what each holder of
    // that gradient sees. It must be used before the key list grows.
    return gradient->colorKeys->front().color;
}

// Replaces one colour where the mode has a single colour or gradient. The modes with two are left
// to SetColors.
void SetColor(int32_t guid, int32_t name, Color color, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    if (name == kStartColor) {
        auto& start = particle->ParticleMainModule->StartColor;
        // This copies the struct, but its gradients are shared pointers, so the copy and the
        // stored value point to the same gradients.
        ParticleFiveColorSwitch value = start();
        switch (value.ColorType) {
            case ParticleAllColorType::RandomColor: FirstColorKey(value.randomColor) = color; break;
            case ParticleAllColorType::Gradient: FirstColorKey(value.colorOne) = color; break;
            // A plain colour lives in ColorMin; ColorMax is used by the mode with two colours.
            case ParticleAllColorType::Color: value.ColorMin = color; break;
            default: break;
        }
        // Reached in every mode, so a mode that takes no single colour has its unchanged value
        // assigned again.
        start.Set(value);
    } else if (name == kColor) {
        auto& overLife = particle->ParticleColorOverLifetimeModule->Color;
        // Unlike the start colour, a mode that does not fit leaves here without assigning
        // anything.
        if (overLife().GradientType != ParticleGradientType::Gradient) return;
        FirstColorKey(overLife().colorOne) = color;
        // The key was changed through the gradient pointer, which the property cannot notice, so
        // its own value is passed to Set once more.
        overLife.Set(overLife());
    }
}

// The counterpart of SetColor for the modes with two gradients or two colours. In another mode the
// colours are dropped without an error.
void SetColors(int32_t guid, int32_t name, Color color1, Color color2, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    if (name == kStartColor) {
        auto& start = particle->ParticleMainModule->StartColor;
        ParticleFiveColorSwitch value = start();
        if (value.ColorType == ParticleAllColorType::RandomBetweenTwoGradients) {
            // Both keys are looked up before either is written. If the second gradient has no
            // colour key, the exception leaves the first one as it was.
            Color& first = FirstColorKey(value.colorOne);
            Color& second = FirstColorKey(value.colorTwo);
            first = color1;
            second = color2;
        } else if (value.ColorType == ParticleAllColorType::RandomBetweenTwoColors) {
            value.ColorMin = color1;
            value.ColorMax = color2;
        }
        start.Set(value);
    } else if (name == kColor) {
        auto& overLife = particle->ParticleColorOverLifetimeModule->Color;
        if (overLife().GradientType != ParticleGradientType::RandomBetweenTwoGradients) return;
        // The same order as for the start colour: both lookups may throw, so they come before the
        // first write.
        Color& first = FirstColorKey(overLife().colorOne);
        Color& second = FirstColorKey(overLife().colorTwo);
        first = color1;
        second = color2;
        overLife.Set(overLife());
    }
}

// Changes the mode and keeps the colours and gradients that the value already holds. Later calls
// of SetColor or AddColorKey then work on the fields of the new mode.
void SetColorType(int32_t guid, int32_t name, int32_t type, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    if (name == kStartColor) {
        ParticleFiveColorSwitch value = particle->ParticleMainModule->StartColor();
        value.ColorType = static_cast<ParticleAllColorType>(type);
        particle->ParticleMainModule->StartColor.Set(value);
    } else if (name == kColor) {
        ParticleTwoGradientSwitch value = particle->ParticleColorOverLifetimeModule->Color();
        value.GradientType = static_cast<ParticleGradientType>(type);
        particle->ParticleColorOverLifetimeModule->Color.Set(value);
    }
}

/// The gradient that a new key goes to, made where it is missing; null where the mode has none.
std::shared_ptr<ColorGradient>* KeyTarget(ParticleAllColorType type, ParticleFiveColorSwitch& value, int32_t key) {
    // The result points at the shared pointer inside `value`, not at the gradient, so that AddKey
    // can put a new gradient there. It is valid as long as `value` is.
    switch (type) {
        case ParticleAllColorType::RandomColor: return &value.randomColor;
        // Key 2 means the second gradient and any other number the first. The modes with one
        // gradient ignore the key.
        case ParticleAllColorType::RandomBetweenTwoGradients: return key == 2 ? &value.colorTwo : &value.colorOne;
        case ParticleAllColorType::Gradient: return &value.colorOne;
        default: return nullptr;
    }
}

std::shared_ptr<ColorGradient>* KeyTarget(ParticleGradientType type, ParticleTwoGradientSwitch& value, int32_t key) {
    switch (type) {
        case ParticleGradientType::RandomBetweenTwoGradients: return key == 2 ? &value.colorTwo : &value.colorOne;
        case ParticleGradientType::Gradient: return &value.colorOne;
        default: return nullptr;
    }
}

/// Hands the target gradient of the property to `add`, and assigns the property again in every case.
template <class Add>
void AddKey(int32_t owner, int32_t guid, int32_t name, int32_t key, Add add) {
    // The callers take the owner first and the guid second, while Find takes them the other way
    // round.
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    const auto addTo = [&](std::shared_ptr<ColorGradient>* target) {
        // A mode without gradients has no place for a key, so the key is dropped without an error.
        if (!target) return;
        // The shared empty gradient of a default is never edited in place.
        if (!*target || IsSharedDefault(*target)) *target = std::make_shared<ColorGradient>();
        // A new gradient starts without keys, so after this call it holds just the added one.
        add(**target);
    };
    if (name == kStartColor) {
        ParticleFiveColorSwitch value = particle->ParticleMainModule->StartColor();
        addTo(KeyTarget(value.ColorType, value, key));
        // A gradient made by `addTo` hangs on the local copy alone until this assignment stores
        // it.
        particle->ParticleMainModule->StartColor.Set(value);
    } else if (name == kColor) {
        ParticleTwoGradientSwitch value = particle->ParticleColorOverLifetimeModule->Color();
        addTo(KeyTarget(value.GradientType, value, key));
        particle->ParticleColorOverLifetimeModule->Color.Set(value);
    }
}

void AddColorKey(int32_t owner, int32_t guid, int32_t name, Color color, float time, int32_t key) {
    AddKey(owner, guid, name, key, [&](ColorGradient& gradient) {
        // The key list is optional and has to exist before a key can be appended.
        if (!gradient.colorKeys) gradient.colorKeys.emplace();
        // Keys are appended and not sorted by time. After red at time 1 and then blue at time 0,
        // red is still the first key, the one that SetColor replaces.
        gradient.colorKeys->push_back({color, time});
    });
}

void AddAlphaKey(int32_t owner, int32_t guid, int32_t name, float alpha, float time, int32_t key) {
    // Alpha keys have a list of their own. A gradient that received alpha keys alone still has no
    // colour key, and FirstColorKey throws for it.
    AddKey(owner, guid, name, key, [&](ColorGradient& gradient) {
        if (!gradient.alphaKeys) gradient.alphaKeys.emplace();
        gradient.alphaKeys->push_back({alpha, time});
    });
}

template <class A, class B>
auto TwoColors() {
    // One template serves the four mixes of Vector3 and Vector4. Each colour is converted by its
    // own type, so one may bring an alpha while the other is opaque.
    return [](int32_t guid, int32_t name, A color1, B color2, int32_t owner) {
        SetColors(guid, name, ScriptColor(color1), ScriptColor(color2), owner);
    };
}

template <class C>
auto ColorKey() {
    return [](int32_t owner, int32_t guid, int32_t name, C color, float time, int32_t key) {
        AddColorKey(owner, guid, name, ScriptColor(color), time, key);
    };
}

template <class C>
auto FirstGradientColorKey() {
    // The form without a key number uses 1, which is the first gradient in the mode with two.
    return [](int32_t owner, int32_t guid, int32_t name, C color, float time) {
        AddColorKey(owner, guid, name, ScriptColor(color), time, 1);
    };
}

}  // namespace

// Several signatures are registered under one script name. The argument order differs between
// them: the functions that set colours take the guid first and the owner last, those that add keys
// take the owner first.
void BindParticleColors(ScriptApi& api) {
    const char* oneColor = "particleGuid, ValueName, color, owner: red, green and blue from 0 to 255";
    const char* twoColors = "particleGuid, ValueName, color1, color2, owner";
    const char* colorKey = "owner, particleGuid, ValueName, color, time [, key]";
    api.Helper()
        .Function(
            "SetColor",
            [](int32_t guid, int32_t name, Vector3 color, int32_t owner) {
                SetColor(guid, name, ScriptColor(color), owner);
            },
            oneColor)
        .Function(
            "SetColor",
            [](int32_t guid, int32_t name, Vector4 color, int32_t owner) {
                SetColor(guid, name, ScriptColor(color), owner);
            },
            oneColor)
        .Function("SetColor", TwoColors<Vector3, Vector3>(), twoColors)
        .Function("SetColor", TwoColors<Vector4, Vector3>(), twoColors)
        .Function("SetColor", TwoColors<Vector3, Vector4>(), twoColors)
        .Function("SetColor", TwoColors<Vector4, Vector4>(), twoColors)
        .Function("SetColorType", &SetColorType, "particleGuid, ValueName, colortype, owner")
        .Function("AddColorKey", ColorKey<Vector3>(), colorKey)
        .Function("AddColorKey", ColorKey<Vector4>(), colorKey)
        .Function("AddColorKey", FirstGradientColorKey<Vector3>(), colorKey)
        .Function("AddColorKey", FirstGradientColorKey<Vector4>(), colorKey)
        .Function(
            "AddAlphaKey",
            [](int32_t owner, int32_t guid, int32_t name, float alpha, float time) {
                AddAlphaKey(owner, guid, name, alpha, time, 1);
            },
            "owner, particleGuid, ValueName, alpha, time [, key]")
        .Function("AddAlphaKey", &AddAlphaKey, "owner, particleGuid, ValueName, alpha, time [, key]");
}

}  // namespace qv
