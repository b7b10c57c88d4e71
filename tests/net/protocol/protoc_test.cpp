/*
 * Compares the program's own encoding of each record type with that of the protoc tool. Fill
 * stores values in a record and writes the same values as protoc text, so both encoders start from
 * equal data. The records become numbered fields of one message, so protoc runs once for them all.
 * Its bytes are then decoded and encoded again, which must change nothing and leave no unknown
 * fields.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <protozero/pbf_reader.hpp>

#include "net/protocol/codec.h"
#include "net/protocol/dynamic_record.h"

namespace qv::proto {
namespace {

namespace fs = std::filesystem;

// Declared ahead because Fill and FillValue call each other for nested records.
std::string Fill(const RecordType& type, void* record, int depth);

/// Stores a value that is not the default and returns it in protoc's text format.
std::string FillValue(const Field& field, void* value, int depth) {
    const auto integer = [&](int64_t number) {
        field.StoreInteger(value, number);
        return std::to_string(number);
    };
    switch (field.kind) {
        case FieldKind::Int32:
        // The field's number makes the values differ, so swapped fields show up: field 3 holds -3
        // here and 4294967292 as a UInt32.
        case FieldKind::SInt32: return integer(-int64_t{field.number});
        case FieldKind::Int64: return integer(INT64_MIN + field.number);
        case FieldKind::UInt32: return integer(UINT32_MAX - field.number);
        case FieldKind::UInt64: return std::to_string(*static_cast<uint64_t*>(value) = UINT64_MAX - field.number);
        case FieldKind::Bool: return integer(1);
        // A small number plus a half is exact in a float, so the printed text loses nothing.
        case FieldKind::Float: return std::to_string(*static_cast<float*>(value) = field.number + 0.5f);
        case FieldKind::String: return fmt::format("'{}'", *static_cast<std::string*>(value) = field.name);
        // The text holds the same two bytes as octal escapes, a zero and one that is not valid
        // UTF-8.
        case FieldKind::Bytes: *static_cast<Bytes*>(value) = {0, 255}; return R"('\000\377')";
        case FieldKind::Record: return "{" + Fill(*field.recordType, value, depth + 1) + "}";
        case FieldKind::Enum: break;
    }
    const auto members = field.enumType->members;
    // The last member serves unless it is the default, in which case the first does.
    const EnumMember& member = members.back().value == field.defaultValue ? members.front() : members.back();
    integer(member.value);
    return std::string(member.name);
}

std::string Fill(const RecordType& type, void* record, int depth) {
    constexpr int kDeepest = 2;
    std::string text;
    for (const Field& field : type.fields) {
        // Optional and repeated records end at this depth, so types that contain themselves do not
        // recurse for ever. Required ones are still filled, as protoc reports a message that lacks
        // them as an error.
        if (field.kind == FieldKind::Record && field.rule != FieldRule::Required && depth >= kDeepest) {
            continue;
        }
        // A repeated field gets two values, each from its own call of Open, and its name appears
        // twice in the text.
        for (int left = field.rule == FieldRule::Repeated ? 2 : 1; left > 0; --left) {
            text += fmt::format("{}: {} ", field.name, FillValue(field, field.Open(record), depth));
        }
    }
    return text;
}

/// Has protoc encode `text` as a message with the given fields, which may be of any type of the schema.
std::string EncodeWithProtoc(const std::string& fields, const std::string& text) {
    // The schema is found from the test's own binary, so the working directory does not matter.
    const fs::path schema = fs::canonical(fs::canonical("/proc/self/exe").parent_path() / QV_SCHEMA_DIR);
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / fmt::format("qv_protoc_{}", getpid());
    fs::create_directories(folder);
    std::string imports;
    for (const auto& file : fs::directory_iterator(schema)) {
        imports += fmt::format("import public '{}';\n", file.path().filename().string());
    }
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before protoc reads them.
    std::ofstream(folder / "all.proto") << "syntax = 'proto2';\n" << imports << "message All {" << fields << "}";
    std::ofstream(folder / "text") << text;
    const auto command = fmt::format("cd '{}' && protoc -I. -I'{}' --encode=All all.proto <text >bytes",
                                     folder.string(), schema.string());
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(folder / "bytes", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), {}};
    fs::remove_all(folder);
    return bytes;
}

TEST(Protoc, AgreesOnEveryFieldOfEveryRecord) {
    std::string fields;
    std::string text;
    std::vector<Bytes> ours;
    for (const RecordType* type : AllRecordTypes()) {
        const DynamicRecord record(*type);
        // Field numbers start at 1 in protobuf, hence the index plus one.
        fields += fmt::format("optional pb.{0} f{1} = {1};\n", type->name, ours.size() + 1);
        text += fmt::format("f{} {{ {} }}\n", ours.size() + 1, Fill(*type, record.Data(), 0));
        ours.push_back(Encode(*type, record.Data()));
    }

    const std::string all = EncodeWithProtoc(fields, text);
    protozero::pbf_reader reader(all);
    for (size_t index = 0; index < ours.size(); ++index) {
        const RecordType& type = *AllRecordTypes()[index];
        // protoc writes fields in the order of their numbers, so the reader meets the records in
        // the order of AllRecordTypes.
        ASSERT_TRUE(reader.next());
        const Bytes theirs = ToBytes(reader.get_bytes());
        EXPECT_EQ(ours[index], theirs) << type.name;

        const DynamicRecord decoded(type);
        Decode(type, decoded.Data(), theirs);
        EXPECT_EQ(Encode(type, decoded.Data()), theirs) << type.name;
        EXPECT_EQ(type.UnknownFields(decoded.Data()), "") << type.name;
    }
}

}  // namespace
}  // namespace qv::proto
