#pragma once

#include <mutex>
#include <string>

#include "engine/base/console.h"

namespace qv::test {

/// Collects what is written to the console, in place of printing it, for as long as it lives.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();

    /// All lines so far, each ending in a line feed.
    std::string Text() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
    console::Sink previous_;
};

}  // namespace qv::test
