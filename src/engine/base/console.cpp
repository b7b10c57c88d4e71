#include "engine/base/console.h"

#include <cstdio>
#include <mutex>

namespace qv::console {
namespace {

struct State {
    std::recursive_mutex mutex;  // A sink may itself write.
    Sink sink;
};

State& TheState() {
    static auto* state = new State;  // Never freed: destructors of other statics may still write.
    return *state;
}

void WriteToTerminal(Severity severity, std::string_view line) {
    std::FILE* stream = severity == Severity::Info ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);  // The launcher reads us through a pipe, line by line.
}

}  // namespace

void Write(Severity severity, std::string_view line) {
    State& state = TheState();
    const std::lock_guard lock(state.mutex);
    if (state.sink) {
        state.sink(severity, line);
    } else {
        WriteToTerminal(severity, line);
    }
}

Sink SetSink(Sink sink) {
    State& state = TheState();
    const std::lock_guard lock(state.mutex);
    return std::exchange(state.sink, std::move(sink));
}

}  // namespace qv::console
