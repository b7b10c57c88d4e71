#pragma once

#include <bit>
#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>

#include "core/object_model/properties/component_schema.h"
#include "core/scene_format/legacy/record.h"

// The typed face of ComponentSchema, for a component's source file. docs/objects.md shows it in use.
// Wherever a function is asked for, a member function and a lambda that takes the component both do.

namespace qv {

/// A property's bit in its component's mask, and its place in files and messages: 0 to 63.
struct Key {
    /// From 0 to 63.
    int value;
};

/// The number by which scripts reach a property, where that is not its key.
struct ScriptIndex {
    /// The number that scripts pass with the component's index.
    int value;
};

/// A key, which is then the script index too; a script index alone; or both.
struct PropertyNumbers {
    /// A key that is also the script index.
    PropertyNumbers(Key stored) : key(stored.value) {}
    /// A script index without a key: the value is never stored.
    PropertyNumbers(ScriptIndex script) : scriptIndex(script.value) {}
    /// A key and a script index that differ.
    PropertyNumbers(Key stored, ScriptIndex script) : key(stored.value), scriptIndex(script.value) {}

    /// The key, if it is stored.
    std::optional<int> key;
    /// The script index, if scripts reach it by number.
    std::optional<int> scriptIndex;
};

namespace detail {

/// A legacy record's field as a property's type. An absent value that the property cannot hold becomes the empty one.
template <class T, class Field>
T FromLegacy(const Field& field) {
    if constexpr (requires { static_cast<T>(field.value()); } && !std::is_same_v<T, Field>) {
        return field ? static_cast<T>(*field) : T{};
    } else {
        return static_cast<T>(field);
    }
}

template <class Record, class Convert>
void AddLegacyStep(ComponentSchema& schema, Convert convert) {
    schema.legacySteps.push_back([convert](QVComponent& component, const legacy::Record& offered) {
        const Record* record = offered.As<Record>();
        if (record) convert(component, *record);
        return record != nullptr;
    });
}

}  // namespace detail

/// Refines one row, of type T, of the component C.
template <class C, class T>
class PropertyBuilder {
public:
    /// Refines `row` of `schema`; Schema's Field and Accessor make these.
    PropertyBuilder(ComponentSchema& schema, PropertyInfo& row) : schema_(schema), row_(row) {}

    // Changing. By default a value that differs is stored, then marked, then the hooks run.

    /// An equal value counts as a change too.
    PropertyBuilder& Always() { return With(row_.compares, false); }
    /// What a change marks in place of the key alone.
    PropertyBuilder& Marks(Marking marking) { return With(row_.marking, marking); }
    /// A change marks that key as well.
    PropertyBuilder& AlsoMarks(Key key) {
        row_.extraKeys.push_back(key.value);
        return *this;
    }

    /// Calls `hook()` after every change, also while the entity is being loaded.
    template <class Hook>
    PropertyBuilder& OnChange(Hook hook) {
        row_.changeHooks.push_back([hook](QVComponent& component) { std::invoke(hook, static_cast<C&>(component)); });
        return *this;
    }

    /// Calls `hook()` after a change, but only while the component is Executable.
    template <class Hook>
    PropertyBuilder& Apply(Hook hook) {
        row_.changeHooks.push_back([hook](QVComponent& component) {
            if (component.Executable()) std::invoke(hook, static_cast<C&>(component));
        });
        return *this;
    }

    /// Sends every write (code, files, peers, scripts, clones) to `setter(value)`, which may call the field's Assign.
    template <class Function>
    PropertyBuilder& Setter(Function setter) {
        return With(row_.setter, Erase(setter));
    }

    /// Files, peers, scripts and clones get `getter()` in place of the field.
    template <class Function>
    PropertyBuilder& Getter(Function getter) {
        if constexpr (std::is_same_v<T, Vector3>) {
            row_.vector3Getter = [getter](const QVComponent& component) -> Vector3 {
                return std::invoke(getter, static_cast<const C&>(component));
            };
        }
        return With(row_.getter, EraseGetter(getter));
    }

    // Storing and cloning. By default a field with a key is read, written and cloned.

