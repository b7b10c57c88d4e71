#include <gtest/gtest.h>

#include "core/object_model/entity_manager.h"
#include "core/runtime/script_log.h"
#include "fixtures/world/world_test.h"

namespace qv {
namespace {

using ScriptPath = test::WorldTest;

TEST_F(ScriptPath, TheLogNamesAScriptByItsAncestorsWhileItsWorldIsCurrent) {
    Workspace().SetName("WorkSpace");
    const QVEntity& script = Spawn(Spawn(Workspace(), "House"), "Door");
    const ScriptLine line{SERVER_OWNER, "hi", script.GetGuid(), "stored.lua", 3, "now"};
    QVEntityManager::SetCurSceneType(SERVER_OWNER);
    EXPECT_EQ(LogService::CreateLuaMsg(line), "now WorkSpace.House.Door.lua:3:hi");
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    EXPECT_EQ(LogService::CreateLuaMsg(line), "now stored.lua:3:hi");
}

}  // namespace
}  // namespace qv
