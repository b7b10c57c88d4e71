/*
 * Calls the photo and share functions from Lua and steps frames by hand until their results
 * appear. A fixed picture takes the place of the screen.
 */
#include <gmock/gmock.h>

#include "app/import/resource_startup.h"
#include "core/helpers/files/path_utils.h"
#include "core/object_model/entity_manager.h"
#include "fixtures/scripting/script_test.h"
#include "scripting/host/timers/frame_timer_heap.h"
#include "support/frames.h"

namespace qv {
namespace {

/// The photo and share functions as a map's client script reaches them.
class PhotoScripts : public test::ScriptTest {
protected:
    PhotoScripts() {
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        ImportHooks::Get().captureScreen = [] { return render::Image(320, 240, {30, 120, 200, 255}); };
    }
    ~PhotoScripts() override { ImportHooks::Get() = {}; }

    // Moves both the engine's frames and the frame timers, which the fixture ticks itself.
    static void Frame() {
        test::StepFrames(1, 0.05);
        FrameTimerHeap::Tick();
    }

    static bool Shared() {
        // A default-made iterator marks the end, so inequality means that the folder holds
        // something. The folder must exist, or the iterator throws.
        return std::filesystem::directory_iterator(PathUtils::ScreenShotCachePath()) !=
               std::filesystem::directory_iterator();
    }
};

TEST_F(PhotoScripts, APhotoOfNothingIsAnsweredWithNilAFrameLater) {
    EXPECT_EQ(RunOnClient(R"(
        ScriptApiHelper.QuickTakePhoto(424242, Vector3(30, 45, 5), false, Vector3(0, 0, 255), function(id)
            print("photo", id)
        end)
        print("asked")
    )"),
              "asked");
    // The run gave back only "asked", so the callback had not been called when the script
    // returned.
    for (int frame = 0; frame < 4; ++frame) Frame();
    EXPECT_EQ(Output(), "photo\tnil");
}

TEST_F(PhotoScripts, AShareTakesAScreenshotOnceTheScriptHasReturnedButNotInTheEditor) {
    // The editor goes first because a screenshot stays in the folder and would spoil the check
    // that none was taken.
    RunAs(ApplicationType::Studio);
    RunOnClient("ScriptApiHelper.Share()");
    Frame();
    EXPECT_FALSE(Shared());

    RunAs(ApplicationType::Client);
    RunOnClient("ScriptApiHelper.Share()");
    EXPECT_FALSE(Shared());
    Frame();
    EXPECT_TRUE(Shared());
}

}  // namespace
}  // namespace qv
