#pragma once

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

/// What the host itself gives a state: the value types, buffers, records, timers, the profiler, and the table
/// `__host`, which is for the framework alone.
void BindHost(lua::Binder& binder);

}  // namespace qv
