#pragma once

/// The frame loop's side of the waits: each function resumes the tasks that are due, in the order in which they began
/// to wait.
namespace qv::scheduler {

/// Those that wait for the next frame, then those whose seconds have passed, earliest first.
void ResumeFrameWaits();
void ResumeFixedStepWaits();
void ResumeEndOfFrameWaits();

/// Stops every task that waits for the frame loop.
void StopWaitingTasks();

}  // namespace qv::scheduler
