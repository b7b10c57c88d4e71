#pragma once

#include <string>
#include <string_view>

#include "core/object_model/schema.h"
#include "core/scene_format/records/effect_values.h"

// Scripts reach one field of a container or a module switch at (key + 1) x 1000 + n, where n is the field's place in
// the container. A write copies the container, changes that field and hands the whole container to the property's
// setter, which applies it. A curve or gradient field passes the container's own object, so a script that edits its
// keys edits what every copy of the container shares.
namespace qv::SubFieldEntries {

/// "Property.Field", kept for as long as the process runs, as row names must be.
std::string_view NameOf(std::string_view property, std::string_view field);

template <class C, class Container, class Field>
void Entry(Schema<C>& s, std::string_view property, int key, Property<Container> C::*holder, int n,
           std::string_view fieldName, Field Container::*field) {
    s.Accessor(
         NameOf(property, fieldName), ScriptIndex{(key + 1) * 1000 + n},
         [holder, field](const C& component) -> Field {
             if constexpr (requires { IsSharedDefault((component.*holder)().*field); }) {
                 // The script may edit a gradient or a curve in place, so it never gets one that defaults share: the
                 // field takes a copy of its own first, which changes no value and marks nothing.
                 auto& property = const_cast<C&>(component).*holder;
                 if (IsSharedDefault(property().*field)) {
                     const Field shared = property().*field;
                     property.Edit().*field = std::make_shared<typename Field::element_type>(*shared);
                 }
             }
             return (component.*holder)().*field;
         },
         [holder, field](C& component, const Field& value) {
             Container copy = (component.*holder)();
             copy.*field = value;
             (component.*holder).Set(copy);
         })
        .Marks(Marking::Never);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ParticleModuleProperty> C::*holder) {
    using T = ParticleModuleProperty;
    Entry(s, name, key, holder, 0, "Enable", &T::Enable);
    Entry(s, name, key, holder, 1, "Expand", &T::Expand);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ParticleTwoValueSwitch> C::*holder) {
    using T = ParticleTwoValueSwitch;
    Entry(s, name, key, holder, 0, "PaticleSimpleType", &T::PaticleSimpleType);
    Entry(s, name, key, holder, 1, "OneValue", &T::OneValue);
    Entry(s, name, key, holder, 2, "TwoValue", &T::TwoValue);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ParticleFourValueSwitch> C::*holder) {
    using T = ParticleFourValueSwitch;
    Entry(s, name, key, holder, 0, "PaticleFullType", &T::PaticleFullType);
    Entry(s, name, key, holder, 1, "OneValue", &T::OneValue);
    Entry(s, name, key, holder, 2, "OneCurve", &T::OneCurve);
    Entry(s, name, key, holder, 3, "TwoValue", &T::TwoValue);
    Entry(s, name, key, holder, 4, "TwoCurve", &T::TwoCurve);
    Entry(s, name, key, holder, 5, "CurveMultiplier", &T::CurveMultiplier);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ParticleFourVector3Switch> C::*holder) {
    using T = ParticleFourVector3Switch;
    Entry(s, name, key, holder, 0, "PaticleSimpleType", &T::PaticleSimpleType);
    Entry(s, name, key, holder, 1, "Vector3One", &T::Vector3One);
    Entry(s, name, key, holder, 2, "OneCurve", &T::OneCurve);
    Entry(s, name, key, holder, 3, "Vector3Two", &T::Vector3Two);
    Entry(s, name, key, holder, 4, "TwoCurve", &T::TwoCurve);
    Entry(s, name, key, holder, 5, "CurveMultipliers", &T::CurveMultipliers);
    Entry(s, name, key, holder, 6, "valueLable", &T::valueLable);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ParticleFiveColorSwitch> C::*holder) {
    using T = ParticleFiveColorSwitch;
    Entry(s, name, key, holder, 0, "ColorType", &T::ColorType);
    Entry(s, name, key, holder, 1, "ColorMin", &T::ColorMin);
    Entry(s, name, key, holder, 2, "colorOne", &T::colorOne);
    Entry(s, name, key, holder, 3, "ColorMax", &T::ColorMax);
    Entry(s, name, key, holder, 4, "colorTwo", &T::colorTwo);
    Entry(s, name, key, holder, 5, "randomColor", &T::randomColor);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ParticleTwoGradientSwitch> C::*holder) {
    using T = ParticleTwoGradientSwitch;
    Entry(s, name, key, holder, 0, "GradientType", &T::GradientType);
    Entry(s, name, key, holder, 1, "colorOne", &T::colorOne);
    Entry(s, name, key, holder, 2, "colorTwo", &T::colorTwo);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ParticleMinorityValueSwitch> C::*holder) {
    using T = ParticleMinorityValueSwitch;
    Entry(s, name, key, holder, 0, "PaticleMinorityType", &T::PaticleMinorityType);
    Entry(s, name, key, holder, 1, "OneCurve", &T::OneCurve);
    Entry(s, name, key, holder, 2, "TwoCurve", &T::TwoCurve);
    Entry(s, name, key, holder, 3, "TwoValue", &T::TwoValue);
    Entry(s, name, key, holder, 4, "CurveMultiplier", &T::CurveMultiplier);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ParticleNoLableMinorityVector3Switch> C::*holder) {
    using T = ParticleNoLableMinorityVector3Switch;
    Entry(s, name, key, holder, 0, "PaticleMinorityType", &T::PaticleMinorityType);
    Entry(s, name, key, holder, 1, "OneCurve", &T::OneCurve);
    Entry(s, name, key, holder, 2, "Vector3One", &T::Vector3One);
    Entry(s, name, key, holder, 3, "Vector3Two", &T::Vector3Two);
    Entry(s, name, key, holder, 4, "TwoCurve", &T::TwoCurve);
    Entry(s, name, key, holder, 5, "CurveMultiplier", &T::CurveMultiplier);
    Entry(s, name, key, holder, 6, "valueLable", &T::valueLable);
}

template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<TrailWidth> C::*holder) {
    Entry(s, name, key, holder, 0, "WidthType", &TrailWidth::WidthType);
    Entry(s, name, key, holder, 1, "Constant", &TrailWidth::Constant);
    Entry(s, name, key, holder, 2, "Curve", &TrailWidth::Curve);
}

/// A gradient kept by value reached as a gradient object at its own key: a read gets a copy, a write stores the
/// gradient's keys through the setter. Writing nil changes nothing.
template <class C>
void Add(Schema<C>& s, std::string_view name, int key, Property<ColorGradient> C::*holder) {
    s.Accessor(
         NameOf(name, "Gradient"), ScriptIndex{key},
         [holder](const C& component) { return std::make_shared<ColorGradient>((component.*holder)()); },
         [holder](C& component, const std::shared_ptr<ColorGradient>& gradient) {
             if (gradient) (component.*holder).Set(*gradient);
         })
        .Marks(Marking::Never);
}

}  // namespace qv::SubFieldEntries
