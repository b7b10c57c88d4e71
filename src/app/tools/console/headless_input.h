#pragma once

#include <string>

namespace qv {

/// The keyboard and mouse of a client without a window: the lines of its standard input, one action each, taken a
/// frame at a time through the same injection as a window's events.
///
/// - ":click PATH" clicks the middle of the interface node at that path of names below the screen interface's root,
///   as a mouse would: move, press, release. A path that leads to nothing is logged and clicks nowhere.
/// - ":read PATH" writes to the log "[Screen] PATH: " and the texts of the active texts below that node, joined by
///   " | ", in the order they are drawn.
/// - Any other line is typed, followed by Return.
class HeadlessInput {
public:
    /// Starts reading standard input and acting on it, once per process.
    static void Start();
    /// Acts on one line as if it had been read, after the lines before it.
    static void Take(const std::string& line);
};

}  // namespace qv
