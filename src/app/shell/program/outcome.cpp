/*
 * Holds the end of the run as one failure and one stop flag. A noted failure is kept only if none
 * came before it, an abort replaces it unless a stop was already asked for, and Code and Reason
 * read what remains.
 */
#include "app/shell/program/outcome.h"

#include <atomic>

#include "engine/base/console.h"
#include "engine/scene/frame_loop.h"

namespace qv::Outcome {
namespace {

struct Failure {
    ExitCode code = ExitCode::Success;
    std::string reason;
};

// A local static is built at the first call, so it is ready for whichever caller comes first.
Failure& First() {
    static Failure failure;
    return failure;
}

std::atomic<bool> stopRequested = false;

}  // namespace

void Announce(std::string_view text) {
    console::Warning("quovale: {}", text);
}

void RequestStop() {
    stopRequested = true;
    FrameLoop::Interrupt();
}

bool IsStopRequested() {
    return stopRequested;
}

void NoteFailure(ExitCode code, std::string reason) {
    if (First().code == ExitCode::Success) First() = {code, std::move(reason)};
}

// After RequestStop or an earlier Abort the exchange yields true and the recorded failure stays;
// the loop is interrupted either way.
void Abort(ExitCode code, std::string reason) {
    // What ends the run says more than what it has survived.
    if (!stopRequested.exchange(true)) First() = {code, std::move(reason)};
    FrameLoop::Interrupt();
}

ExitCode Code() {
    return First().code;
}

const std::string& Reason() {
    return First().reason;
}

void Reset() {
    First() = {};
    stopRequested = false;
}

}  // namespace qv::Outcome
