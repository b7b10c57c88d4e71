#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/bytes.h"

/// What the generated records in net/protocol/records/ are made of.
namespace qv::proto {

struct EnumType;
struct RecordType;

template <class T>
concept Record = std::same_as<decltype(T::kType), const RecordType>;

/// The value of an enumeration member, for frame heads and for `Result` fields, which are plain numbers.
template <class Enum>
    requires std::is_enum_v<Enum>
constexpr uint32_t Code(Enum member) {
    return static_cast<uint32_t>(member);
}

/// A field that holds another record, or nothing. It reads like a std::optional and copies its content, but keeps it
/// on the heap, so that a script may go on holding the inner record after the outer one has let go of it.
template <class T>
class Nested {
public:
    Nested() = default;
    Nested(T record) : record_(std::make_shared<T>(std::move(record))) {}
    Nested(const Nested& other) : record_(other ? std::make_shared<T>(*other) : nullptr) {}
    Nested(Nested&&) noexcept = default;

    Nested& operator=(Nested other) noexcept {
        record_.swap(other.record_);
        return *this;
    }

    explicit operator bool() const { return record_ != nullptr; }

    /// Null when unset.
    T* Get() { return static_cast<T*>(record_.get()); }
    const T* Get() const { return static_cast<const T*>(record_.get()); }

    T* operator->() { return Get(); }
    const T* operator->() const { return Get(); }
    T& operator*() { return *Get(); }
    const T& operator*() const { return *Get(); }

    /// The record, made first if the field is unset.
    T& Ensure() {
        if (!record_) {
            record_ = std::make_shared<T>();
        }
        return **this;
    }

    void Reset() { record_.reset(); }

    /// The record itself rather than a copy; null when unset.
    std::shared_ptr<T> Share() { return std::static_pointer_cast<T>(record_); }

private:
    // Untyped and the only member: the field tables treat every Nested as this pointer.
    std::shared_ptr<void> record_;
};

}  // namespace qv::proto
