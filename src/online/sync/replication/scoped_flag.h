#pragma once

namespace qv {

/// Gives a flag a value for the length of a scope, however that ends, and then clears it.
class ScopedFlag {
public:
    ScopedFlag(bool& flag, bool value) : flag_(flag) { flag_ = value; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;
    ~ScopedFlag() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace qv
