#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/tasks/guarded_call.h"

namespace qv {

namespace detail {

/// How a slot moves and destroys the callable that it holds, whatever its type.
struct CallableOps {
    /// Moves the callable from one slot's storage to another's and ends the first. Never throws.
    void (*relocate)(void* from, void* to) noexcept;
    void (*destroy)(void* storage) noexcept;
};

/// One listener of a signal, with its callable stored in place when it fits: a delivery reads one line a listener,
/// and the listeners of a signal lie side by side.
struct alignas(64) ListenerSlot {
    /// Bytes of callable kept inside the slot; a larger one, or one that may throw when moved, lives on the heap.
    static constexpr size_t kStorageBytes = 32;

    ListenerSlot(uint64_t slotId, void (*invoker)()) : invoke(invoker), id(slotId) {}
    ListenerSlot(ListenerSlot&& other) noexcept;
    ListenerSlot& operator=(ListenerSlot&&) = delete;
    ~ListenerSlot() { DestroyCallable(); }

    /// Ends the callable, if any, after taking it out of the slot, so that its destructor may change the list.
    void DropCallable() noexcept;

    /// The signal's typed caller, `void (*)(void* storage, Args&...)`, kept without its type.
    void (*invoke)();
    /// Null once the callable is gone.
    const CallableOps* ops = nullptr;
    /// Given in connection order, so that the slots stay sorted by it.
    uint64_t id;
    int32_t runningCalls = 0;
    bool connected = true;
    /// A sleeping listener keeps its place in the order but is passed over.
    bool awake = true;
    alignas(std::max_align_t) std::byte storage[kStorageBytes];

private:
    void DestroyCallable() noexcept;
};

/// Stores callables of type `F` in a slot.
template <class F>
struct StoredCallable {
    static constexpr bool kInPlace = sizeof(F) <= ListenerSlot::kStorageBytes &&
                                     alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

    static F& Get(void* storage) {
        if constexpr (kInPlace) {
            return *std::launder(static_cast<F*>(storage));
        } else {
            return **static_cast<F**>(storage);
        }
    }

    static void Relocate(void* from, void* to) noexcept {
        if constexpr (kInPlace) {
            F& source = Get(from);
            ::new (to) F(std::move(source));
            source.~F();
        } else {
            ::new (to) F*(*static_cast<F**>(from));
        }
    }

    static void Destroy(void* storage) noexcept {
        if constexpr (kInPlace) {
            Get(storage).~F();
        } else {
            delete *static_cast<F**>(storage);
        }
    }

    static constexpr CallableOps kOps{&Relocate, &Destroy};
};

/// A callable made ready for a slot before the list is touched, so that nothing can throw once a slot is taken.
template <class F>
class PreparedCallable {
public:
    template <class Source>
    explicit PreparedCallable(Source&& source) {
        if constexpr (StoredCallable<F>::kInPlace) {
            ::new (static_cast<void*>(buffer_)) F(std::forward<Source>(source));
        } else {
            ::new (static_cast<void*>(buffer_)) F*(new F(std::forward<Source>(source)));
        }
    }
    PreparedCallable(const PreparedCallable&) = delete;
    PreparedCallable& operator=(const PreparedCallable&) = delete;
    ~PreparedCallable() {
        if (!moved_) StoredCallable<F>::Destroy(buffer_);
    }

    void MoveInto(ListenerSlot& slot) noexcept {
        StoredCallable<F>::Relocate(buffer_, slot.storage);
        slot.ops = &StoredCallable<F>::kOps;
        moved_ = true;
    }

private:
    alignas(std::max_align_t) std::byte buffer_[ListenerSlot::kStorageBytes];
    bool moved_ = false;
};

/// The listeners of one signal, in one array in connection order. A delivery shares ownership of it, so the signal
/// may die meanwhile.
///
/// A slot never moves while a delivery runs: one connected meanwhile goes to the array's spare room or, once that is
/// full, to a slot of its own, and both are folded into the array when no delivery runs.
class ListenerList {
public:
    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    /// A new connected slot without a callable; the caller moves one in before anything else runs.
    ListenerSlot& Add(void (*invoker)());
    void Disconnect(uint64_t id);
    bool IsConnected(uint64_t id) const;
    /// Puts a connected listener to sleep or wakes it; it keeps its place among the others either way.
    void SetAwake(uint64_t id, bool awake);
    void DisconnectAll();
    /// Whether a delivery would call anyone: some listener is connected and awake.
    bool AnyAwake() const { return awakeCount_ > 0; }
    /// Calls `call(slot, context)` for the listeners that are connected now and still are, and awake, when their turn
    /// comes. With `includingNew`, also for those that connect meanwhile.
    void Deliver(void (*call)(ListenerSlot&, void*), void* context, bool includingNew);

private:
    size_t Size() const { return slots_.size() + late_.size(); }
    ListenerSlot& At(size_t index) { return index < slots_.size() ? slots_[index] : *late_[index - slots_.size()]; }
    ListenerSlot* Find(uint64_t id);
    const ListenerSlot* Find(uint64_t id) const { return const_cast<ListenerList*>(this)->Find(id); }
    void MarkDisconnected(ListenerSlot& slot);
    /// Drops the disconnected slots and folds in the late ones. Only while no delivery runs.
    void Compact();

