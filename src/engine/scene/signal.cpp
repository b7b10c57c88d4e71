/*
 * Lets a signal's listeners connect, disconnect and emit again while they are being called.
 * Disconnecting only marks a slot; its callable ends once no call of it runs, and `Compact`
 * removes the slot when no delivery runs. Ids rise with each connection and the slots stay in that
 * order, which both the order of calls and the search by id rest on. A `Subscription` holds the
 * list weakly and names its slot by id, since slots move.
 */
#include "engine/scene/signal.h"

#include <algorithm>
#include <memory>

namespace qv {
namespace {

/// Counts a call as running until the scope is left, also by an exception.
template <class Count>
class RunningScope {
public:
    explicit RunningScope(Count& count) : count_(count) { ++count_; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
    ~RunningScope() { --count_; }

private:
    Count& count_;
};

// A listener that disconnects itself must outlive its own call, so its callable stays until the
// last nested call has returned and `Deliver` comes here again.
void DropIfIdle(detail::ListenerSlot& slot) {
    if (!slot.connected && slot.runningCalls == 0) {
        slot.DropCallable();
    }
}

}  // namespace

namespace detail {

// The source loses its `ops`, so its destructor does not end the callable a second time.
ListenerSlot::ListenerSlot(ListenerSlot&& other) noexcept
    : invoke(other.invoke),
      ops(std::exchange(other.ops, nullptr)),
      id(other.id),
      runningCalls(other.runningCalls),
      connected(std::exchange(other.connected, false)),
      awake(other.awake) {
    if (ops) ops->relocate(other.storage, storage);
}

void ListenerSlot::DropCallable() noexcept {
    if (!ops) return;
    alignas(std::max_align_t) std::byte taken[kStorageBytes];
    // `ops` is cleared and the callable moved to the stack first: if its destructor comes back to
    // this slot, it finds nothing left to end.
    const CallableOps* const taking = std::exchange(ops, nullptr);
    taking->relocate(storage, taken);
    taking->destroy(taken);
}

void ListenerSlot::DestroyCallable() noexcept {
    if (const CallableOps* const ending = std::exchange(ops, nullptr)) {
        ending->destroy(storage);
    }
}

ListenerSlot& ListenerList::Add(void (*invoker)()) {
    if (runningDeliveries_ > 0) {
        // The array may not move while its slots are being called; a slot of its own joins it afterwards.
        if (late_.empty() && slots_.size() < slots_.capacity()) {
            // Only while no slot is late: `At` counts the array first, so a slot added there would
            // come before older late ones and shift their indices under the running delivery.
            slots_.emplace_back(nextId_, invoker);
        } else {
            late_.push_back(std::make_unique<ListenerSlot>(nextId_, invoker));
            needsTidy_ = true;
        }
    } else {
        // A signal that is never emitted sheds its dead listeners here, at a constant cost per connection.
        if (!late_.empty() || (needsTidy_ && slots_.size() == slots_.capacity())) Compact();
        // With room for 8 slots, all used and 5 of them dead, the tidying leaves 3 and this takes
        // the fourth place instead of growing the array.
        slots_.emplace_back(nextId_, invoker);
    }
    ++nextId_;
    ++awakeCount_;
    return At(Size() - 1);
}

ListenerSlot* ListenerList::Find(uint64_t id) {
    // The array is sorted by id, so a binary search does; the late slots are few and are scanned.
    const auto inArray = std::ranges::lower_bound(slots_, id, {}, &ListenerSlot::id);
    if (inArray != slots_.end() && inArray->id == id) return &*inArray;
    for (const auto& slot : late_) {
        if (slot->id == id) return slot.get();
    }
    return nullptr;
}

void ListenerList::MarkDisconnected(ListenerSlot& slot) {
    if (slot.connected) {
        slot.connected = false;
        // A sleeping slot has already left the count. Marking a slot twice changes nothing.
        if (slot.awake) --awakeCount_;
        needsTidy_ = true;
    }
}

void ListenerList::SetAwake(uint64_t id, bool awake) {
    ListenerSlot* const slot = Find(id);
    if (!slot || !slot->connected || slot->awake == awake) return;
    slot->awake = awake;
    if (awake) {
        ++awakeCount_;
    } else {
        --awakeCount_;
    }
}

void ListenerList::Disconnect(uint64_t id) {
    if (ListenerSlot* const slot = Find(id)) {
        MarkDisconnected(*slot);
        DropIfIdle(*slot);
    }
}

bool ListenerList::IsConnected(uint64_t id) const {
    const ListenerSlot* const slot = Find(id);
    return slot && slot->connected;
}

void ListenerList::DisconnectAll() {
    // Only marks, so no callable's destructor runs in the middle of the loop. The callables end
    // later, in a delivery, in `Compact` or with the list.
    for (size_t i = 0; i < Size(); ++i) {
        MarkDisconnected(At(i));
    }
}

void ListenerList::Deliver(void (*call)(ListenerSlot&, void*), void* context, bool includingNew) {
    {
        const RunningScope delivering(runningDeliveries_);
        // With 3 listeners of which the second connects a fourth, a plain delivery stops after
        // index 2, while `includingNew` reads the size again and reaches index 3.
        for (size_t i = 0, count = Size(); i < (includingNew ? Size() : count); ++i) {
            ListenerSlot& slot = At(i);
            if (slot.connected && slot.awake) {
                const RunningScope calling(slot.runningCalls);
                call(slot, context);
            }
            // Comes after the call has been counted off, and also for slots passed over, whose
            // callables `DisconnectAll` may have left.
            DropIfIdle(slot);
        }
    }
    // Only the outermost delivery tidies, as outer ones still hold references to slots. A
    // listener's exception skips this, and a later delivery or `Add` makes up for it.
    if (needsTidy_ && runningDeliveries_ == 0) Compact();
}

void ListenerList::Compact() {
    // Ending a callable may run code that changes this list, so each ends as if delivering, before any slot moves.
    {
        // With the count raised, an `Add` from a callable's destructor moves no slot, and a nested
        // delivery does not compact.
        const RunningScope dropping(runningDeliveries_);
        for (size_t i = 0; i < Size(); ++i) {
            DropIfIdle(At(i));
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].connected) continue;
        if (kept != i) {
            // Slots cannot be assigned, so the target is destroyed and built anew. From A, dead B,
            // C, D: C goes to index 1 and D to index 2, and the emptied last slot is popped below.
            std::destroy_at(&slots_[kept]);
            std::construct_at(&slots_[kept], std::move(slots_[i]));
        }
        ++kept;
    }
    while (slots_.size() > kept) {
        slots_.pop_back();
    }
    // Late slots connected after all those in the array, so appending them keeps the ids rising.
    slots_.reserve(slots_.size() + late_.size());
    for (const auto& slot : late_) {
        if (slot->connected) slots_.push_back(std::move(*slot));
    }
    late_.clear();
    needsTidy_ = false;
}

}  // namespace detail

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Ends the connection held so far, which would otherwise stay with nothing to disconnect
        // it.
        Disconnect();
        list_ = std::move(other.list_);
        id_ = other.id_;
    }
    return *this;
}

void Subscription::Disconnect() {
    // Emptying `list_` first makes a second call do nothing. The locked pointer keeps the list
    // alive even if ending the callable destroys the signal.
    if (const auto list = std::exchange(list_, {}).lock()) {
        list->Disconnect(id_);
    }
}

void Subscription::SetAwake(bool awake) {
    if (const auto list = list_.lock()) {
        list->SetAwake(id_, awake);
    }
}

bool Subscription::IsConnected() const {
    const auto list = list_.lock();
    return list && list->IsConnected(id_);
}

}  // namespace qv
