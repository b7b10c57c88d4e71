/*
 * Starts and stops screen recordings through one replaceable `ScreenRecorderActivity`.
 * `StartRecord` asks the activity whether it can record and whether there is room before it
 * starts; the other calls pass straight through. The built-in activity writes an MP4 file from the
 * current renderer, and its `recorder_` pointer is the whole recording state: set while a
 * recording runs, null otherwise.
 */
#include "app/shell/device/app_record.h"

#include <chrono>
#include <optional>
#include <stdexcept>

#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/io/folders.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_recorder.h"

namespace qv {
namespace {

// Index of the element of `getSdSpace` that holds the verdict "true" or "false".
constexpr size_t kSpaceAnswer = 2;

/// Records the window into "ScreenRecord" in the data folder.
class DesktopRecorder final : public ScreenRecorderActivity {
public:
    bool IsSupportScreenRecorder() override { return render::Renderer::Current() && !CoreFunction::IsServerAppType(); }

    std::vector<std::string> getSdSpace(int64_t bytes) override {
        std::error_code error;
        // The folder must exist before its free space can be asked. Both calls report through
        // `error` instead of throwing, and the second overwrites it, so a folder that could not be
        // made shows up as a failed space query.
        std::filesystem::create_directories(Folder(), error);
        const std::filesystem::space_info space = std::filesystem::space(Folder(), error);
        const bool enough = !error && space.available >= static_cast<uintmax_t>(bytes);
        // With 300000000 bytes free and 209715200 needed: "300000000", "209715200", "true". After
        // an error the first element is "0" and the verdict "false".
        return {std::to_string(error ? 0 : space.available), std::to_string(bytes), enough ? "true" : "false"};
    }

    void startRecorderAndCheckPermissions() override {
        render::Renderer* renderer = render::Renderer::Current();
        // A start during a running recording is ignored, so the current file goes on.
        if (recorder_ || !renderer) return;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The time in milliseconds keeps the names of successive recordings apart.
        const std::filesystem::path file =
            Folder() / fmt::format("record_{}.mp4", std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        try {
            // When the constructor throws, `recorder_` stays null: the failure goes to the log and
            // the state remains 0.
            recorder_ = std::make_unique<render::ScreenRecorder>(*renderer, file);
            LogService::Log("recording the screen into {0}", file.string());
        } catch (const std::exception& failure) {
            LogService::LogError("cannot record the screen: {0}", failure.what());
        }
    }

    void stopRecorderAction() override {
        if (!recorder_) return;
        if (const std::optional<std::string> error = recorder_->Stop()) {
            LogService::LogError("the screen recording {0} failed: {1}", recorder_->File().string(), *error);
        } else {
            LogService::Log("the screen recording is in {0}, {1} frames", recorder_->File().string(),
                            recorder_->FrameCount());
        }
        // Dropped after a failed stop as well, otherwise no new recording could start. The log
        // lines above still need its file name.
        recorder_.reset();
    }

    int32_t getRecorderState() override { return recorder_ ? 1 : 0; }

private:
    static std::filesystem::path Folder() { return DataFolder() / "ScreenRecord"; }

    std::unique_ptr<render::ScreenRecorder> recorder_;
};

// Creates the built-in recorder on first use, and again at the next call after the pointer has
// been set to null.
std::unique_ptr<ScreenRecorderActivity>& Current() {
    static std::unique_ptr<ScreenRecorderActivity> activity;
    if (!activity) activity = std::make_unique<DesktopRecorder>();
    return activity;
}

}  // namespace

namespace AppRecord {

void StartRecord() {
    ScreenRecorderActivity& activity = Activity();
    const bool supported = activity.IsSupportScreenRecorder();
    const std::vector<std::string> space = activity.getSdSpace(kNeededSpace);
    // An activity supplied from outside may answer too briefly; this guards the index below. Lack
    // of support or room, in contrast, ends the call without an error.
    if (space.size() <= kSpaceAnswer) throw std::runtime_error("getSdSpace answered fewer than three elements");
    if (supported && space[kSpaceAnswer] == "true") activity.startRecorderAndCheckPermissions();
}

void StopRecord() {
    Activity().stopRecorderAction();
}

int32_t CheckRecordStateAndroid() {
    return Activity().getRecorderState();
}

int32_t CheckPlatform() {
    return kLinuxPlatform;
}

ScreenRecorderActivity& Activity() {
    return *Current();
}

// Destroys the activity in use, so a reference obtained earlier from `Activity` must not be used
// afterwards.
void SetActivity(std::unique_ptr<ScreenRecorderActivity> activity) {
    Current() = std::move(activity);
}

}  // namespace AppRecord
}  // namespace qv
