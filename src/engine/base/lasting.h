#pragma once

namespace qv {

/// Process-wide state that exists before any code runs and is never destroyed, for a static that objects may still
/// reach while the program exits. Unlike a local static made on first use, reading it asks nothing first and follows
/// no pointer, and it lies among the other statics of its file. Declare it `constinit`.
template <class T>
union Lasting {
    constexpr Lasting() : value() {}
    Lasting(const Lasting&) = delete;
    Lasting& operator=(const Lasting&) = delete;
    // Deliberately leaves `value` alone.
    ~Lasting() {}

    T value;
};

}  // namespace qv
