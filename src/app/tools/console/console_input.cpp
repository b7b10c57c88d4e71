/*
 * Gathers the lines of standard input on a thread of its own and hands them over in batches, and
 * splits a command's arguments into words. The reading thread and Take share only the vector of
 * lines, which the mutex guards.
 */
#include "app/tools/console/console_input.h"

#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace qv {
namespace {

std::mutex lock;
std::vector<std::string> lines;

}  // namespace

void ConsoleInput::Start() {
    static std::once_flag started;
    std::call_once(started, [] {
        // It may be blocked in a read when the program ends, which takes it along.
        std::thread([] {
            // The wait for input lies outside the lock, so Take never waits for someone to type.
            // The thread ends with the input.
            for (std::string line; std::getline(std::cin, line);) {
                const std::scoped_lock guard(lock);
                lines.push_back(std::move(line));
            }
        }).detach();
    });
}

std::vector<std::string> ConsoleInput::Take() {
    const std::scoped_lock guard(lock);
    // Leaves an empty vector behind, so that each line is handed out once.
    return std::exchange(lines, {});
}

std::vector<std::string> ConsoleInput::Words(std::string_view arguments) {
    std::vector<std::string> words;
    // Absent between words; quotes may make an empty one.
    std::optional<std::string> word;
    bool quoted = false;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const char c = arguments[at];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (word) words.push_back(*std::exchange(word, std::nullopt));
            continue;
        }
        // An opening quote starts a word too: a "b c"d "" gives three words, namely a, b cd and an
        // empty one.
        if (!word) word.emplace();
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\' && at + 1 < arguments.size() &&
                   (arguments[at + 1] == '"' || arguments[at + 1] == '\\')) {
            *word += arguments[++at];
        } else {
            *word += c;
        }
    }
    if (quoted) throw std::invalid_argument("a quote is not closed");
    if (word) words.push_back(*word);
    return words;
}

}  // namespace qv
