#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "net/protocol/record.h"
#include "net/protocol/schema.h"

namespace qv::proto {

class DynamicRecord;

/// One value of a field. Unset is the monostate; `uint64` fields give uint64_t, the other integers and enumerations
/// int64_t; strings and bytes both give std::string.
using FieldValue = std::variant<std::monostate, bool, int64_t, uint64_t, float, std::string, DynamicRecord>;

/// A shared reference to a record of any type, with its fields reached by name. This is how scripts hold records:
/// copies refer to the same record, and so does a nested record that was got or set.
class DynamicRecord {
public:
    /// A new record with its defaults.
    explicit DynamicRecord(const RecordType& type) : type_(&type), record_(type.New()) {}

    template <Record T>
    explicit DynamicRecord(std::shared_ptr<T> record) : type_(&T::kType), record_(std::move(record)) {}

    /// Takes over a record that nobody else needs to see.
    template <Record T>
    static DynamicRecord Of(T record) {
        return DynamicRecord(std::make_shared<T>(std::move(record)));
    }

    const RecordType& Type() const { return *type_; }
    void* Data() const { return record_.get(); }

    /// Null if the record is of another type.
    template <Record T>
    std::shared_ptr<T> As() const {
        return type_ == &T::kType ? std::static_pointer_cast<T>(record_) : nullptr;
    }

    /// The length of a list, or 1 for a field that is set. 0 for an unknown name.
    size_t Count(std::string_view name) const;

    /// The field's value, or element `index` of a list; unset if there is none. A record got from a list is a view
    /// into that list, which must not grow or shrink while the view is held.
    FieldValue Get(std::string_view name, size_t index = 0) const;

    /// Sets a field that is not a list; an unset `value` restores the default. False, with nothing changed, if there
    /// is no such field or it cannot hold the value.
    bool Set(std::string_view name, const FieldValue& value);

private:
    DynamicRecord(const RecordType& type, std::shared_ptr<void> record) : type_(&type), record_(std::move(record)) {}

    const RecordType* type_;
    std::shared_ptr<void> record_;
};

}  // namespace qv::proto
