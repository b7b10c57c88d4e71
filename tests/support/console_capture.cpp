/*
 * Swaps in a console sink that appends each line to a buffer under a mutex, and puts the previous
 * sink back on destruction.
 */
#include "support/console_capture.h"

namespace qv::test {

ConsoleCapture::ConsoleCapture() {
    previous_ = console::SetSink([this](console::Severity, std::string_view line) {
        const std::lock_guard lock(mutex_);
        text_.append(line).push_back('\n');
    });
}

ConsoleCapture::~ConsoleCapture() {
    console::SetSink(std::move(previous_));
}

std::string ConsoleCapture::Text() const {
    const std::lock_guard lock(mutex_);
    return text_;
}

}  // namespace qv::test
