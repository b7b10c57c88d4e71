#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "scripting/host/lua/entry_points.h"
#include "scripting/host/lua/function.h"

struct lua_Debug;
struct lua_State;

namespace qv::lua {

/// Which of a process's three states this is. The numbers of the map states are those of their worlds.
enum class StateType { Application = 0, Server = 1, Local = 2 };

/// A Lua error that has reached the host. It has been logged by the time it is thrown.
class ScriptException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One Lua interpreter, with the compiler off and no library opened. Main thread only.
class State : public Tracked {
public:
    static constexpr size_t kUnlimited = SIZE_MAX;

    /// An allocation that would pass `memoryLimit` bytes is a Lua error.
    explicit State(StateType type, size_t memoryLimit = kUnlimited);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    /// The state that a thread or coroutine belongs to.
    static State& From(lua_State* L);

    StateType Type() const { return type_; }
    /// The world whose entities and events this state's scripts see: the one of its type.
    int32_t World() const { return world_; }
    lua_State* MainThread() const { return main_; }
    size_t MemoryInUse() const { return memoryInUse_; }

    /// True while Lua code of this state is on the call stack; it must not be destroyed then.
    bool IsRunning() const { return depth_ > 0; }

    /// The one way from the host into Lua: runs `body` on an empty stack, and turns a Lua error into a ScriptException.
    /// Even pushing a value can fail, so nothing touches the stack outside it.
    void Protected(const std::function<void(lua_State*)>& body);

    /// Runs source text, never bytecode.
    void Run(std::string_view code, const std::string& chunkName);

    void CollectGarbage();

    /// Has `hook` run before every instruction, until ClearInterrupt or until control is back in the host.
    /// This alone may be called from another thread.
    void Interrupt(void (*hook)(lua_State*, lua_Debug*));
    /// False if there was none.
    bool ClearInterrupt();

    /// True once the running code has used its share of the native stack, which the interpreter does not watch.
    bool IsNativeStackLow() const;

    /// Logs a script error under this state's type, and throws it.
    [[noreturn]] void Fail(const std::string& message) const;

    /// Everything bound so far, in order, for the script reference. Entries keep their address.
    std::deque<Function>& Functions() { return functions_; }
    /// The entry points of this state's bound functions, which it gives back once the interpreter has closed.
    EntryPoints& Entries() { return entries_; }
    /// Keeps what bound handlers point at for as long as the state.
    void Keep(std::shared_ptr<const void> owned) { kept_.push_back(std::move(owned)); }

    /// Where a bound class's metatable lies: a registry reference for pushing it, and its address for telling the
    /// class's objects from others without reading the table. The table stays in the registry as long as the state,
    /// and the collector never moves what it keeps.
    struct ClassRow {
        int ref = 0;
        const void* metatable = nullptr;
        /// What the class's handlers were given last (ClassBinder::Handler), for objects that carry it themselves.
        const void* context = nullptr;
    };
    /// Null while this state has not bound the class of that row.
    const ClassRow* FindClass(int row) const {
        return static_cast<size_t>(row) < kMaxClassRows && classes_[row].metatable ? &classes_[row] : nullptr;
    }
    /// Whether `table` is this state's metatable of the class of that row; never for a class that it has not bound.
    bool IsClassTable(int row, const void* table) const {
        return table && static_cast<size_t>(row) < kMaxClassRows && classes_[row].metatable == table;
    }
    /// How many classes the process can bind, in all its states. The rows are a fixed table, as every check of an
    /// object's class reads one, which then needs no look at a table's size.
    static constexpr size_t kMaxClassRows = 512;
    void KeepClass(int row, ClassRow where);
    /// Gives the bound class of that row its handlers' context.
    void KeepClassContext(int row, const void* context) { classes_.at(row).context = context; }

private:
    class SmallBlocks;

    static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize);
    /// What Allocate does past the free lists: the system's allocator, resizes and the limit's refusal.
    [[gnu::noinline]] void* AllocateElsewhere(void* block, size_t oldSize, size_t newSize);
    [[gnu::noinline]] static void* FreeBlock(void* block);

    StateType type_;
    const int32_t world_ = static_cast<int32_t>(type_);
    size_t memoryLimit_ = kUnlimited;
    size_t memoryInUse_ = 0;
    int depth_ = 0;
    uintptr_t outermostFrame_ = 0;
    std::mutex interruptLock_;
    bool interrupted_ = false;
    int tracebackRef_ = 0;
    int enterRef_ = 0;
    /// Before the interpreter, which gives its blocks back here as it closes.
    std::unique_ptr<SmallBlocks> smallBlocks_;
    lua_State* main_ = nullptr;
    std::deque<Function> functions_;
    EntryPoints entries_;
    std::vector<std::shared_ptr<const void>> kept_;
    std::array<ClassRow, kMaxClassRows> classes_{};
};

}  // namespace qv::lua
