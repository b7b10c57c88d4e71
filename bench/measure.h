#pragma once

#include <fmt/core.h>
#include <malloc.h>

#include <ctime>
#include <string_view>

namespace qv::bench {

inline void PrintFigure(std::string_view name, double value) {
    fmt::print("{} {:.4g}\n", name, value);
}

/// The processor time that a call takes on this thread, which other work on the machine disturbs least.
template <class Call>
double SecondsOf(Call&& call) {
    const auto now = [] {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    };
    const double start = now();
    call();
    return now() - start;
}

/// The heap's bytes in use.
inline double HeapKibInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / 1024;
}

}  // namespace qv::bench
