#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace qv {

class ComponentSchema;
class QVComponent;
class QVEntity;

/// The place of a component that its entity makes on first use: one that most objects leave at its defaults, and that
/// costs them only this place until something writes it, loads values into it or asks for it.
///
/// The place keeps the component's rank among the entity's components, so that files, messages and scripts see the
/// entity as if the component had always been there. While it is not made it stands for a component at its defaults
/// with no key marked, which stores nothing and sends an entry without values; a kind made this way must start so.
class DeferredSlot {
public:
    DeferredSlot(const DeferredSlot&) = delete;
    DeferredSlot& operator=(const DeferredSlot&) = delete;

    /// The component, or null while it is not made.
    QVComponent* Made() const { return made_; }
    /// The schema of the component that it makes.
    virtual const ComponentSchema& Schema() const = 0;
    /// The component, made now if it was not.
    QVComponent& Make();
    /// Ends a component that was made only to be looked at and is still as it was made.
    void Release();

protected:
    /// Takes its place among the entity's components.
    explicit DeferredSlot(QVEntity& entity);
    ~DeferredSlot();

private:
    /// A new component of the kind, on `entity`.
    virtual QVComponent* New(QVEntity& entity) const = 0;

    QVEntity& entity_;
    QVComponent* made_ = nullptr;
};

/// The components of one entity, in construction order.
///
/// While an entity is being built it lists its components itself. Every entity of a C++ class has the same members,
/// so once the class knows that layout the list refers to the class's copy and costs the entity nothing more. A
/// component that joins or leaves out of order gives the entity a list of its own again.
///
/// An entry is a component or a DeferredSlot. Indexing and iterating make the component of every slot that they reach,
/// so that whoever goes through the list may write what it finds; code that must not make them walks `EntryAt`.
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

    /// One entry, as it is: a slot's component is null while it is not made.
    struct Entry {
        QVComponent* component = nullptr;
        /// Null for a component that is a member.
        DeferredSlot* slot = nullptr;
    };

    EntityComponents() = default;
    EntityComponents(const EntityComponents&) = delete;
    EntityComponents& operator=(const EntityComponents&) = delete;
    ~EntityComponents();

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// The component at `index`, made first if it waits in a slot.
    QVComponent* operator[](size_t index) const;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

    /// The entry at `index`, making nothing.
    Entry EntryAt(size_t index) const;
    /// The schema of the entry at `index`, whether or not its component is made.
    const ComponentSchema& SchemaAt(size_t index) const;
    /// The place of the component stored under `componentIndex`, or size() when there is none. Makes nothing.
    size_t Find(int32_t componentIndex) const;

    /// A component that is not made by a slot joins at the end.
    void Add(QVComponent& component);
    void Remove(const QVComponent& component);
    void AddSlot(DeferredSlot& slot);
    void RemoveSlot(const DeferredSlot& slot);

    /// Where each entry lies, from this list's own address; odd for a slot.
    std::ptrdiff_t OffsetOf(size_t index) const;
    /// Drops the list of its own for `layout`, which must hold this list's offsets.
    void Share(std::span<const std::ptrdiff_t> layout);

private:
    friend class DeferredSlot;

    /// The entry's address, odd for a slot.
    uintptr_t Raw(size_t index) const;
    void Append(uintptr_t entry);
    void Erase(uintptr_t entry);
    /// Gives the list entries of its own, with room for one more.
    void Own(size_t capacity);

    union {
        uintptr_t* own_ = nullptr;
        const std::ptrdiff_t* layout_;
    };
    uint32_t count_ = 0;
    uint16_t capacity_ = 0;
    bool shared_ = false;
};

static_assert(std::forward_iterator<EntityComponents::Iterator>);

}  // namespace qv
