#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/object_model/properties/property.h"
#include "core/object_model/properties/property_value.h"
#include "core/object_model/properties/value_type.h"

namespace qv {

class QVComponent;

/// What a changed value does to the component's mask.
enum class Marking : uint8_t {
    /// ReplaceProperty: saved, replicated and announced to the editor.
    Replace,
    /// SetPropertyTag: saved and sent with a new entity, but a change is not replicated.
    MaskOnly,
    Never,
};

/// What a key does in files and messages.
enum class Storage : uint8_t {
    ReadAndWritten,
    /// Older data holds it; it is never written again.
    ReadOnly,
    /// The key is only a bit of the mask.
    None,
};

/// What happens to a value when its entity is loaded or copied with fresh GUIDs.
enum class Remap : uint8_t { None, Map, Clear };

/// One row of a component's schema, whatever its type. Schema fills it; everything else only reads it.
struct PropertyInfo {
    using Getter = std::function<void(const QVComponent&, ValueSink)>;
    using Setter = std::function<void(QVComponent&, const void*)>;
    using Hook = std::function<void(QVComponent&)>;

    /// The name that scripts and tools know.
    std::string_view name;
    const ValueType* type = nullptr;

    std::optional<int> key;
    Storage storage = Storage::ReadAndWritten;
    Marking marking = Marking::Replace;
    std::vector<int> extraKeys;
    /// Whether writing an equal value is no change.
    bool compares = true;
    /// Without a choice, the fields that are written are the ones that are cloned.
    std::optional<bool> cloned;
    Remap remap = Remap::None;

    std::optional<int> scriptIndex;
    bool scriptWritable = true;
    /// Whether a script's own write, by name or through the property bridge, reaches the setter. Where it does not,
    /// the bridge takes and checks the value and drops it, a write by name is refused as read-only, and only a value
    /// that code hands over, as a tween does, is written.
    bool scriptStackWritable = true;
    ScriptForm scriptForm = ScriptForm::Plain;
    ValueBounds bounds;

    /// Where the Property field lies, counted from the QVComponent.
    std::optional<uint16_t> fieldOffset;
    /// For a field that keeps its value apart, how to reach it; null where the value lies in the field.
    const detail::FieldAccess* fieldAccess = nullptr;
    /// The value that the instances of a field kept apart share until they change it.
    mutable std::shared_ptr<const void> sharedDefault;
    /// The same value, once it is made, for the constructors that ask without a lock.
    mutable std::atomic<const void*> sharedDefaultValue = nullptr;
    Getter getter;
    /// What script reads get in place of `getter` or the field, when set.
    Getter scriptGetter;
    Setter setter;
    Setter scriptSetter;
    /// A Vector3 row's `getter` as declared, typed, for GetScriptVector3: positions and sizes are what scripts read
    /// most, and the sink of the erased one costs a good part of such a read.
    std::function<Vector3(const QVComponent&)> vector3Getter;
    /// A Vector3 row of a declared getter and setter that scripts read and write as it is kept, with only the bounds
    /// between: such a row needs none of the questions that GetScriptVector3 and SetScriptVector3 ask first, which is
    /// how the objects read and write it. The schema works it out once the row is declared.
    bool plainScriptVector3 = false;
    /// The bounds as a float row takes them, worked out with plainScriptVector3.
    std::optional<float> floatMin;
    std::optional<float> floatMax;
    std::vector<Hook> changeHooks;
    /// The mask of the keys that Mark marks, as MarkedKeys gives it; the schema fills it once its rows are declared.
    int64_t markedKeys = 0;

    /// The keys that a change marks: the key, unless it is only read, and the extra keys; none for Marking::Never.
    int64_t MarkedKeys() const;
    bool IsWritten() const { return key && storage == Storage::ReadAndWritten; }
    bool IsCloned() const { return cloned.value_or(IsWritten() && fieldOffset); }
    /// Whether a script's own write, by name or through the bridge, reaches the setter.
    bool ScriptsWrite() const { return scriptWritable && scriptStackWritable; }
    /// The kind of value that scripts read and write.
    ValueKind ScriptKind() const { return scriptForm == ScriptForm::Euler ? ValueKind::Vector3 : type->kind; }

    /// The value as it is kept.
    PropertyValue GetValue(const QVComponent& component) const;
    /// Sets the value as it is kept, unclamped. Throws PropertyTypeError for a value of another kind.
    void SetValue(QVComponent& component, const PropertyValue& value) const;
    /// The value in its script form.
    PropertyValue GetScriptValue(const QVComponent& component) const;
    /// A script's write: clamped and converted, or ignored for a read-only row. Throws like SetValue.
    void SetScriptValue(QVComponent& component, const PropertyValue& value) const;
    /// GetScriptValue of a row whose ScriptKind is Vector3, without a PropertyValue on the way.
    Vector3 GetScriptVector3(const QVComponent& component) const;
    /// SetScriptValue of such a row with a vector: the same bounds, form and setter, without a PropertyValue.
    void SetScriptVector3(QVComponent& component, Vector3 value) const;
    /// SetScriptVector3 of a plainScriptVector3 row that scripts may write: Bounded on each axis, the maximum first
    /// and NaN taking the bound, then the setter.
    [[gnu::always_inline]] void SetPlainScriptVector3(QVComponent& component, const Vector3& value) const {
        // The setter reads the vector back whole, which waits for the writes to reach the cache when they were made
        // axis by axis, as bounding each axis makes them, instead of taking them from the write. So a vector that no
        // bound changes, as nearly every one is, goes as one copy.
        if (!IsWithinFloatBounds(value)) return SetBoundedScriptVector3(component, value);
        const Vector3 copy = value;
        setter(component, &copy);
    }
    /// Whether no bound of a plainScriptVector3 row changes any axis of `value`: each lies strictly within, as one at
    /// a bound takes the bound's own bits (+0 for -0) and NaN is no number within.
    bool IsWithinFloatBounds(const Vector3& value) const {
        const bool belowMax = !floatMax || (value.x < *floatMax && value.y < *floatMax && value.z < *floatMax);
        return belowMax && (!floatMin || (value.x > *floatMin && value.y > *floatMin && value.z > *floatMin));
    }
    /// SetPlainScriptVector3 of a vector that a bound changes.
    void SetBoundedScriptVector3(QVComponent& component, Vector3 value) const;

    /// Writes the value as one MessagePack value.
    void Write(const QVComponent& component, msgpack::Writer& writer) const;
    /// Reads one MessagePack value and sets it.
    void Read(QVComponent& component, msgpack::Reader& reader) const;

    // The same steps on a value of the row's own C++ type. Property<T> is their typed face.
    void Get(const QVComponent& component, ValueSink sink) const;
    void Set(QVComponent& component, const void* value) const;
    void SetIfDifferent(QVComponent& component, const void* value) const;
    bool Assign(QVComponent& component, const void* value) const;
    void Mark(QVComponent& component) const;
};

}  // namespace qv
