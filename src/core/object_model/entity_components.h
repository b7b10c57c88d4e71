#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace qv {

class QVComponent;

/// The components of one entity, in construction order.
///
/// While an entity is being built it lists its components itself. Every entity of a C++ class has the same members,
/// so once the class knows that layout the list refers to the class's copy and costs the entity nothing more. A
/// component that joins or leaves out of order gives the entity a list of its own again.
class EntityComponents {
public:
    class Iterator {
    public:
        using value_type = QVComponent*;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const EntityComponents* list, size_t index) : list_(list), index_(index) {}
        QVComponent* operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const EntityComponents* list_ = nullptr;
        size_t index_ = 0;
    };

    EntityComponents() = default;
    EntityComponents(const EntityComponents&) = delete;
    EntityComponents& operator=(const EntityComponents&) = delete;
    ~EntityComponents();

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    QVComponent* operator[](size_t index) const { return shared_ ? At(layout_[index]) : own_[index]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

    void Add(QVComponent& component);
    void Remove(const QVComponent& component);

    /// Where each component lies, from this list's own address.
    std::ptrdiff_t OffsetOf(size_t index) const;
    /// Drops the list of its own for `layout`, which must hold this list's offsets.
    void Share(std::span<const std::ptrdiff_t> layout);

private:
    QVComponent* At(std::ptrdiff_t offset) const;
    /// Gives the list entries of its own, with room for one more.
    void Own(size_t capacity);

    union {
        QVComponent** own_ = nullptr;
        const std::ptrdiff_t* layout_;
    };
    uint32_t count_ = 0;
    uint16_t capacity_ = 0;
    bool shared_ = false;
};

static_assert(std::forward_iterator<EntityComponents::Iterator>);

}  // namespace qv
