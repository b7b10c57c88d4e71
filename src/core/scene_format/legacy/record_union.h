#pragma once

#include "core/scene_format/legacy/record.h"

// A union is the array [key, record]. Null, or a record whose exact kind has no key, is written as nil; nil, or a key
// that names no kind, reads as null.

namespace qv::legacy {
struct JointBaseComponent;
}

namespace qv::msgpack {

/// The union of all stored kinds, in which files hold an entity's records.
template <>
struct Codec<legacy::RecordPtr> {
    static void Read(Reader& reader, legacy::RecordPtr& record);
    static void Write(Writer& writer, const legacy::RecordPtr& record);
};

/// The union of the joint records, which has keys of its own.
template <>
struct Codec<std::unique_ptr<legacy::JointBaseComponent>> {
    static void Read(Reader& reader, std::unique_ptr<legacy::JointBaseComponent>& joint);
    static void Write(Writer& writer, const std::unique_ptr<legacy::JointBaseComponent>& joint);
};

}  // namespace qv::msgpack
