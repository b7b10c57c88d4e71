#pragma once

#include <memory>
#include <vector>

#include "core/scene_format/msgpack/record.h"

namespace qv::legacy {

/// The base of every record that the older scene format can hold for an entity. Records are plain data, made by
/// reading. A colour is a Vector3 of red, green and blue, with any alpha in a float whose name ends in A.
struct Record {
    Record() = default;
    Record(const Record&) = default;
    Record& operator=(const Record&) = default;
    virtual ~Record() = default;

    /// This record if it is a `Kind`, which may be a base that several kinds share; otherwise null.
    template <class Kind>
    const Kind* As() const {
        return dynamic_cast<const Kind*>(this);
    }
};

using RecordPtr = std::unique_ptr<Record>;

/// A live object that a record may point to. It is never stored, and reading leaves it empty.
using RuntimeObject = std::shared_ptr<void>;

/// A list that is not stored, and that copies of a record share.
template <class T>
using SharedList = std::shared_ptr<std::vector<T>>;

template <class T>
SharedList<T> NewList() {
    return std::make_shared<std::vector<T>>();
}

}  // namespace qv::legacy
