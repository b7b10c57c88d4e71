/*
 * Checks the record of a loaded scene and the shared statics that name the active camera and the
 * behaviour that does the work. Those statics outlast a test, so the fixture's destructor puts
 * them back. The cameras and behaviours belong to their nodes, and the statics must answer
 * sensibly after a node is gone.
 */
#include "core/object_model/app_shared_data.h"

#include <gmock/gmock.h>

#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"
#include "support/engine_test.h"

namespace qv {
namespace {

TEST(RuntimeSceneTest, AnUnloadedRecordKeepsOnlyItsFileName) {
    RuntimeScene scene = RuntimeScene::CreateScene("Race", "maps/race", 7, 9);
    EXPECT_EQ(scene.MapFileName, "");
    scene.MapFileName = "race.zip";
    // Unloading empties the name and path and sets both ids to -1. A null record, as at the end,
    // is accepted.
    RuntimeScene::UnloadScene(&scene);
    EXPECT_EQ(scene.MapName, "");
    EXPECT_EQ(scene.MapPath, "");
    EXPECT_EQ(scene.MapGuid, -1);
    EXPECT_EQ(scene.MapRecid, -1);
    EXPECT_EQ(scene.MapFileName, "race.zip");
    RuntimeScene::UnloadScene(nullptr);
}

TEST(RuntimeSceneTest, UnloadingRemovesTheTerrainThroughItsHook) {
    int removed = 0;
    RuntimeScene::destroyTerrain = [&] { ++removed; };
    RuntimeScene scene = RuntimeScene::CreateScene("Race", "maps/race", 7, 9);
    RuntimeScene::UnloadScene(&scene);
    EXPECT_EQ(removed, 1);
    // The hook is static and captures a local by reference, so it must be cleared before that
    // local ends.
    RuntimeScene::destroyTerrain = nullptr;
}

class SharedDataTest : public test::EngineTest {
protected:
    ~SharedDataTest() override {
        AppSharedData::SceneCameras.clear();
        AppSharedData::ActiveSceneCameraIndex = 0;
        AppSharedData::RuntimeControllerBehaviour = nullptr;
        AppSharedData::RuntimeEditorBehaviour = nullptr;
    }
};

TEST_F(SharedDataTest, TheActiveCameraIsTheOneTheIndexNamesWhileItIsThere) {
    using AppSharedData::ActiveSceneCamera;
    EXPECT_EQ(AppSharedData::RuntimeGameId, -1);
    EXPECT_EQ(ActiveSceneCamera(), nullptr) << "no cameras";

    auto& front = Node::Create("Front").AddComponent<render::Camera>();
    auto& top = Node::Create("Top").AddComponent<render::Camera>();
    AppSharedData::SceneCameras = {&front, &top};
    EXPECT_EQ(ActiveSceneCamera(), &front);
    AppSharedData::ActiveSceneCameraIndex = 1;
    EXPECT_EQ(ActiveSceneCamera(), &top);
    // 2 is one past the last camera; both values give null instead of reaching outside the list.
    for (const int32_t outside : {2, -1}) {
        AppSharedData::ActiveSceneCameraIndex = outside;
        EXPECT_EQ(ActiveSceneCamera(), nullptr) << outside;
    }
    AppSharedData::ActiveSceneCameraIndex = 1;
    top.GetNode().Destroy();
    // Destruction is complete only after the frame has stepped. The index still names the dead
    // camera's entry, which must then read as null.
    test::StepFrames(1);
    EXPECT_EQ(ActiveSceneCamera(), nullptr) << "a camera that is gone";
}

TEST_F(SharedDataTest, WorkGoesToTheControllersBehaviourWhileItLivesAndThenToTheEditors) {
    EXPECT_EQ(AppSharedData::GetBehaviour(), nullptr);
    auto& editor = Node::Create("Editor").AddComponent<Behaviour>();
    AppSharedData::RuntimeEditorBehaviour = &editor;
    EXPECT_EQ(AppSharedData::GetBehaviour(), &editor);
    auto& controller = Node::Create("Controller").AddComponent<Behaviour>();
    AppSharedData::RuntimeControllerBehaviour = &controller;
    EXPECT_EQ(AppSharedData::GetBehaviour(), &controller);
    // Nobody clears the controller's field here; its death alone hands the work back to the
    // editor's behaviour.
    controller.GetNode().Destroy();
    test::StepFrames(1);
    EXPECT_EQ(AppSharedData::GetBehaviour(), &editor);
}

}  // namespace
}  // namespace qv
