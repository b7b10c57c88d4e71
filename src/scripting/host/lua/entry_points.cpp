#include "scripting/host/lua/entry_points.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "scripting/host/lua/function.h"

namespace qv::lua {
namespace {

/// A map's state binds some 700 functions, and the states of an offline game take some 2,900 in all, besides those
/// that tests make. Past the last one a function is called through its upvalue, as slowly as before and no differently.
constexpr uint32_t kSlots = 8192;

/// What each entry point calls. A slot is written as a state binds, on its thread, and read only by the calls of that
/// state, so the order of its memory needs no more than the thread's own.
std::array<std::atomic<const Function*>, kSlots> targets;

template <uint32_t Slot>
int Enter(lua_State* L) {
    return targets[Slot].load(std::memory_order_relaxed)->Call(L);
}

template <uint32_t... Slots>
constexpr std::array<EntryPoints::Entry, sizeof...(Slots)> MakeEntries(std::integer_sequence<uint32_t, Slots...>) {
    return {&Enter<Slots>...};
}

constexpr std::array<EntryPoints::Entry, kSlots> kEntries = MakeEntries(std::make_integer_sequence<uint32_t, kSlots>{});

/// The slots that no state holds. Those never taken are all above `fresh`.
struct Pool {
    std::mutex lock;
    std::vector<uint32_t> returned;
    uint32_t fresh = 0;
};

/// Never destroyed, as a state may close during the program's exit after the statics that were made later.
Pool& SharedPool() {
    static Pool& pool = *new Pool;
    return pool;
}

}  // namespace

EntryPoints::~EntryPoints() {
    Pool& pool = SharedPool();
    const std::lock_guard hold(pool.lock);
    for (const uint32_t slot : slots_) targets[slot].store(nullptr, std::memory_order_relaxed);
    pool.returned.insert(pool.returned.end(), slots_.begin(), slots_.end());
}

EntryPoints::Entry EntryPoints::Take(const Function& function) {
    Pool& pool = SharedPool();
    const std::lock_guard hold(pool.lock);
    uint32_t slot = 0;
    if (!pool.returned.empty()) {
        slot = pool.returned.back();
        pool.returned.pop_back();
    } else if (pool.fresh < kSlots) {
        slot = pool.fresh++;
    } else {
        return nullptr;
    }
    targets[slot].store(&function, std::memory_order_relaxed);
    slots_.push_back(slot);
    return kEntries[slot];
}

}  // namespace qv::lua