    /// Gives an inherited row this kind's key.
    PropertyBuilder& StoredAs(Key key) { return With(row_.key, key.value); }
    /// Files and peers may hold any number for it, float 64 as well; it is still written as float 32.
    PropertyBuilder& AnyNumber()
        requires std::is_same_v<T, float>
    {
        return With(row_.type, &FloatOfAnyNumber());
    }
    /// Read from older data, but never marked or written.
    PropertyBuilder& LoadOnly() { return With(row_.storage, Storage::ReadOnly); }
    /// The key is marked, but no value is read or written for it.
    PropertyBuilder& NotStored() { return With(row_.storage, Storage::None); }
    /// Copied by Clone, though it is not a stored field.
    PropertyBuilder& Cloned() { return With(row_.cloned, true); }
    /// Left out of Clone, though it is stored.
    PropertyBuilder& NoClone() { return With(row_.cloned, false); }

    /// The value is an entity's GUID, and follows that entity when both get fresh ones.
    PropertyBuilder& Reference()
        requires std::is_same_v<T, int32_t>
    {
        return With(row_.remap, Remap::Map);
    }

    /// The value becomes 0 or false when its entity gets a fresh GUID.
    PropertyBuilder& ClearOnRemap()
        requires std::is_arithmetic_v<T>
    {
        return With(row_.remap, Remap::Clear);
    }

    // Scripts. Bounds hold for script writes only, never for files, peers or code.

    /// Script writes below it become it.
    PropertyBuilder& Min(double min) { return With(row_.bounds.min, min); }
    /// Script writes above it become it.
    PropertyBuilder& Max(double max) { return With(row_.bounds.max, max); }
    /// Min and Max together.
    PropertyBuilder& Range(double min, double max) { return Min(min).Max(max); }
    /// Scripts cannot reach it, by name or by number.
    PropertyBuilder& NoScript() { return With(row_.scriptIndex, std::nullopt); }
    /// Script writes are ignored.
    PropertyBuilder& ReadOnly() { return With(row_.scriptWritable, false); }
    /// Scripts' own writes are taken and dropped; a value that code hands over, as a tween's, is written.
    PropertyBuilder& WrittenByCodeOnly() { return With(row_.scriptStackWritable, false); }
    /// Scripts see 0 to 255 where the component keeps 0 to 1.
    PropertyBuilder& Color255() { return With(row_.scriptForm, ScriptForm::Color255); }

    /// Scripts see Euler angles in degrees.
    PropertyBuilder& Euler()
        requires std::is_same_v<T, Quaternion>
    {
        return With(row_.scriptForm, ScriptForm::Euler);
    }

    /// Script reads alone get `getter()` in place of the field; files, peers and clones keep the field.
    template <class Function>
    PropertyBuilder& ScriptGetter(Function getter) {
        return With(row_.scriptGetter, EraseGetter(getter));
    }

    /// Sends script writes alone, once clamped and converted, to `setter(value)`.
    template <class Function>
    PropertyBuilder& ScriptSetter(Function setter) {
        return With(row_.scriptSetter, Erase(setter));
    }

    // The older format. A record's value is set only when it differs from the component's.

    /// Takes the value from a field of a legacy record.
    template <class Record, class Field>
    PropertyBuilder& Legacy(Field Record::*field) {
        return Legacy<Record>([field](const Record& record) -> const Field& { return record.*field; });
    }

    /// Takes the value from `source(record)`.
    template <class Record, class Source>
    PropertyBuilder& Legacy(Source source) {
        detail::AddLegacyStep<Record>(schema_, [source, &row = row_](QVComponent& component, const Record& record) {
            const T value = detail::FromLegacy<T>(source(record));
            if constexpr (msgpack::HasFieldList<T> && std::equality_comparable<T>) {
                // A record with an operator of its own compares by it: the effects' containers hold curves and
                // gradients by identity and vectors within the engine's tolerance, which the stored form cannot tell.
                bool same = false;
                row.Get(component, [&](const void* current) { same = *static_cast<const T*>(current) == value; });
                if (!same) row.Set(component, &value);
            } else {
                row.SetIfDifferent(component, &value);
            }
        });
        return *this;
    }

private:
    template <class Member, class Value>
    PropertyBuilder& With(Member& member, Value value) {
        member = std::move(value);
        return *this;
    }

    template <class Function>
    static PropertyInfo::Setter Erase(Function setter) {
        return [setter](QVComponent& component, const void* value) {
            std::invoke(setter, static_cast<C&>(component), *static_cast<const T*>(value));
        };
    }

