#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

/// The generated tables that describe every record and enumeration.
namespace qv::proto {

struct RecordType;

struct EnumMember {
    std::string_view name;
    int32_t value;
};

struct EnumType {
    std::string_view name;
    std::span<const EnumMember> members;

    /// Null if there is no such member.
    const EnumMember* Find(int32_t value) const;
    const EnumMember* Find(std::string_view memberName) const;
};

enum class FieldKind : uint8_t { Int32, Int64, UInt32, UInt64, SInt32, Bool, Enum, Float, String, Bytes, Record };
enum class FieldRule : uint8_t { Optional, Required, Repeated };

/// Presents a plain, optional or repeated member alike, as a sequence of values.
struct Storage {
    size_t (*count)(const void* member);
    const void* (*at)(const void* member, size_t index);
    /// The value to write to: a new element of a list, otherwise the one value, made if it was unset.
    void* (*open)(void* member);
    void (*clear)(void* member);
};

struct Field {
    std::string_view name;
    uint32_t number;
    FieldKind kind;
    FieldRule rule;
    size_t offset;
    /// Null for a single nested record, which needs no code of its own; see `Nested`.
    const Storage* storage;
    /// Of integers, bools and enumerations.
    int64_t defaultValue;
    const RecordType* recordType;
    const EnumType* enumType;

    /// How many values the field holds in `record`: 0 or 1 unless it is repeated.
    size_t Count(const void* record) const;
    /// The value at `index`, which must be below `Count`.
    const void* At(const void* record, size_t index) const;
    /// The value to write to: a new element of a list, otherwise the one value, made if it was unset.
    void* Open(void* record) const;
    /// Gives the field the content that it has in a new record.
    void Clear(void* record) const;

    /// True if the member is a `Nested`, whose pointer `NestedIn` gives.
    bool IsNested() const { return storage == nullptr; }
    std::shared_ptr<void>& NestedIn(void* record) const;

    /// True for the kinds that `LoadInteger` and `StoreInteger` take: integers, bools and enumerations.
    bool IsInteger() const { return kind <= FieldKind::Enum; }
    /// Widens one of the field's values; a uint64 keeps its bits.
    int64_t LoadInteger(const void* value) const;
    /// Narrows `integer` into one of the field's values.
    void StoreInteger(void* value, int64_t integer) const;
    /// True if `StoreInteger` would lose nothing and, for an enumeration, `integer` is a member.
    bool Accepts(int64_t integer) const;
};

struct RecordType {
    /// A record declared inside another is called "Outer.Inner".
    std::string_view name;
    /// By ascending number.
    std::span<const Field> fields;
    size_t unknownFieldsOffset;
    void* (*create)();
    void (*destroy)(void* record);

    /// Null if there is no such field.
    const Field* Find(uint32_t number) const;
    const Field* Find(std::string_view fieldName) const;

    /// A new record with its defaults.
    std::shared_ptr<void> New() const;

    /// The encoded fields that arrived under numbers which the record does not declare.
    std::string& UnknownFields(void* record) const;
    const std::string& UnknownFields(const void* record) const;
};

/// Sorted by name.
std::span<const RecordType* const> AllRecordTypes();
std::span<const EnumType* const> AllEnumTypes();

/// Null if the schema has no such type.
const RecordType* FindRecordType(std::string_view name);
const EnumType* FindEnumType(std::string_view name);

/// The member's name; empty if `member` holds a value that is none.
template <class Enum>
std::string_view NameOf(Enum member) {
    const EnumMember* found = TypeOf(member).Find(static_cast<int32_t>(member));
    return found ? found->name : std::string_view();
}

}  // namespace qv::proto
