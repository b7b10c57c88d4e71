#include "scripting/host/lua/state.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <new>
#include <utility>

#include "core/runtime/script_log.h"
#include "engine/base/sanitizers.h"
#include "scripting/host/lua/stack_slots.h"

namespace qv::lua {
namespace {

/// Events re-enter Lua from the host, and the interpreter does not watch the native stack.
constexpr int kMaxDepth = 64;
constexpr uintptr_t kNativeStackShare = 1 << 20;

uintptr_t CurrentFrame() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

int AddTraceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message ? message : lua_pushfstring(L, "(error object is a %s)", luaL_typename(L, 1)), 1);
    return 1;
}

int Enter(lua_State* L) {
    const auto& body = *static_cast<const std::function<void(lua_State*)>*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    return Guarded(L, [&] {
        body(L);
        return 0;
    });
}

int Anchor(lua_State* L, lua_CFunction function) {
    lua_pushcfunction(L, function);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

/// Lua makes and drops small blocks all the time, a box for every vector that a script reads among them, and the
/// system allocator costs a good part of such a call. Small blocks go back onto a free list of their size instead, a
/// bounded number of each. What is kept counts for no limit.
///
/// A list gives its blocks back in the order in which they came to it. The collector walks its objects in the
/// order in which they were made, newest first, to find those with finalisers and to sweep the dead, and frees them
/// in that order; a block taken again first in, first out, keeps the next cycle's objects in the order of the
/// memory that the last one walked, so that each walk runs through memory in one direction, which the processor
/// fetches ahead of it, rather than from one cache miss to the next.
class State::SmallBlocks {
    static constexpr bool kSanitized = kAddressSanitized;

public:
    SmallBlocks() = default;
    SmallBlocks(const SmallBlocks&) = delete;
    SmallBlocks& operator=(const SmallBlocks&) = delete;
    ~SmallBlocks() {
        for (List& list : lists_) {
            while (Block* block = list.first) {
                list.first = block->next;
                std::free(block);
            }
        }
    }

    /// A kept block of the size, or null when there is none.
    void* TakeKept(size_t size) {
        if (!Pooled(size)) return nullptr;
        List& list = lists_[ClassOf(size)];
        Block* block = list.first;
        if (!block) return nullptr;
        list.first = block->next;
        if (!list.first) list.last = nullptr;
        --list.count;
        // The sweep that freed the next block has long moved on, so its memory is cold; fetching it now lets the
        // next allocation find it in the cache.
        __builtin_prefetch(list.first, 1);
        return block;
    }

    void* Take(size_t size) {
        if (void* block = TakeKept(size)) return block;
        return std::malloc(Pooled(size) ? (ClassOf(size) + 1) * kGrain : size);
    }

    /// Keeps the block if it is small and its list has room, and says whether it did.
    bool Keep(void* memory, size_t size) {
        if (!Pooled(size)) return false;
        List& list = lists_[ClassOf(size)];
        if (list.count == kKept) return false;
        Block* block = new (memory) Block{nullptr};
        (list.last ? list.last->next : list.first) = block;
        list.last = block;
        ++list.count;
        return true;
    }

    void Give(void* memory, size_t size) {
        if (!Keep(memory, size)) std::free(memory);
    }

    void* Resize(void* memory, size_t oldSize, size_t newSize) {
        if (!memory) return Take(newSize);
        if (!Pooled(oldSize) && !Pooled(newSize)) return std::realloc(memory, newSize);
        // A block that shrinks within the pooled sizes stays: it is at least as large as its new size's class.
        if (Pooled(oldSize) && newSize <= oldSize) return memory;
        void* moved = Take(newSize);
        if (!moved) return nullptr;
        std::memcpy(moved, memory, std::min(oldSize, newSize));
        Give(memory, oldSize);
        return moved;
    }

private:
    static constexpr size_t kGrain = 16;
    static constexpr size_t kLargest = 128;
    static constexpr size_t kKept = size_t{1} << 16;

    struct Block {
        Block* next;
    };
    /// First in, first out.
    struct List {
        Block* first = nullptr;
        Block* last = nullptr;
        size_t count = 0;
    };

    // Under the address sanitizer every block goes back to the system, so that a use after free is still caught.
    static bool Pooled(size_t size) { return !kSanitized && size <= kLargest; }
    static size_t ClassOf(size_t size) { return (size - 1) / kGrain; }

    std::array<List, kLargest / kGrain> lists_{};
};

State::State(StateType type, size_t memoryLimit)
    : type_(type), smallBlocks_(std::make_unique<SmallBlocks>()), main_(lua_newstate(&Allocate, this)) {
    if (!main_) throw std::bad_alloc();
    tracebackRef_ = Anchor(main_, &AddTraceback);
    enterRef_ = Anchor(main_, &Enter);
    slots::Probe(main_);
    memoryLimit_ = memoryLimit;
}

State::~State() {
    ExpireHandles();  // References that die with the state's own objects must not touch it any more.
    lua_close(main_);
}

State& State::From(lua_State* L) {
    if (slots::Enabled()) return *static_cast<State*>(slots::AllocatorData(L));
    void* self = nullptr;
    lua_getallocf(L, &self);
    return *static_cast<State*>(self);
}

void* State::Allocate(void* self, void* block, size_t oldSize, size_t newSize) {
    State& state = *static_cast<State*>(self);
    // The calls that the interpreter makes most, a small block freed (every box that a sweep finds dead) and a small
    // new one, are met from the free lists here; the rest, which call the system's allocator, are out of line.
    if (newSize == 0) {
        state.memoryInUse_ -= oldSize;
        return !block || state.smallBlocks_->Keep(block, oldSize) ? nullptr : FreeBlock(block);
    }
    if (!block) {
        const size_t total = state.memoryInUse_ - oldSize + newSize;
        if (total <= state.memoryLimit_ || !state.IsRunning()) {
            if (void* kept = state.smallBlocks_->TakeKept(newSize)) {
                state.memoryInUse_ = total;
                return kept;
            }
        }
    }
    return state.AllocateElsewhere(block, oldSize, newSize);
}

void* State::FreeBlock(void* block) {
    std::free(block);
    return nullptr;
}

void* State::AllocateElsewhere(void* block, size_t oldSize, size_t newSize) {
    const size_t total = memoryInUse_ - oldSize + newSize;
    // Outside a protected call an error would end the process, and only our own bookkeeping allocates there.
    if (newSize > oldSize && total > memoryLimit_ && IsRunning()) return nullptr;
    void* resized = block ? smallBlocks_->Resize(block, oldSize, newSize) : smallBlocks_->Take(newSize);
    if (resized) memoryInUse_ = total;
    return resized;
}

void State::Protected(const std::function<void(lua_State*)>& body) {
    if (depth_ >= kMaxDepth || !lua_checkstack(main_, LUA_MINSTACK)) Fail("C stack overflow");

    const int top = lua_gettop(main_);
    lua_rawgeti(main_, LUA_REGISTRYINDEX, tracebackRef_);
    lua_rawgeti(main_, LUA_REGISTRYINDEX, enterRef_);
    lua_pushlightuserdata(main_, const_cast<std::function<void(lua_State*)>*>(&body));
    if (depth_++ == 0) outermostFrame_ = CurrentFrame();
    const int status = lua_pcall(main_, 1, 0, top + 1);
    if (--depth_ == 0) ClearInterrupt();

    std::string message;
    if (status != LUA_OK) message = lua_isstring(main_, -1) ? lua_tostring(main_, -1) : "unknown error";
    lua_settop(main_, top);
    // The interpreter has no emergency collection: without this the garbage of the failed call would block the next.
    if (status == LUA_ERRMEM) lua_gc(main_, LUA_GCCOLLECT, 0);
    if (status != LUA_OK) Fail(message);
}

void State::Run(std::string_view code, const std::string& chunkName) {
    Protected([&](lua_State* L) {
        if (luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), "t") != LUA_OK) lua_error(L);
        lua_call(L, 0, 0);
    });
}

void State::CollectGarbage() {
    Protected([](lua_State* L) { lua_gc(L, LUA_GCCOLLECT, 0); });
}

void State::Interrupt(lua_Hook hook) {
    const std::lock_guard hold(interruptLock_);
    interrupted_ = true;
    lua_sethook(main_, hook, LUA_MASKCOUNT, 1);
}

bool State::ClearInterrupt() {
    const std::lock_guard hold(interruptLock_);
    if (interrupted_) lua_sethook(main_, nullptr, 0, 0);
    return std::exchange(interrupted_, false);
}

bool State::IsNativeStackLow() const {
    return outermostFrame_ - CurrentFrame() > kNativeStackShare;
}

void State::KeepClass(int row, ClassRow where) {
    classes_.at(row) = where;
}

void State::Fail(const std::string& message) const {
    LogService::OutputLuaError(static_cast<int32_t>(type_), message);
    throw ScriptException(LogService::ForAuthor(message));
}

}  // namespace qv::lua