    template <class Function>
    static PropertyInfo::Getter EraseGetter(Function getter) {
        return [getter](const QVComponent& component, ValueSink sink) {
            const T& value = std::invoke(getter, static_cast<const C&>(component));
            sink(&value);
        };
    }

    ComponentSchema& schema_;
    PropertyInfo& row_;
};

/// What a component's `static void Describe(Schema<C>& s)` declares its properties on. Names must be literals.
template <class C>
class Schema {
public:
    /// Declares onto `schema`; SchemaOf makes one for each component.
    explicit Schema(ComponentSchema& schema) : schema_(schema) {}

    /// Names the component and gives it the index under which it is stored, sent and reached from scripts. A new
    /// component declares its index beside itself; the golden list of the tests pins those that have shipped.
    void Component(std::string_view name, int32_t index) {
        schema_.name = name;
        schema_.index = index;
    }

    /// Leaves the component out of the messages that create an entity on a peer.
    void NotSynced() { schema_.synced = false; }
    /// Gives the component keys but no index: its values are stored on their own, never as a part of an entity.
    /// Declare it before the keyed properties.
    void StoredApart() { schema_.storedApart = true; }

    /// A property that is kept in a field.
    template <class T, class Holder>
    PropertyBuilder<C, T> Field(std::string_view name, PropertyNumbers numbers, Property<T> Holder::*field) {
        PropertyInfo& row = schema_.Add(name, ValueTypeOf<T>(), numbers.key, numbers.scriptIndex);
        row.fieldOffset = OffsetOf<T>(field);
        if constexpr (KeptApartUntilChanged<T>) row.fieldAccess = &Property<T>::kAccess;
        return {schema_, row};
    }

    /// A field without numbers: scripts cannot reach it, and it has no key until a derived kind gives it one.
    template <class T, class Holder>
    PropertyBuilder<C, T> Field(std::string_view name, Property<T> Holder::*field) {
        return Field(name, ScriptIndex{0}, field).NoScript();
    }

    /// A property that is computed. Its setter does its own comparing and marking, and it is not cloned by default.
    template <class Get, class Set>
    auto Accessor(std::string_view name, PropertyNumbers numbers, Get getter, Set setter) {
        using T = std::remove_cvref_t<std::invoke_result_t<Get, const C&>>;
        PropertyBuilder<C, T> builder(schema_, schema_.Add(name, ValueTypeOf<T>(), numbers.key, numbers.scriptIndex));
        return builder.Getter(getter).Setter(setter);
    }

    /// A property that is computed and cannot be written.
    template <class Get>
    auto Accessor(std::string_view name, PropertyNumbers numbers, Get getter) {
        return Accessor(name, numbers, getter, [](C&, const auto&) {}).ReadOnly();
    }

    /// A key that older data holds: its value is read and thrown away.
    template <class T>
    void Dropped(std::string_view name, Key key) {
        PropertyInfo& row = schema_.Add(name, ValueTypeOf<T>(), key.value, std::nullopt);
        PropertyBuilder<C, T>(schema_, row).LoadOnly().NoScript();
    }

    /// Takes over the rows of a base component.
    template <class Base>
    void Inherit() {
        Schema<Base> base(schema_);
        Base::Describe(base);
    }

    /// The row of an inherited field, to refine it for this kind.
    template <class T, class Holder>
    PropertyBuilder<C, T> Inherited(Property<T> Holder::*field) {
        return {schema_, const_cast<PropertyInfo&>(schema_.FieldAt(OffsetOf<T>(field)))};
    }

    /// Hands a whole legacy record to `convert(record)`, for what no single row can say.
    template <class Record, class Function>
    void Legacy(Function convert) {
        detail::AddLegacyStep<Record>(schema_, [convert](QVComponent& component, const Record& record) {
            std::invoke(convert, static_cast<C&>(component), record);
        });
    }

private:
    /// In the Itanium ABI a pointer to a data member is that member's offset.
    template <class T>
    static uint16_t OffsetOf(Property<T> C::*field) {
        return static_cast<uint16_t>(std::bit_cast<ptrdiff_t>(static_cast<Property<T> QVComponent::*>(field)));
    }

    ComponentSchema& schema_;
};

/// The schema that C::Describe declares; a component's constructor hands it to QVComponent.
template <class C>
const ComponentSchema& SchemaOf() {
    static const ComponentSchema schema([](ComponentSchema& empty) {
        Schema<C> typed(empty);
        C::Describe(typed);
    });
    return schema;
}

}  // namespace qv
