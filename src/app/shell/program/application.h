#pragma once

#include <memory>
#include <vector>

#include "app/shell/program/devices.h"
#include "app/shell/program/options.h"
#include "app/shell/program/script_output.h"
#include "engine/tasks/task.h"

namespace qv {

class HostPipe;

/// One run of the program, from its first scene to its teardown. A process has one at a time.
class Application {
public:
    /// Opens the devices and asks for the first scene. Throws DecodeError for a configuration file, and
    /// render::GraphicsError.
    explicit Application(const ProgramOptions& options,
                         ScriptOutput::Writer scriptLines = ScriptOutput::ToStandardOutput);
    /// Destroys the worlds and the scenes.
    ~Application();

    /// Runs the program with that command line, and returns its exit code.
    static int Main(const std::vector<std::string>& words);

private:
    void OnMapReady();
    /// Once a stop has been asked for: leaves the game in good order and ends the frame loop.
    Task StopWhenAsked();
    void TakeScreenshot();
    /// Speaks the recording of `--voice-from` and keeps what is played for `--sound-to`.
    void ConnectSoundFiles(const ProgramOptions& options);
    void WriteSound() const;

    /// The host app of `--host-pipe`, attached for the whole run.
    std::unique_ptr<HostPipe> host_;
    Devices devices_;
    ScriptOutput scriptOutput_;
    std::vector<Subscription> subscriptions_;
    TaskScope tasks_;
    bool stopping_ = false;
    /// What the game has played, left and right in turn, for `--sound-to`.
    std::vector<float> played_;
};

}  // namespace qv
