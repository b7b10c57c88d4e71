#pragma once

#include <chrono>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "scenarios/process.h"

namespace qv::test {

/// How often the process has logged `text` so far.
inline size_t TimesLogged(const Process& process, std::string_view text) {
    const std::string log = process.Errors();
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

/// What that part of a headless client's screen shows now, asked with its console's `:read`: its texts joined by
/// " | "; empty while there is no such part, and "(no answer)" when the client says nothing of it within `patience`.
inline std::string ReadScreen(Process& client, const std::string& path, std::chrono::milliseconds patience) {
    const std::string heading = "[Screen] " + path + ": ";
    const std::string missing = "[Screen] nothing at " + path;
    const auto answers = [&] {
        std::vector<std::string> found;
        std::istringstream log(client.Errors());
        for (std::string line; std::getline(log, line);) {
            if (const size_t at = line.find(heading); at != std::string::npos) {
                found.push_back(line.substr(at + heading.size()));
            } else if (line.find(missing) != std::string::npos) {
                found.emplace_back();
            }
        }
        return found;
    };
    const size_t before = answers().size();
    client.Type(":read " + path);
    for (const auto until = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < until;) {
        if (const auto now = answers(); now.size() > before) return now.back();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "(no answer)";
}

}  // namespace qv::test
