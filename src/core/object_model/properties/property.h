#pragma once

#include <cstdint>
#include <utility>

namespace qv {

class QVComponent;

namespace detail {

uint16_t FieldOffset(const QVComponent* component, const void* field);
void SetField(void* field, uint16_t offset, const void* value);
bool AssignField(void* field, uint16_t offset, const void* value);
void MarkField(void* field, uint16_t offset);

}  // namespace detail

/// A component's field that has a row in the component's schema:
///
///     Property<float> LightRange{this, 10.0f};
///
/// Read it as `LightRange()` and write it with `LightRange.Set(5)`. It adds two bytes to its value.
template <class T>
class Property {
public:
    explicit Property(const QVComponent* component, T initial = T{})
        : value_(std::move(initial)), offset_(detail::FieldOffset(component, this)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const T& operator()() const { return value_; }

    /// The ordinary write: the row's own setter when it has one, otherwise Assign. Never clamps.
    void Set(const T& value) { detail::SetField(this, offset_, &value); }

    /// Compares, stores, marks and runs the change hooks, as the row declares. False when the value was equal.
    /// This is what a row's own setter calls in place of Set.
    bool Assign(const T& value) { return detail::AssignField(this, offset_, &value); }

    /// Stores the value and tells nobody: it is neither saved nor replicated until something marks it.
    void Store(T value) { value_ = std::move(value); }

    /// For changing a large value in place; follow it with Mark.
    T& Edit() { return value_; }

    /// Marks the row's keys as changed, whatever the value.
    void Mark() { detail::MarkField(this, offset_); }

private:
    // First, so that the schema finds the value at the field's own address.
    T value_;
    uint16_t offset_;
};

}  // namespace qv
