#pragma once

#include <string>
#include <string_view>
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

    /// The words of a command's arguments, split at blanks. Text in double quotes belongs to its word, blanks included,
    /// so that a file name may hold them; inside them \" and \\ stand for a quote and a backslash. Throws
    /// std::invalid_argument for a quote that is not closed.
    static std::vector<std::string> Words(std::string_view arguments);
};

}  // namespace qv
