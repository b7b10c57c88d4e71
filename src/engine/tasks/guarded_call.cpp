/*
 * Logs an exception by rethrowing it, which is how its type and message become readable; the
 * pointer must not be null.
 */
#include "engine/tasks/guarded_call.h"

#include "engine/base/console.h"

namespace qv {

void ReportException(const char* where, const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        console::Error("Uncaught exception in {}: {}", where, error.what());
    } catch (...) {
        console::Error("Uncaught exception in {}", where);
    }
}

}  // namespace qv
