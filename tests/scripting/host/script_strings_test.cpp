/*
 * Checks the two string tables of LuaScriptManager, where an index keeps its first text until
 * Reset. The manager is one shared instance, so the test resets it at the end to leave nothing
 * behind.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/object_model/owner.h"
#include "scripting/host/scripts/script_manager.h"

namespace qv {
namespace {

TEST(ScriptStrings, EachTableKeepsTheFirstTextOfAnIndex) {
    LuaScriptManager& manager = LuaScriptManager::Instance();
    manager.AddLuaString("Door", 4, SERVER_OWNER);
    manager.AddLuaString("Lamp", 4, CLIENT_OWNER);
    EXPECT_EQ(manager.GetLuaStringByIndex(4, SERVER_OWNER), "Door");
    EXPECT_EQ(manager.GetLuaStringByIndex(4, CLIENT_OWNER), "Lamp");
    // Every number but the server's names the other table.
    EXPECT_EQ(manager.GetLuaStringByIndex(4, 0), "Lamp");
    // Index 4 is already filled in both tables, so the add meets a duplicate whichever one the
    // owner names.
    EXPECT_THROW(manager.AddLuaString("Gate", 4, 7), std::invalid_argument);
    EXPECT_THROW(manager.AddLuaString("Gate", 4, SERVER_OWNER), std::invalid_argument);
    EXPECT_EQ(manager.GetLuaStringByIndex(4, SERVER_OWNER), "Door");
    // An index without a text reads as empty and does not throw.
    EXPECT_EQ(manager.GetLuaStringByIndex(5, SERVER_OWNER), "");

    manager.Reset();
    EXPECT_EQ(manager.GetLuaStringByIndex(4, SERVER_OWNER), "");
    manager.AddLuaString("Gate", 4, SERVER_OWNER);
    EXPECT_EQ(manager.GetLuaStringByIndex(4, SERVER_OWNER), "Gate");
    manager.Reset();
}

}  // namespace
}  // namespace qv
