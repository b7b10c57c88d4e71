#pragma once

#include <string>
#include <vector>

namespace qv {

/// The lines that the editor's author types into its console, which is the editor's standard input. A thread of its
/// own waits for them, so that the frame never does.
class ConsoleInput {
public:
    /// Starts reading, once per process.
    static void Start();
    /// The lines that have come since the last call, in order. Main thread.
    static std::vector<std::string> Take();
};

}  // namespace qv
