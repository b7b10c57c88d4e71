/*
 * Reads, writes and zeroes records as arrays matched by position, each Field forwarding to the
 * operations stored for its member's type. A gap has no operations, so each method tests for it
 * before using the table.
 */
#include "core/scene_format/msgpack/record.h"

#include <algorithm>

#include "engine/base/decode_error.h"

namespace qv::msgpack {

void Field::Read(Reader& reader) const {
    if (IsGap()) {
        reader.Skip();
    } else {
        operations_->read(reader, member_);
    }
}

void Field::Write(Writer& writer) const {
    if (IsGap()) {
        writer.WriteNil();
    } else {
        operations_->write(writer, member_);
    }
}

void Field::Zero() const {
    if (!IsGap()) operations_->zero(member_);
}

void Field::Swap(const Field& other) const {
    if (!IsGap()) operations_->swap(member_, other.member_);
}

void FailOnNilRecord(const char* nilError) {
    throw DecodeError(nilError);
}

void ReadFields(Reader& reader, Fields fields, const char* nilError) {
    // Tested before the header, which would refuse nil with a general message instead of the
    // record's own.
    if (reader.TryReadNil()) FailOnNilRecord(nilError);
    uint32_t left = reader.ReadArrayHeader();
    for (const Field& field : fields) {
        // With three fields, a stored array of two zeroes the third, and one of five leaves two
        // elements to skip, so the reader always ends just after the record.
        if (left > 0) {
            field.Read(reader);
            --left;
        } else {
            field.Zero();
        }
    }
    for (; left > 0; --left) reader.Skip();
}

void WriteFields(Writer& writer, Fields fields) {
    writer.WriteArrayHeader(fields.size());
    for (const Field& field : fields) field.Write(writer);
}

void ZeroFields(Fields fields) {
    for (const Field& field : fields) field.Zero();
}

int FindField(std::string_view fieldNames, std::string_view name) {
    if (name == "kGap") return -1;
    for (int position = 0; !fieldNames.empty(); ++position) {
        // The last name has no comma after it, so the search result is capped to the rest of the
        // list.
        const size_t length = std::min(fieldNames.find(','), fieldNames.size());
        if (fieldNames.substr(0, length) == name) return position;
        fieldNames.remove_prefix(std::min(fieldNames.find_first_not_of(", ", length), fieldNames.size()));
    }
    return -1;
}

}  // namespace qv::msgpack
