#include "app/tools/console/console_input.h"

#include <iostream>
#include <mutex>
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
            for (std::string line; std::getline(std::cin, line);) {
                const std::scoped_lock guard(lock);
                lines.push_back(std::move(line));
            }
        }).detach();
    });
}

std::vector<std::string> ConsoleInput::Take() {
    const std::scoped_lock guard(lock);
    return std::exchange(lines, {});
}

}  // namespace qv
