#pragma once

#include <exception>

namespace qv {

/// Writes "Uncaught exception in <where>: <message>" to the console.
void ReportException(const char* where, const std::exception_ptr& exception);

/// Calls `call` and logs whatever it throws, so that one failing callback does not take the frame with it.
template <class Call>
void GuardedCall(const char* where, Call&& call) {
    try {
        call();
    } catch (...) {
        ReportException(where, std::current_exception());
    }
}

}  // namespace qv
