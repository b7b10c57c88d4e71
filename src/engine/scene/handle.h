#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qv {

/// Identifies one object for the life of the process: a slot, and how often that slot has been used.
struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;

    /// The id as one number, 0 for no object.
    constexpr uint64_t Pack() const { return uint64_t{generation} << 32 | index; }
    static constexpr HandleId Unpack(uint64_t packed) {
        return {static_cast<uint32_t>(packed), static_cast<uint32_t>(packed >> 32)};
    }
    constexpr bool operator==(const HandleId&) const = default;
};

/// Derive from this to let a `Handle` point at a class. Handles are made and followed on the main thread only.
class Tracked {
public:
    /// The id that handles to this object carry; the empty id once they have expired.
    HandleId GetHandleId() const {
        if (slot_ == kNoSlot) {
            TakeSlot();
        }
        return slot_ == kExpired ? HandleId{} : HandleId{slot_, slots_[slot_].generation};
    }

    /// The object with this id, or null if it is gone or the id was never given out.
    static Tracked* FromHandleId(HandleId id) {
        return id.index < slotCount_ && slots_[id.index].generation == id.generation ? slots_[id.index].object
                                                                                     : nullptr;
    }

protected:
    Tracked() = default;
    /// A copy is another object: handles keep pointing at the original.
    Tracked(const Tracked&) {}
    Tracked& operator=(const Tracked&) { return *this; }
    ~Tracked() { ExpireHandles(); }

    /// Makes every handle null, also those made later. For objects that die before their memory is freed.
    void ExpireHandles();

private:
    struct Slot {
        Tracked* object;
        uint32_t generation;
        uint32_t nextFree;
    };

    static constexpr uint32_t kNoSlot = UINT32_MAX;
    static constexpr uint32_t kExpired = UINT32_MAX - 1;

    void TakeSlot() const;

    // A bare array that is never freed, so that handles also work in the destructors of static objects.
    static inline Slot* slots_ = nullptr;
    static inline uint32_t slotCount_ = 0;

    mutable uint32_t slot_ = kNoSlot;
};

/// A pointer that turns null when its target is gone.
///
/// `T` must be complete only where a handle is made from a pointer or converted. It may be an interface that is not
/// itself `Tracked`, as long as the handle is made from a class that is.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}

    template <class U>
        requires std::convertible_to<U*, T*>
    Handle(U* object) : object_(object), id_(object ? object->GetHandleId() : HandleId{}) {}

    template <class U>
        requires std::derived_from<U, Tracked> && std::convertible_to<U*, T*>
    Handle(U& object) : Handle(&object) {}

    template <class U>
        requires std::convertible_to<U*, T*>
    Handle(const Handle<U>& other) : object_(other.Get()), id_(other.Id()) {}

    /// The target, or null. The pointer is good for this frame only.
    T* Get() const { return Tracked::FromHandleId(id_) ? object_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// The same target as a `U`; null if it is gone or of another class.
    template <class U>
    Handle<U> As() const {
        Handle<U> result;
        result.object_ = dynamic_cast<U*>(Get());
        result.id_ = result.object_ ? id_ : HandleId{};
        return result;
    }

    HandleId Id() const { return id_; }
    void Reset() { *this = {}; }

    /// Two handles are equal if they were made from the same object, whether or not it still lives.
    template <class U>
    bool operator==(const Handle<U>& other) const {
        return id_ == other.Id();
    }
    bool operator==(const T* object) const { return Get() == object; }

private:
    template <class U>
    friend class Handle;

    T* object_ = nullptr;
    HandleId id_;
};

template <class T>
Handle(T*) -> Handle<T>;
template <std::derived_from<Tracked> T>
Handle(T&) -> Handle<T>;

}  // namespace qv

template <class T>
struct std::hash<qv::Handle<T>> {
    size_t operator()(const qv::Handle<T>& handle) const { return std::hash<uint64_t>{}(handle.Id().Pack()); }
};
