/*
 * Gives the untyped schema tables their behaviour. A Field finds its member by adding its offset
 * to the record's address and passes it to the Storage functions, except that a single nested
 * record is handled here through its shared_ptr. Integers, bools and enumerations travel as
 * int64_t and are loaded, checked and stored by kind. Fields and enumeration members are found by
 * scanning, types by binary search.
 */
#include "net/protocol/schema.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qv::proto {
namespace {

// Takes const so that readers and writers can share it; callers given a const record must only
// read.
template <class T>
T* Member(const void* record, size_t offset) {
    return static_cast<T*>(static_cast<void*>(static_cast<char*>(const_cast<void*>(record)) + offset));
}

// Values are copied, not cast: an enumeration may not be read through a pointer to int32_t.
template <class T>
T Load(const void* value) {
    T result;
    std::memcpy(&result, value, sizeof(T));
    return result;
}

template <class T>
void Store(void* value, int64_t integer) {
    // Integers out of range wrap: 4294967297 stored in 32 bits becomes 1. Accepts tells
    // beforehand.
    const auto narrowed = static_cast<T>(integer);
    std::memcpy(value, &narrowed, sizeof(T));
}

template <class Row, class Key>
const Row* FindRow(std::span<const Row> rows, Key Row::*column, Key key) {
    const auto found = std::ranges::find(rows, key, column);
    return found == rows.end() ? nullptr : &*found;
}

template <class Type>
const Type* FindType(std::span<const Type* const> types, std::string_view name) {
    // Needs the table sorted by name. The bound is the first name not below the wanted one:
    // looking for B between A and C lands on C, which the comparison rejects.
    const auto found = std::ranges::lower_bound(types, name, {}, &Type::name);
    return found != types.end() && (*found)->name == name ? *found : nullptr;
}

}  // namespace

const EnumMember* EnumType::Find(int32_t value) const {
    return FindRow(members, &EnumMember::value, value);
}

const EnumMember* EnumType::Find(std::string_view memberName) const {
    return FindRow(members, &EnumMember::name, memberName);
}

size_t Field::Count(const void* record) const {
    if (IsNested()) {
        return *Member<std::shared_ptr<void>>(record, offset) ? 1 : 0;
    }
    return storage->count(Member<void>(record, offset));
}

const void* Field::At(const void* record, size_t index) const {
    if (IsNested()) {
        return Member<std::shared_ptr<void>>(record, offset)->get();
    }
    return storage->at(Member<void>(record, offset), index);
}

void* Field::Open(void* record) const {
    if (!IsNested()) {
        return storage->open(Member<void>(record, offset));
    }
    std::shared_ptr<void>& nested = NestedIn(record);
    if (!nested) {
        nested = recordType->New();
    }
    return nested.get();
}

void Field::Clear(void* record) const {
    if (IsNested()) {
        // Other holders of the inner record, as from Nested::Share, keep it.
        NestedIn(record).reset();
    } else if (IsInteger() && rule != FieldRule::Repeated) {
        // Clearing through the storage would leave 0 rather than the declared default. Lists are
        // kept out, because Open would append an element to them.
        StoreInteger(Open(record), defaultValue);
    } else {
        storage->clear(Member<void>(record, offset));
    }
}

std::shared_ptr<void>& Field::NestedIn(void* record) const {
    return *Member<std::shared_ptr<void>>(record, offset);
}

int64_t Field::LoadInteger(const void* value) const {
    switch (kind) {
        case FieldKind::Int64:
        case FieldKind::UInt64: return Load<int64_t>(value);
        // Zero-extended, so 4294967295 stays itself; the int32_t case would make it -1.
        case FieldKind::UInt32: return Load<uint32_t>(value);
        case FieldKind::Bool: return Load<bool>(value);
        default: return Load<int32_t>(value);
    }
}

void Field::StoreInteger(void* value, int64_t integer) const {
    switch (kind) {
        case FieldKind::Int64:
        case FieldKind::UInt64: return Store<int64_t>(value, integer);
        case FieldKind::Bool: return Store<bool>(value, integer);
        // Signed and unsigned 32-bit kinds can share this, since -1 converts to the same four
        // bytes.
        default: return Store<uint32_t>(value, integer);
    }
}

bool Field::Accepts(int64_t integer) const {
    switch (kind) {
        case FieldKind::Int64:
        case FieldKind::UInt64: return true;
        case FieldKind::UInt32: return std::in_range<uint32_t>(integer);
        case FieldKind::Bool: return integer == 0 || integer == 1;
        // The range comes first, as the cast would turn 4294967297 into 1, which may be a member.
        case FieldKind::Enum: return std::in_range<int32_t>(integer) && enumType->Find(static_cast<int32_t>(integer));
        default: return std::in_range<int32_t>(integer);
    }
}

const Field* RecordType::Find(uint32_t number) const {
    return FindRow(fields, &Field::number, number);
}

const Field* RecordType::Find(std::string_view fieldName) const {
    return FindRow(fields, &Field::name, fieldName);
}

std::shared_ptr<void> RecordType::New() const {
    // The deleter travels with the pointer, so whoever lets go last destroys the right type though
    // only void is visible.
    return {create(), destroy};
}

std::string& RecordType::UnknownFields(void* record) const {
    return *Member<std::string>(record, unknownFieldsOffset);
}

const std::string& RecordType::UnknownFields(const void* record) const {
    return *Member<std::string>(record, unknownFieldsOffset);
}

const RecordType* FindRecordType(std::string_view name) {
    return FindType(AllRecordTypes(), name);
}

const EnumType* FindEnumType(std::string_view name) {
    return FindType(AllEnumTypes(), name);
}

}  // namespace qv::proto
