/*
 * Takes one named JSON value from a source and puts it into a component of an entity.
 * WriteProperty first finds the component and declaration that the name stands for, and that row
 * then decides which bounds hold, which conversion runs and whether a tag is set. The value takes
 * one of three routes: its stored form, read back through msgpack; a name from the property's own
 * table; or a parse by kind in ValueParser. Errors found here leave as SourceError with the
 * property's place. No state is kept between calls.
 */
#include "packer/property_writer.h"

#include <fmt/format.h>

#include <limits>

#include "core/object_model/entity.h"
#include "core/object_model/properties/component_schema.h"
#include "engine/base/decode_error.h"
#include "packer/script_names.h"
#include "packer/source_error.h"
#include "scripting/api/script_api.h"

namespace qv::packer {
namespace {

constexpr char kReferenceMark = '@';
// Replaces the row's own bounds for colours in the 0 to 255 form; its upper end is also the alpha
// of a colour given without one.
constexpr ValueBounds kColorBounds{0, 255};
constexpr size_t kLongestQuote = 60;
// Counted from 0 at the outermost value, so a value 32 levels further in still passes and the next
// level throws.
constexpr int kDeepestRecord = 32;

bool IsSaved(const PropertyInfo& row) {
    // A row with a key is judged by this line alone. If it is marked Never, it is refused even
    // when scripts may write it.
    if (row.key) return row.IsWritten() && row.marking != Marking::Never;
    // Without a key of its own, it can only take effect through other properties.
    return row.scriptIndex && row.ScriptsWrite() && (row.setter || row.scriptSetter);
}

/// The shape of the tree gives these.
bool IsPlacement(const QVComponent& component) {
    // The scene builder has already given the entity its GUID and parent when properties are
    // written, so FindRow refuses both components.
    return component.GetComponentIndex() == GuidComponentIndex || component.GetComponentIndex() == GoTreeComponentIndex;
}

/// By the name that scripts know, by a stored name, or as "Component.Property" where two components share a name.
BoundProperty FindRow(const QVEntity& entity, const SourceProperty& property) {
    BoundProperty found = entity.FindProperty(property.name);
    std::vector<std::string> known;
    for (QVComponent* component : entity.QvComponents()) {
        const ComponentSchema& schema = component->GetSchema();
        for (const PropertyInfo& row : schema.properties) {
            const bool named =
                row.name == property.name || fmt::format("{}.{}", schema.name, row.name) == property.name;
            // Any first match is kept, even one that is not saved, so that the checks below can
            // tell a property that exists but cannot be set from an unknown one. A later match
            // replaces it only if it is saved and the earlier one is not; between two saved ones
            // the first stays.
            if (named && (!found || (!IsSaved(*found.info) && IsSaved(row)))) found = {component, &row};
            // Only names that would be accepted are offered as suggestions.
            if (IsSaved(row) && !IsPlacement(*component)) known.emplace_back(row.name);
        }
    }
    if (!found) throw SourceError(property.place, "unknown property; " + Suggestion(property.name, known));
    if (IsPlacement(*found.component) || !IsSaved(*found.info)) {
        throw SourceError(property.place, "a source cannot set this property; a script may");
    }
    return found;
}

/// Converts a source's value to the script form of one property.
class ValueParser {
public:
    // Holds references to the property's value and place, so the parser must not outlive the
    // property. Opaque alpha is 255 for a Color255 row and 1 for the others.
    ValueParser(const SourceProperty& property, const PropertyInfo& row)
        : json_(property.value),
          place_(property.place),
          bounds_(row.scriptForm == ScriptForm::Color255 ? kColorBounds : row.bounds),
          opaque_(row.scriptForm == ScriptForm::Color255 ? *kColorBounds.max : 1) {}

