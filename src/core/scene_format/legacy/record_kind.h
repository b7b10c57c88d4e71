#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <typeinfo>

#include "core/scene_format/legacy/record.h"

namespace qv::legacy {

inline constexpr int kNoUnionKey = -1;

using FieldVisitor = std::function<void(msgpack::Fields)>;

/// What can be done with a record whose type is known only at run time. All of it follows from the field list.
struct RecordKind {
    const std::type_info* type;
    std::string_view name;
    /// The number that tags the kind in files, or kNoUnionKey.
    int unionKey;
    const char* fieldNames;
    /// Whether the record copier handles the kind.
    bool copied;
    /// Whether the kind has a lookup number: those added after the numbering was fixed have none.
    bool numbered;

    RecordPtr (*make)();
    void (*assign)(Record& target, const Record& source);
    void (*read)(msgpack::Reader& reader, Record& record);
    void (*visit)(Record& record, const FieldVisitor& visit);

    /// Passes the stored fields to a visitor that only looks at them.
    void Inspect(const Record& record, const FieldVisitor& visitor) const {
        visit(const_cast<Record&>(record), visitor);
    }
};

/// Every kind; the table is in record_kinds.cpp.
std::span<const RecordKind> RecordKinds();

/// The kind of exactly this type, or null.
const RecordKind* FindKind(const std::type_info& type);
/// Null for a key that no record kind has.
const RecordKind* FindKindByUnionKey(int unionKey);

}  // namespace qv::legacy

/// A second numbering of the kinds, by name, that no file holds. Kinds newer than it have no number.
namespace qv::GenerateComponentUnionIndex {

/// The union key of the kind with this lookup number, or -1.
int GetComponentUnionIndex(int lookupNumber);
/// The lookup number of the kind with this union key, or -1.
int GetComponentTypeByUnionIndex(int unionKey);

}  // namespace qv::GenerateComponentUnionIndex
