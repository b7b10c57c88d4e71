/*
 * Reads and writes record fields by name, translating between the record's own storage and
 * FieldValue. Each call looks the field up in the record's type and then works on untyped memory
 * through that Field, whose kind decides the cast. Set checks a value before it opens the field,
 * so a refusal leaves the record as it was.
 */
#include "net/protocol/dynamic_record.h"

#include <utility>

namespace qv::proto {
namespace {

/// `value` as `Field::StoreInteger` takes it, if it is of a kind and sign that the field can hold.
std::optional<int64_t> AsInteger(const Field& field, const FieldValue& value) {
    // Booleans and integers do not mix: a Bool field takes just a bool, and the branches below
    // find no number in one.
    if (field.kind == FieldKind::Bool) {
        const bool* flag = std::get_if<bool>(&value);
        return flag ? std::optional<int64_t>(*flag) : std::nullopt;
    }
    const bool isUInt64 = field.kind == FieldKind::UInt64;
    if (const auto* number = std::get_if<int64_t>(&value); number && (!isUInt64 || *number >= 0)) {
        return *number;
    }
    // For a UInt64 field the bits are carried over, so 2^64 - 1 travels as -1 and Get casts it
    // back. Elsewhere the number must fit int64_t; narrower limits are left to Accepts.
    if (const auto* number = std::get_if<uint64_t>(&value); number && (isUInt64 || std::in_range<int64_t>(*number))) {
        return static_cast<int64_t>(*number);
    }
    return std::nullopt;
}

bool SetScalar(const Field& field, void* record, const FieldValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (field.IsInteger()) {
        const std::optional<int64_t> integer = AsInteger(field, value);
        if (!integer || !field.Accepts(*integer)) {
            return false;
        }
        field.StoreInteger(field.Open(record), *integer);
    } else if (field.kind == FieldKind::Float && std::holds_alternative<float>(value)) {
        *static_cast<float*>(field.Open(record)) = std::get<float>(value);
    } else if (field.kind == FieldKind::String && text) {
        *static_cast<std::string*>(field.Open(record)) = *text;
    } else if (field.kind == FieldKind::Bytes && text) {
        *static_cast<Bytes*>(field.Open(record)) = ToBytes(*text);
    } else {
        return false;
    }
    return true;
}

}  // namespace

size_t DynamicRecord::Count(std::string_view name) const {
    const Field* field = type_->Find(name);
    return field ? field->Count(Data()) : 0;
}

FieldValue DynamicRecord::Get(std::string_view name, size_t index) const {
    const Field* field = type_->Find(name);
    // Count is 0 for a field that is not set, so even index 0 gives the unset value here, before
    // anything is dereferenced.
    if (!field || index >= field->Count(Data())) {
        return {};
    }
    if (field->IsNested()) {
        return DynamicRecord(*field->recordType, field->NestedIn(Data()));
    }
    const void* value = field->At(Data(), index);
    switch (field->kind) {
        case FieldKind::Bool: return field->LoadInteger(value) != 0;
        case FieldKind::UInt64: return static_cast<uint64_t>(field->LoadInteger(value));
        case FieldKind::Float: return *static_cast<const float*>(value);
        case FieldKind::String: return *static_cast<const std::string*>(value);
        case FieldKind::Bytes: return std::string(AsText(*static_cast<const Bytes*>(value)));
        // The pointer shares ownership of the outer record while pointing at the element, so the
        // view keeps the whole list's owner alive.
        case FieldKind::Record: return DynamicRecord(*field->recordType, {record_, const_cast<void*>(value)});
        default: return field->LoadInteger(value);
    }
}

bool DynamicRecord::Set(std::string_view name, const FieldValue& value) {
    const Field* field = type_->Find(name);
    if (!field || field->rule == FieldRule::Repeated) {
        return false;
    }
    if (std::holds_alternative<std::monostate>(value)) {
        field->Clear(Data());
        return true;
    }
    // Types are compared by address. The pointer is shared, not the contents copied, so later
    // changes show through both records. A record of another type falls through to SetScalar,
    // which refuses it.
    if (const auto* inner = std::get_if<DynamicRecord>(&value); inner && inner->type_ == field->recordType) {
        field->NestedIn(Data()) = inner->record_;
        return true;
    }
    return SetScalar(*field, Data(), value);
}

}  // namespace qv::proto