    // The kind is the one scripts see, which can differ from the kind in which the value is kept.
    // The kinds grouped at the end have no parse here and give an empty value.
    PropertyValue Parse(ValueKind kind, const ReferenceResolver& resolve) const {
        switch (kind) {
            case ValueKind::Bool: return Flag();
            case ValueKind::Byte: return Integer<uint8_t>();
            case ValueKind::Int16: return Integer<int16_t>();
            case ValueKind::Int32:
                // "@door" asks the resolver for "door". Only the Int32 kind accepts such a
                // reference; elsewhere the text is treated like any other.
                return IsReference() ? resolve(json_.get<std::string>().substr(1)) : Integer<int32_t>();
            case ValueKind::Int64: return Integer<int64_t>();
            case ValueKind::Enum: return EnumValue{Integer<int32_t>()};
            case ValueKind::Float: return Float(json_);
            case ValueKind::Double: return Number(json_);
            case ValueKind::String: return Text();
            case ValueKind::Vector2: return Axes<Vector2, 2>();
            case ValueKind::Vector3: return Axes<Vector3, 3>();
            case ValueKind::Vector4: return Axes<Vector4, 4>();
            case ValueKind::Quaternion: return Axes<Quaternion, 4>();
            case ValueKind::Color: return ColorValue();
            case ValueKind::None:
            case ValueKind::Curve:
            case ValueKind::CurveList:
            case ValueKind::FloatList:
            case ValueKind::Gradient:
            case ValueKind::Matrix:
            case ValueKind::IntList:
            case ValueKind::TextList: break;
        }
        return {};
    }

private:
    // Quotes the whole source value, even when a single element of a list is at fault. Objects are
    // only named as such, and other values are cut to 60 characters.
    [[noreturn]] void Fail(const std::string& expected) const {
        const std::string given = json_.is_object() ? "an object" : json_.dump().substr(0, kLongestQuote);
        throw SourceError(place_, fmt::format("expected {}, not {}", expected, given));
    }

    bool IsReference() const { return json_.is_string() && json_.get<std::string>().starts_with(kReferenceMark); }

    bool Flag() const {
        if (!json_.is_boolean()) Fail("true or false");
        return json_;
    }

    std::string Text() const {
        if (!json_.is_string()) Fail("a text");
        return json_;
    }

    // The argument may be one element of the list in json_, which is why the message asks for
    // "numbers" if json_ is an array.
    double Number(const Json& json) const {
        if (!json.is_number()) Fail(json_.is_array() ? "numbers" : "a number");
        // At the precision of the bounds, which are often written as floats.
        const auto number = json.get<float>();
        // Both sides are narrowed to float. A bound written as 0.1f is about 0.1000000015 as a
        // double, so a source's 0.1 would fall below it without the narrowing.
        if (bounds_.min && number < static_cast<float>(*bounds_.min)) Fail(fmt::format("at least {:g}", *bounds_.min));
        if (bounds_.max && number > static_cast<float>(*bounds_.max)) Fail(fmt::format("at most {:g}", *bounds_.max));
        // The value goes back at full precision; the narrowed copy serves the comparison only.
        return json;
    }

    float Float(const Json& json) const { return static_cast<float>(Number(json)); }

    template <class T>
    T Integer() const {
        // A number with a fraction part is refused even if it is whole: 5 passes, 5.0 does not.
        if (!json_.is_number_integer()) Fail("a whole number");
        // Values above the int64_t range are held as unsigned and would wrap if read as signed.
        // For a Byte, 300 fails here with "a whole number from 0 to 255".
        const bool fits = json_.is_number_unsigned() ? std::in_range<T>(json_.get<uint64_t>())
                                                     : std::in_range<T>(json_.get<int64_t>());
        using Limits = std::numeric_limits<T>;
        if (!fits) Fail(fmt::format("a whole number from {} to {}", Limits::min(), Limits::max()));
        // Called for its bounds check alone; the result is dropped so that large integers do not
        // pass through a double.
        Number(json_);
        return json_;
    }

    template <class T, size_t kCount>
    T Axes() const {
        if (!json_.is_array() || json_.size() != kCount) Fail(fmt::format("a list of {} numbers", kCount));
        // Unfolds to T{Float(json_[0]), Float(json_[1]), ...}, so each axis gets the type and
        // bounds check.
        return [&]<size_t... kAxis>(std::index_sequence<kAxis...>) {
            return T{Float(json_[kAxis])...};
        }(std::make_index_sequence<kCount>{});
    }

    /// The alpha may be left out.
    Color ColorValue() const {
        // Anything without exactly three elements goes to the four-number form, whose error then
        // asks for 4 numbers. In a Color255 property, [255, 0, 0] gets alpha 255.
        if (json_.size() != 3) return Axes<Color, 4>();
        Color color = Axes<Color, 3>();
        color.a = static_cast<float>(opaque_);
        return color;
    }