    // What a delivery reads first, together.
    std::vector<ListenerSlot> slots_;
    /// Connected and awake.
    size_t awakeCount_ = 0;
    int runningDeliveries_ = 0;
    /// Some slot is disconnected or late.
    bool needsTidy_ = false;
    /// Connected during a delivery once `slots_` had no spare room; they follow the array in order.
    std::vector<std::unique_ptr<ListenerSlot>> late_;
    uint64_t nextId_ = 0;
};

}  // namespace detail

/// Keeps a callback connected to a signal and disconnects it when it dies. Either side may die first.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerList> list, uint64_t id) : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { Disconnect(); }

    void Disconnect();
    bool IsConnected() const;
    /// A listener that sleeps is passed over by every delivery until it wakes, and keeps its place in the order, so
    /// that one with nothing to do costs a delivery nothing but its slot. Listeners connect awake.
    void SetAwake(bool awake);
    /// Leaves the callback connected for as long as the signal lives.
    void Detach() { list_.reset(); }

private:
    std::weak_ptr<detail::ListenerList> list_;
    uint64_t id_ = 0;
};

/// Calls its listeners in the order in which they connected. Main thread only.
///
/// A listener may connect, disconnect, sleep, wake, emit again or destroy the signal. One that connects during a
/// delivery is first called by the next; one that wakes during a delivery is called by it if its turn is still to
/// come. A signal whose listeners are all gone or asleep costs a delivery one test.
template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() = default;
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&&) noexcept = default;
    ~Signal() { DisconnectAll(); }

    /// Takes any callable of the arguments; one of up to 32 bytes that moves without throwing is kept in the
    /// listener's own slot, with no allocation of its own.
    template <class F>
        requires std::invocable<std::decay_t<F>&, Args...>
    Subscription Connect(F&& callback) {
        using Stored = std::decay_t<F>;
        detail::PreparedCallable<Stored> prepared(std::forward<F>(callback));
        if (!list_) {
            list_ = std::make_shared<detail::ListenerList>();
        }
        detail::ListenerSlot& slot = list_->Add(reinterpret_cast<void (*)()>(&Invoke<Stored>));
        prepared.MoveInto(slot);
        return Subscription(list_, slot.id);
    }

    /// An exception from a listener ends the delivery and reaches the caller.
    void Emit(Args... args) const {
        ForEach([&](Invoker invoke, void* callable) { invoke(callable, args...); });
    }

    /// Like `Emit`, but a listener that connects during the delivery is called by it too.
    void EmitIncludingNew(Args... args) const {
        ForEach([&](Invoker invoke, void* callable) { invoke(callable, args...); }, true);
    }

    /// An exception from a listener is logged, and the others are still called.
    void EmitGuarded(Args... args) const {
        ForEach([&](Invoker invoke, void* callable) { GuardedCall("a listener", [&] { invoke(callable, args...); }); });
    }

    /// Whether an emit now would call anyone.
    bool HasListeners() const { return list_ && list_->AnyAwake(); }

    void DisconnectAll() {
        if (const auto list = std::move(list_)) {
            list->DisconnectAll();
        }
    }

private:
    using Invoker = void (*)(void*, std::add_lvalue_reference_t<Args>...);

    /// Hands each listener its own copy of an argument taken by value, as a call through `Callback` would.
    template <class F>
    static void Invoke(void* storage, std::add_lvalue_reference_t<Args>... args) {
        std::invoke(detail::StoredCallable<F>::Get(storage), static_cast<Args>(args)...);
    }

    template <class Visit>
    void ForEach(Visit visit, bool includingNew = false) const {
        if (!HasListeners()) return;
        const auto list = list_;
        list->Deliver(
            [](detail::ListenerSlot& slot, void* context) {
                (*static_cast<Visit*>(context))(reinterpret_cast<Invoker>(slot.invoke), slot.storage);
            },
            &visit, includingNew);
    }

    std::shared_ptr<detail::ListenerList> list_;
};

}  // namespace qv
