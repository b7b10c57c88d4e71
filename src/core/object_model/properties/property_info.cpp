/*
 * Carries out reads and writes of a component's value through its schema row, for scripts,
 * serialisation and typed fields alike. Reads funnel into Get, which hands a pointer to a sink.
 * Most writes funnel into Set, which runs the row's setter or else Assign, and Assign compares,
 * stores, marks and runs the hooks. The script methods wrap this core with a kind check, bounds
 * and a change of form.
 */
#include "core/object_model/properties/property_info.h"

#include <fmt/core.h>

#include "core/object_model/component.h"
#include "core/object_model/map_budget.h"

namespace qv {
namespace {

/// The value, if a row of that kind can take it.
PropertyValue Checked(const PropertyInfo& row, ValueKind expected, const PropertyValue& value) {
    const ValueKind given = KindOf(value);
    // A plain Int32 is wrapped for an Enum row, so 3 becomes EnumValue{3}; no other number is
    // converted, and a Float given to an Int32 row throws.
    if (expected == ValueKind::Enum && given == ValueKind::Int32) return EnumValue{std::get<int32_t>(value)};
    if (expected == ValueKind::String && given == ValueKind::None) return value;
    // A row of kind None accepts nothing, not even an empty value, which would otherwise match it.
    if (expected == given && expected != ValueKind::None) return value;
    throw PropertyTypeError(fmt::format("{} takes {}, not {}", row.name, KindName(expected), KindName(given)));
}

}  // namespace

PropertyValue PropertyInfo::GetValue(const QVComponent& component) const {
    PropertyValue boxed;
    // Boxed inside the sink, because a getter may pass a pointer to a temporary. With neither
    // getter nor field the sink is not called and the result stays empty.
    Get(component, [&](const void* value) { boxed = type->box(value); });
    return boxed;
}

void PropertyInfo::SetValue(QVComponent& component, const PropertyValue& value) const {
    type->unbox(Checked(*this, type->kind, value), [&](const void* typed) { Set(component, typed); });
}

PropertyValue PropertyInfo::GetScriptValue(const QVComponent& component) const {
    if (!scriptGetter) return ToScriptForm(GetValue(component), scriptForm);
    PropertyValue boxed;
    scriptGetter(component, [&](const void* value) { boxed = type->box(value); });
    return ToScriptForm(std::move(boxed), scriptForm);
}

void PropertyInfo::SetScriptValue(QVComponent& component, const PropertyValue& value) const {
    // This comes before the kind check, so a read-only row ignores even a value of the wrong kind
    // instead of throwing.
    if (!scriptWritable) return;
    // Bounds are in script units and so apply before FromScriptForm: on a Color255 row with a
    // maximum of 100, a channel of 200 becomes 100 and is then kept as about 0.39.
    PropertyValue bounded = GenerateHelper::GenrateMaxMinValue(Checked(*this, ScriptKind(), value), bounds);
    if (const auto* text = std::get_if<std::string>(&bounded)) {
        MapBudget::SetPropertyText(component.Entity(), this, text->size());
    }
    type->unbox(FromScriptForm(std::move(bounded), scriptForm),
                [&](const void* typed) { scriptSetter ? scriptSetter(component, typed) : Set(component, typed); });
}

// Positions, sizes and rotations are what scripts read and write most, and each box of the variant on the way costs
// a visit of all its alternatives. The colour form keeps to the general path, which alone knows its scaling.
Vector3 PropertyInfo::GetScriptVector3(const QVComponent& component) const {
    if (scriptForm == ScriptForm::Color255) return std::get<Vector3>(GetScriptValue(component));
    if (!scriptGetter && vector3Getter) return vector3Getter(component);
    Vector3 shown;
    const auto read = [&](const void* value) {
        // Only an Euler row keeps a Quaternion; the cast relies on the row's ScriptKind being
        // Vector3, as nothing here checks it.
        shown = scriptForm == ScriptForm::Euler ? static_cast<const Quaternion*>(value)->EulerAngles()
                                                : *static_cast<const Vector3*>(value);
    };
    scriptGetter ? scriptGetter(component, read) : Get(component, read);
    return shown;
}

void PropertyInfo::SetScriptVector3(QVComponent& component, Vector3 value) const {
    if (scriptForm == ScriptForm::Color255) return SetScriptValue(component, value);
    if (!scriptWritable) return;
    // For an Euler row these are still angles: with a maximum of 90, an axis of 120 is cut to 90
    // before the quaternion is built.
    for (float* axis : {&value.x, &value.y, &value.z}) *axis = Bounded(*axis, bounds);
    const auto set = [&](const void* typed) { scriptSetter ? scriptSetter(component, typed) : Set(component, typed); };
    if (scriptForm == ScriptForm::Euler) {
        const Quaternion rotation = Quaternion::Euler(value);
        return set(&rotation);
    }
    set(&value);
}

// Each comparison is false for NaN, which therefore takes the bound. With a maximum of 10 and a
// minimum of 0, an axis of 12 or NaN becomes 10 and one of -3 becomes 0. Swapping the two steps
// would change which bound wins when they cross.
void PropertyInfo::SetBoundedScriptVector3(QVComponent& component, Vector3 value) const {
    if (floatMax) {
        const float max = *floatMax;
        value = {value.x < max ? value.x : max, value.y < max ? value.y : max, value.z < max ? value.z : max};
    }
    if (floatMin) {
        const float min = *floatMin;
        value = {value.x > min ? value.x : min, value.y > min ? value.y : min, value.z > min ? value.z : min};
    }
    setter(component, &value);
}

void PropertyInfo::Write(const QVComponent& component, msgpack::Writer& writer) const {
    Get(component, [&](const void* value) { type->write(value, writer); });
}

void PropertyInfo::Read(QVComponent& component, msgpack::Reader& reader) const {
    type->read(reader, [&](const void* value) { Set(component, value); });
}

// A declared getter takes precedence over the field. A row with neither leaves the sink uncalled,
// so callers must give their result a starting value.
void PropertyInfo::Get(const QVComponent& component, ValueSink sink) const {
    if (getter) {
        getter(component, sink);
    } else if (fieldOffset) {
        const void* field = reinterpret_cast<const std::byte*>(&component) + *fieldOffset;
        sink(fieldAccess ? fieldAccess->read(field) : field);
    }
}

// A setter that stores into its own field must go through Assign, since calling Set from it would
// come straight back here. A row with neither setter nor field drops the write.
void PropertyInfo::Set(QVComponent& component, const void* value) const {
    if (setter) {
        setter(component, value);
    } else if (fieldOffset) {
        Assign(component, value);
    }
}

void PropertyInfo::SetIfDifferent(QVComponent& component, const void* value) const {
    // Stays false when the row yields no value, so Set is still called then.
    bool same = false;
    Get(component, [&](const void* current) { same = type->equal(current, value); });
    if (!same) Set(component, value);
}

// Needs a row with a fieldOffset, which is dereferenced unchecked.
bool PropertyInfo::Assign(QVComponent& component, const void* value) const {
    void* field = reinterpret_cast<std::byte*>(&component) + *fieldOffset;
    if (compares && type->equal(fieldAccess ? fieldAccess->read(field) : field, value)) return false;
    // edit gives the field its own copy, so it is called only after the comparison; an equal write
    // leaves the field on the shared default.
    type->copy(value, fieldAccess ? fieldAccess->edit(field) : field);
    Mark(component);
    // Hooks run last and find the new value already stored and marked. Where compares is off, they
    // run even for an equal value.
    for (const Hook& hook : changeHooks) hook(component);
    return true;
}

// Key 3 with extra key 5 gives 8 + 32 = 40; if the row is ReadOnly, only the extra key's 32
// remains. Keys must lie in 0 to 63 for the shift to be defined.
int64_t PropertyInfo::MarkedKeys() const {
    if (marking == Marking::Never) return 0;
    uint64_t keys = 0;
    // A bit whose value is read but never written would put the reader out of step.
    if (key && storage != Storage::ReadOnly) keys |= uint64_t{1} << *key;
    for (const int extraKey : extraKeys) keys |= uint64_t{1} << extraKey;
    return static_cast<int64_t>(keys);
}

void PropertyInfo::Mark(QVComponent& component) const {
    // Until its entity is deserialised, a replaced key is only marked, as every key of MaskOnly is: a load marks the
    // values of each record so, one mask at a time.
    if (marking == Marking::MaskOnly || !component.ReportsChanges()) return component.SetPropertyTags(markedKeys);
    // Tested after the branch above, so a Never row can reach SetPropertyTags too; its mask is 0,
    // as MarkedKeys returns for it.
    if (marking == Marking::Never) return;
    if (key && storage != Storage::ReadOnly) component.ReplaceProperty(*key);
    for (const int extraKey : extraKeys) component.ReplaceProperty(extraKey);
}

}  // namespace qv
