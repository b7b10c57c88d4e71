#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace qv {

class ComponentSchema;
class QVComponent;
class QVEntity;

/// What makes the component of a DeferredSlot, one for each kind: the class's layout keeps it, so that a slot holds
/// nothing but its state.
struct DeferredKind {
    const ComponentSchema& (*schema)();
    /// A new component of the kind, on `entity`.
    QVComponent* (*make)(QVEntity& entity);
};

/// The place of a component that its entity makes on first use: one that most objects leave at its defaults, and that
/// costs them only this place until something writes it, loads values into it or asks for it.
///
/// The place keeps the component's rank among the entity's components, so that files, messages and scripts see the
/// entity as if the component had always been there. While it is not made it stands for a component at its defaults
/// with no key marked, which stores nothing and sends an entry without values; a kind made this way must start so.
///
/// A place is one word: its entity, marked odd, until the component is made, and the component from then on. What
/// makes the component is the kind's DeferredKind, which the entity's component list keeps beside the place.
class DeferredSlot {
public:
    DeferredSlot(const DeferredSlot&) = delete;
    DeferredSlot& operator=(const DeferredSlot&) = delete;

    /// The component, or null while it is not made.
    QVComponent* Made() const { return (state_ & kWaiting) ? nullptr : reinterpret_cast<QVComponent*>(state_); }
    /// The component, made now by `kind`, the one that this place was given, if it was not.
    QVComponent& Make(const DeferredKind& kind);
    /// Ends a component that was made only to be looked at and is still as it was made.
    void Release();

protected:
    /// Takes its place among the entity's components.
    DeferredSlot(QVEntity& entity, const DeferredKind& kind);
    ~DeferredSlot();

private:
    static constexpr uintptr_t kWaiting = 1;

    QVEntity& Owner() const;

    uintptr_t state_;
};

static_assert(sizeof(DeferredSlot) == sizeof(uintptr_t), "a slot is one word");

/// Where an entry of an EntityComponents lies, from the list's own address, and for a slot what makes its component.
struct EntityComponentPlace {
    std::ptrdiff_t offset = 0;
    /// Null for a component.
    const DeferredKind* kind = nullptr;
    bool operator==(const EntityComponentPlace&) const = default;
};

/// The components of one entity, in construction order.
///
/// Every entity of a C++ class has the same members, so once the class knows that layout the list refers to the class's
/// copy and costs the entity nothing more. The class's first entity lists its components itself while it is built and
/// hands the list over at Share; the later ones are built on the class's copy from the start. A component that joins
/// or leaves out of order gives the entity a list of its own.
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

    /// While one lives, the next list to be made starts on `layout`, its class's, and takes entries of its own only
    /// where its entity's components depart from it.
    class BuildOn {
    public:
        explicit BuildOn(std::span<const EntityComponentPlace> layout);
        ~BuildOn();
        BuildOn(const BuildOn&) = delete;
        BuildOn& operator=(const BuildOn&) = delete;
    };

    EntityComponents();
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
    /// The component at `index`, made first if it waits in a slot, if its schema is `schema`; else null.
    QVComponent* MatchAt(size_t index, const ComponentSchema& schema) const;
    /// The component at `index` if it is not a slot's, else null. Makes nothing.
    QVComponent* MemberAt(size_t index) const {
        const Place place = PlaceAt(index);
        return place.kind ? nullptr : static_cast<QVComponent*>(AddressOf(place));
    }
    /// The place of the component stored under `componentIndex`, or size() when there is none. Makes nothing.
    size_t Find(int32_t componentIndex) const;

    /// A component that is not made by a slot joins at the end.
    void Add(QVComponent& component);
    void Remove(const QVComponent& component);
    void AddSlot(DeferredSlot& slot, const DeferredKind& kind);
    void RemoveSlot(const DeferredSlot& slot);

    using Place = EntityComponentPlace;

    /// The entry's place.
    Place PlaceAt(size_t index) const { return shared_ ? layout_[index] : own_[index]; }
    /// Drops the list of its own for `layout`, which must hold this list's places.
    void Share(std::span<const Place> layout);
    /// Whether the list is `layout` itself and whole: built on it, with every entry where it has it.
    bool IsWhole(std::span<const Place> layout) const {
        return shared_ && layout_ == layout.data() && count_ == layout.size();
    }

private:
    friend class DeferredSlot;

    /// The entry at `place`. The list hands out its entity's components as the entity itself would.
    void* AddressOf(Place place) const {
        return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(this) + static_cast<uintptr_t>(place.offset));
    }
    Place PlaceOf(const void* entry, const DeferredKind* kind) const;
    void Append(Place place);
    [[gnu::noinline]] void AppendOwn(Place place);
    void Erase(const void* entry);
    /// Gives the list entries of its own, with room for one more.
    void Own(size_t capacity);

    union {
        Place* own_ = nullptr;
        const Place* layout_;
    };
    uint32_t count_ = 0;
    /// The room in own_, or while the list is shared the length of the layout.
    uint16_t capacity_ = 0;
    bool shared_ = false;
};

static_assert(std::forward_iterator<EntityComponents::Iterator>);

}  // namespace qv
