#include <gtest/gtest.h>

#include "core/object_model/entity_manager.h"
#include "core/runtime/script_log.h"
#include "fixtures/world/world_test.h"

namespace qv {
namespace {

using ScriptPath = test::WorldTest;

TEST_F(ScriptPath, TheLogNamesAScriptByItsAncestorsInTheWorldThatRanIt) {
    Workspace().SetName("WorkSpace");
    const QVEntity& script = Spawn(Spawn(Workspace(), "House"), "Door");
    ScriptLine line{SERVER_OWNER, "hi", script.GetGuid(), "stored.lua", 3, "now"};
    // Whichever world is shown, as where both run in one process.
    for (const int32_t shown : {SERVER_OWNER, CLIENT_OWNER}) {
        QVEntityManager::SetCurSceneType(shown);
        EXPECT_EQ(LogService::CreateLuaMsg(line), "now WorkSpace.House.Door.lua:3:hi") << shown;
    }
    // The other world has no such script.
    line.owner = CLIENT_OWNER;
    EXPECT_EQ(LogService::CreateLuaMsg(line), "now stored.lua:3:hi");
}

}  // namespace
}  // namespace qv
