#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/program/outcome.h"
#include "app/shell/shell_test.h"
#include "characters/avatar/avatar.h"
#include "characters/players/player.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "engine/input/inject.h"
#include "engine/render/renderer.h"
#include "engine/tasks/clock.h"
#include "fixtures/render/screen_picture.h"
#include "scenarios/process.h"
#include "world/parts/containers/workspace.h"
#include "world/rendering/camera/camera.h"

namespace qv::test {

/// The sample map as it ships, played through the whole program, alone or in the room of a room server that runs as its
/// own program. With QUOVALE_TEST_PICTURES naming a folder, each test leaves its last frame there.
class SampleMapGame : public ShellTest {
protected:
    void SetUp() override {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        options.screenshot = PictureFile(name + ".png").value_or(std::filesystem::path());
        std::filesystem::copy(QV_SAMPLE_MAP, dataFolder / "map", std::filesystem::copy_options::recursive);
    }

    /// Draws the game offscreen, as a window would, so that what exists only where something is drawn is made: call it
    /// before the program starts.
    void Draw() { drawing.emplace(render::OpenOffscreen({320, 240})); }

    /// Publishes the map and starts the room server, which the program then enters.
    void OpenRoom() {
        Write("config/server_cfg.json", backend.RoomServerConfig());
        backend.rooms.Open(backend.Publish({.mapId = 1, .name = "sample"}, packer::PackMap(dataFolder / "map")));
        server.emplace(std::vector<std::string>{"--type", "server", "--config", (dataFolder / "config").string(), "0"});
    }

    /// Starts the program, alone or in the room that OpenRoom opened, and waits until the character is there and
    /// `ready` holds.
    void EnterWhen(const std::function<bool()>& ready) {
        if (!server) ChooseLocalMap();
        Start();
        // Drawn in software on a busy machine, the way into a room can take well over a minute; the bound is only
        // there for a game that never starts.
        ASSERT_TRUE(test::StepUntil(
            [&] { return (QVPlayer::Local() && Character() && ready()) || Outcome::IsStopRequested(); }, 150))
            << log.Text() << (server ? server->Errors() : "");
        ASSERT_FALSE(Outcome::IsStopRequested()) << Outcome::Reason() << log.Text();
    }

    void TearDown() override {
        input::inject::ReleaseAll();
        // Leaving writes the last frame, when a picture is asked for.
        if (application) {
            Outcome::RequestStop();
            EXPECT_TRUE(test::StepUntil(FrameLoop::IsQuitting));
        }
        if (server) EXPECT_EQ(server->Stop(), 0) << server->Errors();
        ShellTest::TearDown();
        drawing.reset();
    }

    static QVAvatar* Character() { return QVPlayer::Local()->GetCharacter(); }
    /// Puts the character there, in the server world too where it runs in this process, so that the server's does
    /// not cross the map to follow.
    static void PlaceCharacter(Vector3 at) {
        Character()->Transform.SetPosition(at);
        auto* twin = QVEntityManager::GetQVEntityByGuid<QVAvatar>(Character()->GetGuid(), SERVER_OWNER);
        if (twin) twin->Transform.SetPosition(at);
    }
    static Vector3 Where() { return Character()->GetGameObject()->Position(); }
    static QVCamera& Camera() {
        const auto* workspace =
            RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, CLIENT_OWNER)->As<QVWorkSpace>();
        return *CoreFunction::GetQVEntityByGuid<QVCamera>(workspace->MapCamera.CurCamera(), CLIENT_OWNER);
    }

    /// Frames of one fixed step each; in a room as long apart as that, for the room server runs in real time.
    void Frames(int count = 1) {
        for (int frame = 0; frame < count; ++frame) {
            if (server) std::this_thread::sleep_for(std::chrono::duration<double>(Clock::kDefaultFixedStep));
            test::StepFrames(1);
        }
    }

    std::optional<Process> server;
    std::optional<render::Renderer> drawing;
};

}  // namespace qv::test
