/*
 * Turns a record into protobuf bytes by walking the field table of its RecordType. EncodeRecord
 * takes each field's values through Count and At, and WriteValue picks the wire form by kind. A
 * nested record goes back through EncodeRecord into a string of its own.
 */
#include <fmt/format.h>

#include <protozero/pbf_writer.hpp>

#include "net/protocol/codec.h"
#include "net/protocol/schema.h"

namespace qv::proto {
namespace {

std::string EncodeRecord(const RecordType& type, const void* record);

/// Set bytes and nested records are never a default, even when they are empty.
bool IsDefault(const Field& field, const void* value) {
    switch (field.kind) {
        case FieldKind::Float: return *static_cast<const float*>(value) == 0;
        case FieldKind::String: return static_cast<const std::string*>(value)->empty();
        default: return field.IsInteger() && field.LoadInteger(value) == field.defaultValue;
    }
}

void WriteInteger(protozero::pbf_writer& writer, const Field& field, int64_t integer) {
    // The value was loaded from a field of this kind and so fits it; only an enumeration can fail,
    // which is why enumType may be read.
    if (!field.Accepts(integer)) {
        throw EncodeError(fmt::format("{}: {} is no member of {}", field.name, integer, field.enumType->name));
    }
    // Zigzag turns -1 into 1, a single byte, where the plain form takes ten. A uint64 above the
    // int64 range arrives negative but is written with the same 64 bits.
    if (field.kind == FieldKind::SInt32) {
        writer.add_sint64(field.number, integer);
    } else {
        writer.add_int64(field.number, integer);
    }
}

void WriteValue(protozero::pbf_writer& writer, const Field& field, const void* value) {
    switch (field.kind) {
        case FieldKind::Float: return writer.add_float(field.number, *static_cast<const float*>(value));
        case FieldKind::String: return writer.add_string(field.number, *static_cast<const std::string*>(value));
        case FieldKind::Bytes: {
            const std::string_view bytes = AsText(*static_cast<const Bytes*>(value));
            return writer.add_bytes(field.number, bytes.data(), bytes.size());
        }
        // Encoded apart, because protozero's nested writer drops a record that comes out empty.
        case FieldKind::Record: return writer.add_message(field.number, EncodeRecord(*field.recordType, value));
        default: return WriteInteger(writer, field, field.LoadInteger(value));
    }
}

std::string EncodeRecord(const RecordType& type, const void* record) {
    std::string encoded;
    protozero::pbf_writer writer(encoded);
    for (const Field& field : type.fields) {
        for (size_t index = 0, count = field.Count(record); index < count; ++index) {
            const void* value = field.At(record, index);
            // Repeated and required values are written even when default: without its 0, the list
            // {0, 5} would come back one element short.
            if (field.rule != FieldRule::Optional || !IsDefault(field, value)) {
                WriteValue(writer, field, value);
            }
        }
    }
    // Already encoded with their field numbers, so they are appended as they stand.
    encoded += type.UnknownFields(record);
    return encoded;
}

}  // namespace

Bytes Encode(const RecordType& type, const void* record) {
    return ToBytes(EncodeRecord(type, record));
}

}  // namespace qv::proto
