#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace qv {

class QVComponent;

/// True for a value type that holds nothing that copies share, yet has no `SharesNothing()` of its own to say so;
/// the header that declares a field of that type specialises it.
template <class T>
inline constexpr bool kKeptApartByValue = false;

/// A value type that a component keeps apart until it is first changed: large, and left at its default by most
/// objects. `SharesNothing()` tells whether the value holds no object that copies share; only such a value can be one
/// default for every instance.
template <class T>
concept KeptApartUntilChanged = kKeptApartByValue<T> || requires(const T& value) {
    { value.SharesNothing() } -> std::same_as<bool>;
};

namespace detail {

template <class T>
bool SharesNothingOf(const T& value) {
    if constexpr (kKeptApartByValue<T>) {
        return true;
    } else {
        return value.SharesNothing();
    }
}

/// How the property core reaches the value of a field that keeps it apart.
struct FieldAccess {
    const void* (*read)(const void* field);
    /// Gives the field a value of its own first, where it still shares the default.
    void* (*edit)(void* field);
};

/// Every field of every component made works this out, so it is inline.
inline uint16_t FieldOffset(const QVComponent* component, const void* field) {
    const ptrdiff_t offset = static_cast<const std::byte*>(field) - reinterpret_cast<const std::byte*>(component);
    assert(offset > 0 && offset <= std::numeric_limits<uint16_t>::max());
    return static_cast<uint16_t>(offset);
}
void SetField(void* field, uint16_t offset, const void* value);
bool AssignField(void* field, uint16_t offset, const void* value);
void MarkField(void* field, uint16_t offset);
/// The default that every instance of the row shares, made from the first `initial`; null where `initial` differs
/// from it. `copy` makes a lasting copy of a value.
const void* SharedDefault(const QVComponent* component, uint16_t offset, const void* initial,
                          std::shared_ptr<const void> (*copy)(const void* value));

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

/// The same field for a value kept apart: until its first change it points at the one default of its row, so an
/// object that leaves it alone spends 16 bytes on it. A reference from `operator()` lasts until the next change.
template <KeptApartUntilChanged T>
class Property<T> {
public:
    explicit Property(const QVComponent* component, T initial = T{}) : offset_(detail::FieldOffset(component, this)) {
        const void* shared =
            detail::SharesNothingOf(initial) ? detail::SharedDefault(component, offset_, &initial, Copy) : nullptr;
        if (shared) {
            value_ = static_cast<const T*>(shared);
        } else {
            value_ = new T(std::move(initial));
            owned_ = true;
        }
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() {
        if (owned_) delete value_;
    }

    const T& operator()() const { return *value_; }
    void Set(const T& value) { detail::SetField(this, offset_, &value); }
    bool Assign(const T& value) { return detail::AssignField(this, offset_, &value); }
    void Store(T value) { Edit() = std::move(value); }
    T& Edit() {
        if (!owned_) {
            value_ = new T(*value_);
            owned_ = true;
        }
        return *const_cast<T*>(value_);
    }
    void Mark() { detail::MarkField(this, offset_); }

    /// What the schema records for this field.
    static constexpr detail::FieldAccess kAccess{
        [](const void* field) -> const void* { return static_cast<const Property*>(field)->value_; },
        [](void* field) -> void* { return &static_cast<Property*>(field)->Edit(); }};

private:
    static std::shared_ptr<const void> Copy(const void* value) {
        return std::make_shared<const T>(*static_cast<const T*>(value));
    }

    // First, as above: the schema reads the pointer at the field's own address.
    const T* value_ = nullptr;
    uint16_t offset_;
    bool owned_ = false;
};

}  // namespace qv
