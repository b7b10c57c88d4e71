/*
 * Chooses, by value type and entity version, the function that stores or restores a curve
 * container, gradient or trail width, and leaves other properties to QVComponent. OnSerialize and
 * OnDeserialize look the key up in the schema and offer the property to six tables in turn; the
 * first table of the matching type handles it and ends the search. Reading also depends on the
 * entity's CurEntityVersion, which must hold the stored version before a component is read.
 */
#include "world/effects/effect_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/properties/component_schema.h"
#include "core/scene_format/msgpack/reader.h"
#include "core/scene_format/records/effect_value_forms.h"

namespace qv {
namespace {

namespace Forms = ScriptApiHelper;

/// The stored forms of one kind of value, by entity version.
template <class T>
struct StoredForms {
    void (*write)(const T&, msgpack::Writer&);
    // v2 and v3 have the same signature, so swapping them in a table still compiles and shows only
    // as misread values. The function without a version suffix is the one for version 3.
    T (*v2)(ByteView);
    T (*v3)(ByteView);
    T (*v4)(msgpack::Reader&);
};

constexpr StoredForms<ParticleFourValueSwitch> kFourValue{
    Forms::FourValueSwitch_Serialize, Forms::FourValueSwitch_DeSerialize_V2, Forms::FourValueSwitch_DeSerialize,
    Forms::FourValueSwitch_DeSerialize_V4};
constexpr StoredForms<ParticleFourVector3Switch> kFourVector3{
    Forms::FourVector3Switch_Serialize, Forms::FourVector3Switch_DeSerialize_V2, Forms::FourVector3Switch_DeSerialize,
    Forms::FourVector3Switch_DeSerialize_V4};
constexpr StoredForms<ParticleMinorityValueSwitch> kMinority{
    Forms::ParticleMinorityValueSwitch_Serialize, Forms::ParticleMinorityValueSwitch_DeSerialize_V2,
    Forms::ParticleMinorityValueSwitch_DeSerialize, Forms::ParticleMinorityValueSwitch_DeSerialize_V4};
constexpr StoredForms<ParticleNoLableMinorityVector3Switch> kMinorityVector3{
    Forms::ParticleNoLableMinorityVector3Switch_Serialize, Forms::ParticleNoLableMinorityVector3Switch_DeSerialize_V2,
    Forms::ParticleNoLableMinorityVector3Switch_DeSerialize,
    Forms::ParticleNoLableMinorityVector3Switch_DeSerialize_V4};
constexpr StoredForms<ColorGradient> kGradient{Forms::GradientSerialize, Forms::GradientDeSerialize_V2,
                                               Forms::GradientDeSerialize, Forms::GradientDeSerialize_V4};
constexpr StoredForms<TrailWidth> kWidth{Forms::TrailWidthSerialize, Forms::TrailWidthDeSerialize_V2,
                                         Forms::TrailWidthDeSerialize, Forms::TrailWidthDeSerialize_V4};

template <class T>
bool Write(const StoredForms<T>& forms, const PropertyInfo& row, const QVComponent& component,
           msgpack::Writer& writer) {
    // Types are compared by the address of their descriptor, and a match is what makes the cast
    // below valid. False means that nothing was written.
    if (row.type != &ValueTypeOf<T>()) return false;
    row.Get(component, [&](const void* value) { forms.write(*static_cast<const T*>(value), writer); });
    return true;
}

template <class T>
bool Read(const StoredForms<T>& forms, const PropertyInfo& row, QVComponent& component, msgpack::Reader& reader) {
    // The type is checked before the reader is touched, so a false result leaves the stream in
    // place for the next table or the base class.
    if (row.type != &ValueTypeOf<T>()) return false;
    const int version = component.Entity().CurEntityVersion;
    T value;
    if (version < 2) {
        // A gradient may be absent in its record form, which leaves the property's gradient without keys.
        if constexpr (std::is_same_v<T, ColorGradient>) {
            if (!reader.TryReadNil()) value = msgpack::Read<T>(reader);
        } else {
            value = msgpack::Read<T>(reader);
        }
    } else if (version < 4) {
        // The binary value is taken from the stream as a whole, so the reader stands at the next
        // value whatever the v2 or v3 function makes of the bytes.
        const Bytes bytes = msgpack::Read<Bytes>(reader);
        value = version == 2 ? forms.v2(bytes) : forms.v3(bytes);
    } else {
        value = forms.v4(reader);
    }
    row.Set(component, &value);
    return true;
}

template <class... T>
bool WriteAny(const PropertyInfo& row, const QVComponent& component, msgpack::Writer& writer,
              const StoredForms<T>&... forms) {
    return (Write(forms, row, component, writer) || ...);
}

template <class... T>
bool ReadAny(const PropertyInfo& row, QVComponent& component, msgpack::Reader& reader, const StoredForms<T>&... forms) {
    return (Read(forms, row, component, reader) || ...);
}

}  // namespace

void QVEffectComponent::OnSerialize(int key, msgpack::Writer& writer) const {
    const PropertyInfo* row = GetSchema().FindByKey(key);
    // An unknown key gives null and goes to the base class, as does a property whose type is in
    // none of the tables.
    if (row &&
        WriteAny(*row, *this, writer, kFourValue, kFourVector3, kMinority, kMinorityVector3, kGradient, kWidth)) {
        return;
    }
    QVComponent::OnSerialize(key, writer);
}

void QVEffectComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    const PropertyInfo* row = GetSchema().FindByKey(key);
    if (row && ReadAny(*row, *this, reader, kFourValue, kFourVector3, kMinority, kMinorityVector3, kGradient, kWidth)) {
        return;
    }
    QVComponent::OnDeserialize(reader, key);
}

}  // namespace qv
