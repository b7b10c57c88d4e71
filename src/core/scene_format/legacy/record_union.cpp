/*
 * Stores a record together with the number that says which type it is, and makes the right type
 * again on reading. Both codecs go through ReadUnion and WriteUnion and differ in the lookup they
 * pass in: the general one uses the union key held by the RecordKind, the joint one uses the place
 * of the type in kJointTypes. The two numberings are separate, so data has to be read by the codec
 * that wrote it.
 */
#include "core/scene_format/legacy/record_union.h"

#include <fmt/format.h>

#include "core/scene_format/legacy/joint_records.h"
#include "core/scene_format/legacy/record_kind.h"
#include "engine/base/decode_error.h"

namespace qv::legacy {
namespace {

constexpr uint32_t kUnionLength = 2;

/// By joint key.
const std::type_info* const kJointTypes[] = {
    &typeid(FixedJointComponent),  &typeid(SplitJointComponent),     &typeid(HingeJointComponent),
    &typeid(SpringJointComponent), &typeid(CharacterJointComponent), &typeid(SliderJointComponent),
    &typeid(RopeJointComponent),   &typeid(RodJointComponent),
};

// The index in kJointTypes is the stored key: 0 is the fixed joint, 3 the spring, 7 the rod. Keys
// -1 and 8 fail the range check and give null. Moving an entry would change what joints already
// stored mean, so new types go at the end.
const RecordKind* FindJointKind(int key) {
    return key >= 0 && key < std::ssize(kJointTypes) ? FindKind(*kJointTypes[key]) : nullptr;
}

int JointKeyOf(const RecordKind& kind) {
    for (int key = 0; key < std::ssize(kJointTypes); ++key) {
        // Compares the type_info objects and not their addresses, as the language does not promise
        // one address per type.
        if (*kJointTypes[key] == *kind.type) return key;
    }
    return kNoUnionKey;
}

RecordPtr ReadUnion(msgpack::Reader& reader, std::string_view unionName, const RecordKind* (*findKind)(int key)) {
    if (reader.TryReadNil()) return nullptr;
    if (reader.ReadArrayHeader() != kUnionLength) {
        throw DecodeError(fmt::format("Invalid Union data was detected. Type:global::{}", unionName));
    }
    const RecordKind* kind = findKind(reader.ReadInt32());
    if (!kind) {
        // The key is already consumed, so skipping the record leaves the reader just after the
        // union and the values that follow still read correctly.
        reader.Skip();
        return nullptr;
    }
    // The array may also be [key, nil], which reads as null like a bare nil.
    if (reader.TryReadNil()) return nullptr;
    RecordPtr record = kind->make();
    kind->read(reader, *record);
    return record;
}

void WriteUnion(msgpack::Writer& writer, const Record* record, int (*keyOf)(const RecordKind& kind)) {
    // The null test comes first because typeid on a dereferenced null pointer throws.
    const RecordKind* kind = record ? FindKind(typeid(*record)) : nullptr;
    const int key = kind ? keyOf(*kind) : kNoUnionKey;
    if (key == kNoUnionKey) {
        writer.WriteNil();
        return;
    }
    writer.WriteArrayHeader(kUnionLength);
    writer.WriteSigned(key);
    kind->Inspect(*record, [&](msgpack::Fields fields) { msgpack::WriteFields(writer, fields); });
}

}  // namespace
}  // namespace qv::legacy

namespace qv::msgpack {

using JointPtr = std::unique_ptr<legacy::JointBaseComponent>;

void Codec<legacy::RecordPtr>::Read(Reader& reader, legacy::RecordPtr& record) {
    record = legacy::ReadUnion(reader, "IMsgPackSerializer", legacy::FindKindByUnionKey);
}

void Codec<legacy::RecordPtr>::Write(Writer& writer, const legacy::RecordPtr& record) {
    legacy::WriteUnion(writer, record.get(), [](const legacy::RecordKind& kind) { return kind.unionKey; });
}

void Codec<JointPtr>::Read(Reader& reader, JointPtr& joint) {
    legacy::RecordPtr record = legacy::ReadUnion(reader, "JointBaseComponent", legacy::FindJointKind);
    // The cast is unchecked: it relies on each type in kJointTypes deriving from
    // JointBaseComponent. Ownership passes from one pointer to the other, and null stays null.
    joint.reset(static_cast<legacy::JointBaseComponent*>(record.release()));
}

void Codec<JointPtr>::Write(Writer& writer, const JointPtr& joint) {
    legacy::WriteUnion(writer, joint.get(), legacy::JointKeyOf);
}

}  // namespace qv::msgpack
