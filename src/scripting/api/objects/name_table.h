#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/object_model/properties/property_value.h"

namespace qv {

/// One name that scripts may use for a property's value.
struct NamedValue {
    std::string name;
    /// What the property holds for it: an EnumValue, or the stored text.
    PropertyValue value;
    std::string meaning;
    /// The number that scripts may write for it where the value is no number itself, such as a material's row.
    std::optional<int32_t> number = {};
};

/// The names of the values of an enumeration or a table, such as the shapes of parts. Scripts may write a name or the
/// value itself, and read the name wherever the value has one.
class NameTable {
public:
    NameTable(std::string title, std::string doc, std::vector<NamedValue> members)
        : title_(std::move(title)), doc_(std::move(doc)), members_(std::move(members)) {}

    /// For a C++ enumeration: each member's name, value and meaning.
    template <class E>
    struct Member {
        const char* name;
        E value;
        const char* meaning = "";
    };
    template <class E>
    static NameTable Of(std::string title, std::string doc, std::initializer_list<Member<E>> members) {
        std::vector<NamedValue> named;
        for (const Member<E>& member : members) {
            named.push_back({member.name, EnumValue{static_cast<int32_t>(member.value)}, member.meaning});
        }
        return {std::move(title), std::move(doc), std::move(named)};
    }

    /// The heading under which the reference lists it.
    const std::string& Title() const { return title_; }
    const std::string& Doc() const { return doc_; }
    const std::vector<NamedValue>& Members() const { return members_; }

    /// By name, ignoring case. Null when there is none.
    const NamedValue* FindName(std::string_view name) const;
    const NamedValue* FindValue(const PropertyValue& value) const;
    /// By the number a script wrote: an enumeration's value, or a member's own number. Null when there is none.
    const NamedValue* FindNumber(double number) const;
    /// "Cube, Sphere, ...", for an error.
    std::string JoinedNames() const;
    /// "no value named "Blob"; the names are Cube, Sphere, ...".
    std::string NoValueNamed(std::string_view name) const;
    /// "no value numbered 99; the names are Cube, Sphere, ...".
    std::string NoValueNumbered(double number) const;

private:
    std::string title_;
    std::string doc_;
    std::vector<NamedValue> members_;
};

}  // namespace qv