    const Json& json_;
    const std::string& place_;
    ValueBounds bounds_;
    double opaque_;
};

/// Fractions become 32-bit floats, which every stored number accepts.
void WriteStoredForm(const Json& json, msgpack::Writer& writer, int depth = 0) {
    // Limits the recursion. As a DecodeError it is caught in WriteRecord, which adds the place.
    if (depth > kDeepestRecord) throw DecodeError("it is nested too deeply");
    if (json.is_array()) {
        writer.WriteArrayHeader(json.size());
        for (const Json& element : json) WriteStoredForm(element, writer, depth + 1);
    } else if (json.is_object()) {
        writer.WriteMapHeader(json.size());
        for (const auto& member : json.items()) {
            writer.WriteString(member.key());
            WriteStoredForm(member.value(), writer, depth + 1);
        }
    } else if (json.is_number_float()) {
        writer.WriteFloat(json);
    } else {
        writer.WriteRaw(Json::to_msgpack(json));
    }
}

/// Lists and records have no script form, and are written as they are stored.
void WriteRecord(const BoundProperty& target, const SourceProperty& property) {
    try {
        // The reader works on a view of the writer's buffer, so the writer has to live until Read
        // is done.
        msgpack::Writer writer;
        WriteStoredForm(property.value, writer);
        msgpack::Reader reader(writer.View());
        target.info->Read(*target.component, reader);
    } catch (const DecodeError& error) {
        throw SourceError(property.place,
                          fmt::format("expected a list or record in its stored form ({})", error.what()));
    }
}

/// A name that scripts may write for the property's value, such as a shape's: the value, or nothing for another
/// kind of source value. Names that the property lacks are an error that lists those it has.
std::optional<PropertyValue> ValueOfName(const QVEntity& entity, const SourceProperty& property,
                                         const PropertyInfo& row) {
    if (!property.value.is_string()) return std::nullopt;
    // Looked up by the row's name rather than the author's, so "Component.Property" reaches the
    // same table.
    const PropertyForm* form = ScriptForms().FindForm(entity, row.name);
    if (!form || !form->names) return std::nullopt;
    const auto name = property.value.get<std::string>();
    if (const NamedValue* named = form->names->FindName(name)) return named->value;
    // A table's text may still be given as it is kept.
    if (row.ScriptKind() == ValueKind::String) return std::nullopt;
    throw SourceError(property.place, fmt::format("no value is named \"{}\"; the names are {}",
                                                  name.substr(0, kLongestQuote), form->names->JoinedNames()));
}

/// {"stored": value}: the value as the property keeps it, which gives back exactly what a saved map held.
const Json* StoredForm(const SourceProperty& property) {
    const Json& value = property.value;
    // An object with further members beside "stored" is taken as an ordinary record. The pointer
    // leads into the property's own value.
    return value.is_object() && value.size() == 1 && value.contains("stored") ? &value["stored"] : nullptr;
}

}  // namespace

// The resolver is called only for "@" references, so a caller whose value cannot be one may pass
// an empty function.
void WriteProperty(QVEntity& entity, const SourceProperty& property, const ReferenceResolver& resolve) {
    const BoundProperty target = FindRow(entity, property);
    const PropertyInfo& row = *target.info;
    if (const Json* stored = StoredForm(property)) {
        // This route goes past the name table, references and ValueParser's bounds; only the
        // property's own reader judges the value.
        WriteRecord(target,
                    {.name = property.name, .value = *stored, .scope = property.scope, .place = property.place});
        // The tag is what gets a value saved even when it equals the default.
        if (row.key) target.component->SetPropertyTag(*row.key);
        return;
    }
    const std::optional<PropertyValue> named = ValueOfName(entity, property, row);
    // The value is computed in the second condition but the branch is chosen by row.key alone, so
    // the last branch can use the same value.
    if (row.type->kind == ValueKind::None || IsObjectKind(row.type->kind)) {
        WriteRecord(target, property);
    } else if (const PropertyValue value = named ? *named : ValueParser(property, row).Parse(row.ScriptKind(), resolve);
               row.key) {
        // Not as a script's write: an author may set what scripts can only read.
        row.SetValue(*target.component, FromScriptForm(value, row.scriptForm));
    } else {
        // Without a key there is nothing to store or tag; the script setter passes the value on to
        // other properties.
        row.SetScriptValue(*target.component, value);
    }
    if (row.key) target.component->SetPropertyTag(*row.key);
}

}  // namespace qv::packer
