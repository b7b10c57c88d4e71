#include "core/object_model/app_shared_data.h"

#include <gmock/gmock.h>

namespace qv {
namespace {

TEST(RuntimeSceneTest, AnUnloadedRecordKeepsOnlyItsFileName) {
    RuntimeScene scene = RuntimeScene::CreateScene("Race", "maps/race", 7, 9);
    EXPECT_EQ(scene.MapFileName, "");
    scene.MapFileName = "race.zip";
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
    RuntimeScene::destroyTerrain = nullptr;
}

}  // namespace
}  // namespace qv
