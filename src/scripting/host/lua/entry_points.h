#pragma once

#include <cstdint>
#include <vector>

struct lua_State;

namespace qv::lua {

struct Function;

/// The C functions through which one state's bound functions are called. Each is a function of its own that finds
/// its `Function` in a table by a number built into it, where a closure of a shared C function would read its
/// upvalue: the interpreter's way to an upvalue costs a bound call as much as the rest of its entry. The process has
/// a fixed number of them, which the states share out as they bind and give back as they close.
class EntryPoints {
public:
    using Entry = int (*)(lua_State*);

    EntryPoints() = default;
    EntryPoints(const EntryPoints&) = delete;
    EntryPoints& operator=(const EntryPoints&) = delete;
    /// Gives every entry point back, so none of them may be called any more: the state has closed.
    ~EntryPoints();

    /// A C function that calls `function`, which must live as long as these entry points, or null once the process
    /// has none left.
    Entry Take(const Function& function);

private:
    std::vector<uint32_t> slots_;
};

}  // namespace qv::lua
