/*
 * Runs short Lua scripts against the object API and compares what they print, or the error they
 * end in, with the expected text. Most tests go through RunOnServer, whose result joins separate
 * prints with "|" and the values of one print with tabs, and shows an uncaught error as "error",
 * its line and the message. Two tests drive the C++ binding and the Lua stack directly, to check
 * how names and userdata are recognised. Others cover the flat GUID functions, script variables
 * and change signals, the guide's examples, and the separate application state with its record
 * encoder.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/modules/modules.h"
#include "characters/players/players_module.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/scripting/script_test.h"
#include "fixtures/world/world_test.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/api/script_api.h"
#include "scripting/host/lua/stack_slots.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/lua/value_types.h"
#include "scripting/host/states/lua_manager.h"
#include "scripting/host/states/lua_service.h"
#include "support/frames.h"
#include "world/joints/joints_module.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv {
namespace {

using testing::HasSubstr;
using Objects = test::ScriptTest;

TEST_F(Objects, MistakesNameTheClassThePropertyAndTheLine) {
    const std::pair<const char*, const char*> mistakes[] = {
        {"v.Valeu = 1", "error 2: IntValue.Valeu does not exist"},
        {"print(v.Valeu)", "error 2: IntValue.Valeu does not exist"},
        {"v.Value = {}", "error 2: IntValue.Value takes a whole number"},
        {"v.ClassName = 'x'", "error 2: IntValue.ClassName is read-only"},
        {"v.Parent = nil", "error 2: IntValue.Parent cannot be nil: an object stays in the tree"},
        {"v:GetPropertyChangedSignal('Colour')",
         "error 2: IntValue has no property named \"Colour\" whose changes it reports; the properties are Guid, "},
        {"v:Destroy() print(v.Exists) print(v.Value)", "false|error 2: cannot reach Value of an object that has"},
        {"World.Create('Nothing')", "error 2: no object of class \"Nothing\""},
        {"v.Destroy()",
         "error 2: no overload for method takes '0' arguments: Object.Destroy (Object.Destroy is a method: call it "
         "with "
         "a colon, as object:Destroy())"},
        {"print(pcall(function() v.Value = {} end))", "false\tWorkSpace.Test.lua:2: IntValue.Value takes a whole"},
        {"print(xpcall(function() error('x') end, function(e) return e .. '!' end))",
         "false\tWorkSpace.Test.lua:2: x!"},
    };
    for (const auto& [code, error] : mistakes) {
        // The expected texts are looked for inside the output, so a long message, such as the one
        // that goes on to list the properties, can be given by its beginning.
        EXPECT_THAT(RunOnServer(std::string("local v = World.Create('IntValue')\n") + code), HasSubstr(error));
    }
}

// Guards the lookup that recognises a member name by the address of its Lua string. That works
// only while the string is kept alive: once it is collected, a different name can be allocated at
// the same address and would be answered with the wrong member.
TEST_F(Objects, ANameFoundByItsAddressIsNeverTakenForAnotherThatComesToLieThere) {
    const QVEntity& entity = Workspace();
    auto check = [&](int otherNames) {
        ObjectMembers members;
        members.Declare(QVObjectIndex, "Sing", ObjectMember::Kind::LuaMethod);
        lua::State state(lua::StateType::Local);
        state.Protected([&](lua_State* L) {
            // Looks a name up as an access from a script would, from a string on the stack. The
            // string is popped again at once, so after the call nothing but the member table can
            // keep it from being collected.
            auto resolve = [&](const char* text) {
                lua_pushstring(L, text);
                const ObjectMembers::Found found = members.Resolve(L, lua_gettop(L), entity, lua_tostring(L, -1));
                lua_pop(L, 1);
                return found.member;
            };
            // Fills the table of kept names before "Sing" is first seen. With 0 it still finds
            // room; with 2000 it does not, and both ways of finding it are tested.
            for (int name = 0; name < otherNames; ++name) resolve(fmt::format("N{:03}", name).c_str());
            lua_gc(L, LUA_GCCOLLECT, 0);
            ASSERT_NE(resolve("Sing"), nullptr);
            // Unkept, the name's block would be the first that the next string of its size takes.
            for (int round = 0; round < 32; ++round) {
                // Frees the previous round's string, so that each new one may land in a freed
                // block. "X000" to "X031" have four letters like "Sing" and so ask for blocks of
                // the same size.
                lua_gc(L, LUA_GCCOLLECT, 0);
                EXPECT_EQ(resolve(fmt::format("X{:03}", round).c_str()), nullptr) << otherNames << " " << round;
            }
            // The misses in between must not have displaced the right answer.
            EXPECT_NE(resolve("Sing"), nullptr);
        });
    };
    check(0);
    check(2000);  // Past the names that are kept, "Sing" is found by its text alone.
}

// A light userdata is a bare pointer with no type of its own for a check to read. If a check
// compared only addresses with those it had lately accepted, such a pointer to an object's or a
// vector's memory would pass for the real thing. The test first makes a proper write and then
// repeats it with one side replaced.
TEST_F(Objects, AMemberIsWrittenOnlyOnAnObjectAndWithAVectorNeverOnALightUserdataThatCarriesTheirMemory) {
    QVPart& part = MakeEntity<QVPart>(SERVER_OWNER);
    part.EnterWorld();
    part.SetParent(&Workspace());
    lua::State state(lua::StateType::Server);
    lua::Binder binder(state);
    lua::BindValueTypes(binder);
    ScriptApi api(binder);
    BindAllScripts(api);
    state.Protected([&](lua_State* L) {
        PushObject(L, part);
        const int object = lua_gettop(L);
        lua::Push(L, Vector3(1, 2, 3));
        const int vector = lua_gettop(L);
        ASSERT_TRUE(lua_getmetatable(L, object));
        lua_getfield(L, -1, "__newindex");
        // From here the stack holds the object, the vector, the metatable and the operator, and
        // each write must leave it so, because the lambda refers to those slots by index.
        const int assign = lua_gettop(L);
        // Writes part.WorldPosition through the operator, as the interpreter calls it, and returns the error if any.
        const auto write = [&](void* target, void* value) {
            // The operator goes first and then its three arguments: object, name and value. A null
            // pointer stands for the real object or vector; any other is pushed as light userdata.
            lua_pushvalue(L, assign);
            target ? lua_pushlightuserdata(L, target) : lua_pushvalue(L, object);
            lua_pushstring(L, "WorldPosition");
            value ? lua_pushlightuserdata(L, value) : lua_pushvalue(L, vector);
            // On failure lua_pcall leaves the message on the stack. It is copied into a
            // std::string before lua_settop drops it, since Lua may free the text after that.
            std::string error = lua_pcall(L, 3, 0, 0) ? lua_tostring(L, -1) : "";
            lua_settop(L, assign);
            return error;
        };
        // Once written, both are among the userdata that checks have just found.
        ASSERT_EQ(write(nullptr, nullptr), "");
        EXPECT_EQ(part.Transform.WorldPosition(), Vector3(1, 2, 3));
        // The object is genuine and the value a bare pointer to the vector accepted just before,
        // so the refusal has to come from the check of the value.
        EXPECT_THAT(write(nullptr, lua_touserdata(L, vector)), HasSubstr("WorldPosition takes a Vector3"));
        // Now the value is genuine and the target is the bare pointer, so the refusal names the
        // object instead.
        EXPECT_THAT(write(lua_touserdata(L, object), nullptr), HasSubstr("Object expected, got userdata"));
    });
}

TEST_F(Objects, AMemberAccessGivesTheSameWhetherTheStackIsReadStraightOrThroughTheInterface) {
    // If the direct reading of the stack were off to begin with, both runs below would take the
    // same path and the comparison would prove nothing.
    ASSERT_TRUE(lua::slots::Enabled());
    RegisterPartClasses();
    const char* scripts[] = {
        "local p = World.Create('Part') p.WorldPosition = Vector3(1, 2.5, -3) "
        "local v = p.WorldPosition print(v, v == p.WorldPosition, rawequal(v, p.WorldPosition), p.Exists) "
        "p.Size = Vector3(0, -1, 1e9) print(p.Size) p.Name = 'a' print(p.Name, type(p.QV___Guid))",
        "local p = World.Create('Part') p.WorldPosition = 'up'",
        "local p = World.Create('Part') p.WorldPosition = Vector2(1, 2)",
        "local p = World.Create('Part') p.Size = nil",
        "local p = World.Create('Part') p.ClassName = 'x'",
        "local p = World.Create('Part') print(p.Nothing)",
        "local p = World.Create('Part') p:Destroy() print(p.Exists) p.WorldPosition = Vector3.one",
        "local p = World.Create('Part') p:Destroy() print(p.WorldPosition)",
    };
    // No results are spelled out; the two ways are held against each other, error texts included.
    // The scripts cover reads and writes that succeed, values of the wrong type, a read-only and a
    // missing member, and access after Destroy.
    for (const char* script : scripts) {
        const std::string straight = RunOnServer(script);
        lua::slots::detail::enabled = false;
        const std::string throughTheInterface = RunOnServer(script);
        // The flag is shared by the whole process, so it is put back before the checks; left off,
        // it would send the next script's first run, and later tests, through the interface as
        // well.
        lua::slots::detail::enabled = true;
        EXPECT_EQ(straight, throughTheInterface) << script;
        // Two runs that stopped at the same early error would also be equal, so the output is
        // searched for that message too.
        EXPECT_THAT(straight, testing::Not(HasSubstr("can be made"))) << script;
    }
}

// Anchored and WorldPosition are first used after 1100 other names have been tried, so they are
// looked up when the room is gone. After Destroy even Missing1100, already known to be absent,
// must report the destroyed object and not a missing member.
TEST_F(Objects, AMemberFirstReachedOnceTheKeptNamesAreSpentIsStillTheOneOfItsName) {
    RegisterPartClasses();
    // Each missing member's name is kept until there is no more room; the names after that are found by their text.
    EXPECT_EQ(RunOnServer("local p = World.Create('Part') "
                          "for i = 1, 1100 do assert(not pcall(function() return p['Missing' .. i] end)) end "
                          "p.Anchored = true p.WorldPosition = Vector3(1, 2, 3) print(p.Anchored, p.WorldPosition) "
                          "p:Destroy() print(p.Exists, pcall(function() return p.Missing1100 end))"),
              "true\t(1, 2, 3)|false\tfalse\tWorkSpace.Test.lua:1: cannot reach Missing1100 of an object that has been "
              "destroyed");
}

// These functions take GUIDs and a number for the world instead of objects. Many answer -1, nil or
// false where the object API would raise an error, and scripts rely on just which of them comes
// back.
TEST_F(Objects, TheFlatFunctionsKeepTheirConventions) {
    // Builds Top with two children: A, which holds a deeper object named B, and another B directly
    // under Top. The shared name tells a search of the whole tree from one of the direct children,
    // and the different class number of the deeper B tells them apart by class.
    const std::string setUp = R"(
        local H, w = ScriptApiHelper, ScriptApiHelper.GetRootEntityForLua(0, 1)
        local function make(class, name, parent)
            local guid = H.CreateQVEntityFromLua(1, class, parent)
            H.SetEntityNameForLua(guid, name, 1)
            return guid
        end
        local top = make(37, 'Top', w)
        local a = make(37, 'A', top)
        local deep, b = make(36, 'B', a), make(37, 'B', top)
    )";
    // The deep search for 'B' enters A before it reaches Top's own B and so gives deep, while
    // GetChildByName gives b. Returned lists are reused: after a call for A's children, the list
    // kept from Top holds deep at index 0, and a search that answers nil still empties the kept
    // list, from 3 to 0. The number 70000 reads back as 4464, which is 70000 - 65536. An object
    // asked for under the wrong world number has the parent -1.
    const std::pair<const char*, const char*> cases[] = {
        {"print(H.FindFirstChildOfNameForLua(top, 'B', true, 1) == deep, H.GetChildByName(top, 'B') == b)",
         "true\ttrue"},
        {"print(H.GetChildrenForLua(b, 1).Count, H.GetDescendantsForLua(b, 1), H.GetParent(a, 2))", "0\tnil\t-1"},
        {"local kept = H.GetChildrenForLua(top, 1) H.GetChildrenForLua(a, 1) print(kept[0] == deep)", "true"},
        {"print(H.IsFind(a, 'IntValue', 1), H.IsFind(a, 1004, 1), H.IsFind(a, 'Nothing', 1))", "true\ttrue\tfalse"},
        {"H.GetChildByName(top, 'A', 5, 1) print(H.GetChildByNameIndex(top, 5) == a, "
         "(pcall(H.GetChildByName, top, 'A', 5, 1)))",
         "true\tfalse"},
        {"local kept = H.GetDescendantsForLua(top, 1) print(kept.Count, H.GetDescendantsForLua(b, 1), kept.Count)",
         "3\tnil\t0"},
        // Children that may not be destroyed one by one go with the rest.
        {"local s = make(82, '', top) print(H.EntityDestroyForLua(s, 1)) H.ClearChildrenForLua(top, 1) "
         "print(H.GetChildrenForLua(top, 1).Count)",
         "false|0"},
        {"print(H.EntityDestroyForLua(w, 1), H.SetEntityNameForLua(w, 'x', 1))", "false\tfalse"},
        {"H.AddTag(a, 't', 1) print(H.GetAllTagEntity('t', 2).Count, H.GetAllTagEntity('u', 1))", "0\tnil"},
        {"print(H.FindFirstAncestorOfClassForLua(a, 37, 1) == top, H.IsAncestorOfForLua(a, a, 1), "
         "H.IsAncestorOfForLua(top, deep, 1), H.IsDescendantOfForLua(top, deep, 1), H.IsDescendantOfForLua(deep, top, "
         "1))",
         "true\tfalse\ttrue\ttrue\tfalse"},
        {"print(H.AddTag(a, 't', 1), H.AddTag(a, 't', 1), H.RemoveTag(a, 'x', 1), H.RemoveTag(b, 'x', 1))",
         "true\ttrue\ttrue\tfalse"},
        {"print(pcall(H.CreateQVEntityFromLua, 1, 10))", "false"},
        {"print(H.GetParent(H.CreateQVEntityFromLua(1, 37, 123456), 1), H.GetParent(a, 0), H.GetParent(a, 3), "
         "H.GetEntityName(a, 1), H.GetChildByNameIndex(top, 5, 2), H.FindFirstChildOfClassForLua(top, 1000, true, 1))",
         "-1\t-1\t-1\t\t-1\t-1"},
        {"print(H.IsFind(a, 1004, 1), H.FindFirstChildOfClassForLua(top, 1004, true, 1), H.GetObjectIndex(a, 1))",
         "true\t-1\t37"},
        {"H.CloneForLua(1)", "invalid arguments to method: ScriptApiHelper.CloneForLua"},
        {"H.New(top)", "invalid arguments to ctor method: ScriptApiHelper.New"},
        {"print(tostring(H.New()), pcall(function() return H.New().GetParent end))", "ScriptApiHelper\tfalse"},
        {"H.GetParent(a)", "no overload for method takes '1' arguments"},
        {"H.GetParent('a', 1)", "bad argument #1 to 'GetParent' (number expected, got string)"},
        {"H.SetPropertyFromLua(a, 0, 1, 70000) print(H.GetPropertyFromLua(a, 0, 1), H.GetPropertyFromLua(a, 64, 3))",
         "4464\tnil"},
        // Written values are converted as the script engine converts them: no error, and no number reads as 0.
        {"H.SetPropertyFromLua(a, 0, 1, 9) H.SetPropertyFromLua(a, 0, 1, 'abc') print('word', H.GetPropertyFromLua(a, "
         "0, 1)) "
         "H.SetPropertyFromLua(a, 0, 1, '12') print('digits', H.GetPropertyFromLua(a, 0, 1)) "
         "H.SetPropertyFromLua(a, 0, 1, {}) print('table', H.GetPropertyFromLua(a, 0, 1))",
         "word\t0|digits\t12|table\t0"},
        {"print(select('#', H.GetPropertyFromLua(a, 0)), select('#', H.GetPropertyFromLua(-5, 0, 0)))", "0\t0"},
        // A 64-bit value goes back as a read gives it, whole, and its text as the number that it writes.
        {"local s = script.QV___Guid H.SetPropertyFromLua(s, 228, 0, int64.New('9007199254740993')) "
         "H.SetPropertyFromLua(s, 228, 3, H.GetPropertyFromLua(s, 228, 0)) H.SetPropertyFromLua(s, 228, 4, '12') "
         "print(H.GetPropertyFromLua(s, 228, 3), H.GetPropertyFromLua(s, 228, 4))",
         "9007199254740993\t12"},
    };
    // The tree is built afresh for each case, because many cases destroy, tag or rewrite parts of
    // it. The cases hold on to GUIDs, so equal names elsewhere in the world do not matter.
    for (const auto& [code, expected] : cases) EXPECT_THAT(RunOnServer(setUp + code), HasSubstr(expected)) << code;
}

TEST_F(Objects, TheBridgeConvertsValueWritesAndServesEachClassOnlyItsOwnRows) {
    // Makes one object of each class whose rows are compared. In kind, a "nil" means that the call
    // did return a nil: Lua's type raises an error when it is given no value at all.
    const std::string setUp = R"(
        local H, w = ScriptApiHelper, ScriptApiHelper.GetRootEntityForLua(0, 1)
        local int, colour, number = H.CreateQVEntityFromLua(1, 37, w), H.CreateQVEntityFromLua(1, 36, w),
            H.CreateQVEntityFromLua(1, 38, w)
        local event, logic, module = H.CreateQVEntityFromLua(1, 58, w), H.CreateQVEntityFromLua(1, 78, w),
            H.CreateQVEntityFromLua(1, 62, w)
        local function kind(...) return type(H.GetPropertyFromLua(...)) end
    )";
    // A whole-number row drops the fraction toward zero, 2.9 to 2 and -2.9 to -2. Colour parts are
    // held between 0 and 255, so 300, -5 and 127.5 become 255, 0 and 127.5. The later cases ask
    // different classes for the same row: 64 and 2 give a string on the module but nil on the
    // logic object.
    const std::pair<const char*, const char*> cases[] = {
        {"H.SetPropertyFromLua(int, 158, 0, 2.9) local up = H.GetPropertyFromLua(int, 158, 0) "
         "H.SetPropertyFromLua(int, 158, 0, -2.9) print(up, H.GetPropertyFromLua(int, 158, 0))",
         "2\t-2"},
        {"H.SetPropertyFromLua(colour, 166, 0, Vector3(300, -5, 127.5)) print(H.GetPropertyFromLua(colour, 166, 0))",
         "(255, 0, 127.5)"},
        // An old-style float becomes the number itself.
        {"H.SetPropertyFromLua(number, 159, 0, 2.5) "
         "print(H.GetPropertyFromLua(number, 159, 0), H.GetPropertyFromLua(number, 159, 1))",
         "2.5\t2.5"},
        {"print(kind(event, 157, 0), kind(event, 24, 1), kind(event, 228, 1))", "nil\tnumber\tstring"},
        {"print(kind(logic, 64, 2), kind(logic, 204, 1), kind(logic, 228, 5))", "nil\tnil\tboolean"},
        {"print(kind(module, 64, 2), kind(module, 204, 1), kind(module, 64, 7), kind(module, 181, 0))",
         "string\tboolean\tnil\tnil"},
    };
    for (const auto& [code, expected] : cases) EXPECT_THAT(RunOnServer(setUp + code), HasSubstr(expected)) << code;
}

TEST_F(Objects, TheTreeHelperAnswersFromTheTableOfWhatTheEditorKnowsOfEachClass) {
    // The value is made in world 1, so asking for its row in world 2 prints nil. UpdateCorePart
    // prints nil even if it returns nothing, since a call in the middle of an argument list counts
    // as one value. ProcessGoTreeIDAfterLoad is only read, not called, and is nil because the
    // table has no such member.
    EXPECT_EQ(RunOnServer(R"(
        local G, H = GoTreeHelper, ScriptApiHelper
        local value = H.CreateQVEntityFromLua(1, 37, H.GetRootEntityForLua(0, 1))
        local row, rows = G.GetObjectConfig(value, 1), G.GetAllObjList()
        print(G.IsGoTreeValid(0), G.IsGoTreeValid(-1), row.ObjectIndex, row.ObjectName, G.GetObjectConfig(value, 2))
        print(rows.Count > 1, rows[0].Id, G.UpdateCorePart(value, true), G.ProcessGoTreeIDAfterLoad)
        -- The rows are the script's copies: the table itself stays as the editor knows it.
        row.ObjectName, rows[0].Id = "Mine", 99
        print(G.GetObjectConfig(value, 1).ObjectName, G.GetAllObjList()[0].Id)
    )"),
              "false\ttrue\t37\tIntValue\tnil|true\t1\tnil\tnil|IntValue\t1");
}

/// The bridge hands out a script's variables as that script's own list, and takes another script's list in its place.
TEST_F(Objects, AScriptsVariablesPassThroughTheBridgeAsItsOwnList) {
    using Variables = std::vector<std::optional<LuaValueBaseData>>;
    auto& a = Spawn<QVLuaModuleScript>(Workspace(), "A");
    auto& b = Spawn<QVLuaModuleScript>(Workspace(), "B");
    // One full record and one empty place, so that the tests also see how a gap in the list is
    // handed to Lua.
    const Variables variables = {
        LuaValueBaseData{EnumLuaVarTypeType::EEnum, "Mode", "Fast", std::vector<OptionalString>{"Slow", "Fast"}},
        std::nullopt,
    };
    a.LuaScript.LuaValue.Set(variables);
    // Made after the variables are set, so that this first write is not among the recorded
    // changes.
    test::HookLog hooks;
    // Keeps the change lines of the variables' row alone. The space in " 64.5" matters: without it
    // a line ending in "164.5" would match as well.
    const auto marks = [&] {
        std::vector<std::string> lines = hooks.Take("property");
        std::erase_if(lines, [](const std::string& line) { return !line.ends_with(" 64.5"); });
        return lines;
    };
    const std::string setUp = "local H, a, b = ScriptApiHelper, script.Parent.A.QV___Guid, script.Parent.B.QV___Guid\n";

    // Indexes start at 0, so EnumList[1] is "Fast". Get answers nil alike for the empty place at 1
    // and for 2 and -1, which lie outside the list of two. B has no variables yet and gives nil.
    // The last line writes A's own list back to it.
    EXPECT_EQ(RunOnServer(setUp + R"(
        local v = H.GetPropertyFromLua(a, 64, 5)
        local r = v:Get(0)
        print(v.Count, r.DataType, r.DataName, r.DataValue, r.EnumList.Count, r.EnumList[1])
        print(v:Get(1), v:Get(2), v:Get(-1), H.GetPropertyFromLua(b, 64, 5))
        H.SetPropertyFromLua(a, 64, 5, v)
    )"),
              "2\t4\tMode\tFast\t2\tFast|nil\tnil\tnil\tnil");
    EXPECT_THAT(marks(), testing::IsEmpty()) << "its own list is no change";

    // Tables, text, numbers, booleans and a bound object of another type must all leave B without
    // variables and without a change line; the refusal shows in the log and does not stop the
    // script.
    EXPECT_EQ(RunOnServer(setUp + R"(
        for _, wrong in ipairs({ {}, 'x', 5, true, Curve.New() }) do H.SetPropertyFromLua(b, 64, 5, wrong) end
        print(H.GetPropertyFromLua(b, 64, 5))
    )"),
              "nil");
    EXPECT_THAT(marks(), testing::IsEmpty());
    EXPECT_THAT(log.Text(), HasSubstr("\nLuaValue takes a LuaValueList\n"));

    // The list read before the write is the script's, so it shows what the script holds after it. Another script's
    // list is a change even when it holds the same records.
    EXPECT_EQ(RunOnServer(setUp + R"(
        H.SetPropertyFromLua(b, 64, 5, H.GetPropertyFromLua(a, 64, 5))
        local kept = H.GetPropertyFromLua(b, 64, 5)
        print(kept.Count, kept:Get(0).DataName)
        H.SetPropertyFromLua(b, 64, 5, kept)
        H.SetPropertyFromLua(b, 64, 5, H.GetPropertyFromLua(a, 64, 5))
        H.SetPropertyFromLua(a, 64, 5, nil)
        print(H.GetPropertyFromLua(a, 64, 5), H.GetPropertyFromLua(b, 64, 5).Count)
    )"),
              "2\tMode|nil\t2");
    // Of the four writes to B and A three are changes: A's list into B, A's list into B once more,
    // and nil into A. The write of kept is missing here because it hands B the list that B already
    // owns.
    EXPECT_EQ(marks(), (std::vector<std::string>{"property B 64.5", "property B 64.5", "property A 64.5"}));
    // Clearing A has not touched B, so B holds records of its own and does not share A's. The
    // replicated copies must show the same: two entries for B and none for A.
    EXPECT_EQ(b.LuaScript.LuaValue(), variables);
    EXPECT_EQ(Replicated(b).LuaScript.LuaValue(), variables);
    EXPECT_EQ(Replicated(a).LuaScript.LuaValue(), std::nullopt);
}

/// A running script whose source and type are written through the bridge keeps running what it ran, and its type
/// is no change that anyone hears of.
TEST_F(Objects, AScriptsSourceAndTypeWrittenThroughTheBridgeDoNotRunItAgain) {
    QVLuaScript& target = AddScript(Workspace(), "print('ran')", "Target");
    EXPECT_EQ(Output(), "ran");
    // Remembered so that the end of the test can tell that the new source was really stored, even
    // though it was not run.
    const std::string before = target.LuaScript.AssetId();
    test::HookLog hooks;
    // The type is a whole number, so 1.7 is stored as 1. Both values read back at once, which
    // shows that the writes took effect and were not simply ignored.
    EXPECT_EQ(RunOnServer(R"lua(
        local H, t = ScriptApiHelper, script.Parent.Target.QV___Guid
        H.SetPropertyFromLua(t, 64, 4, 1.7)
        H.SetPropertyFromLua(t, 64, 3, "print('again')")
        print(H.GetPropertyFromLua(t, 64, 4), H.GetPropertyFromLua(t, 64, 3))
    )lua"),
              "1\tprint('again')");
    // Gives a restart, if the writes had caused one, two frames in which to print. Output gives
    // only what was printed since it was last read, so the earlier "ran" does not count against
    // the check after this.
    test::StepFrames(2);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(target.LuaScript.LuaType(), EnumScriptType::LuaLocalScript);
    EXPECT_NE(target.LuaScript.AssetId(), before);
    EXPECT_THAT(hooks.Take("property"), testing::Not(testing::Contains("property Target 64.4")));
}

TEST_F(Objects, AVariablesListKeptPastItsScriptReachesNothing) {
    // Three empty places are enough: the test is about a list with contents whose owner goes away,
    // not about the records. B is there to be offered that list afterwards.
    Spawn<QVLuaModuleScript>(Workspace(), "A").LuaScript.LuaValue.Set(std::vector<std::optional<LuaValueBaseData>>(3));
    Spawn<QVLuaModuleScript>(Workspace(), "B");
    const std::string before = RunOnServer(R"(
        local H, b = ScriptApiHelper, script.Parent.B.QV___Guid
        local kept = H.GetPropertyFromLua(script.Parent.A.QV___Guid, 64, 5)
        script.Parent.A:Destroy()
        -- The script's memory goes at the end of the frame in which the first wait ends.
        wait() wait()
        print(pcall(function() return kept.Count end))
        print(pcall(kept.Get, kept, 0))
        H.SetPropertyFromLua(b, 64, 5, kept)
        print(H.GetPropertyFromLua(b, 64, 5))
    )");
    // RunOnServer returns while the script may still be waiting. These frames let both waits end,
    // and the remaining prints are then fetched with Output.
    test::StepFrames(3);
    // Joining the two parts makes the check independent of the frame in which each line was
    // printed. The final nil shows that B did not take the dead list.
    EXPECT_EQ(before + Output(),
              "false\tWorkSpace.Test.lua:7: cannot reach the variables of a script that has been destroyed|"
              "false\tcannot reach the variables of a script that has been destroyed|nil");
    // The write is refused with a line of its own in the log.
    EXPECT_THAT(log.Text(), HasSubstr("\ncannot reach the variables of a script that has been destroyed\n"));
}

TEST_F(Objects, AnObjectTellsOfItsChangesWhileSomeoneListens) {
    // The new value is already in place when a handler runs, so v[name] prints 3. Renaming reaches
    // the general signal before the one for Name. The write of 4 prints nothing, as its only
    // listener has been disconnected by then.
    EXPECT_EQ(RunOnServer(R"(
        local v = World.Create("IntValue", World.WorkSpace)
        local all = v.Changed:Connect(function(name) print("changed", name, v[name]) end)
        v:GetPropertyChangedSignal("Name"):Connect(function() print("renamed", v.Name) end)
        v.Value = 3
        v.Name = "Score"
        all:Disconnect()
        v.Value = 4
    )"),
              "changed\tValue\t3|changed\tName\tScore|renamed\tScore");
}

/// The guide's examples need parts that fall and players with characters.
class Guide : public test::AvatarTest {
protected:
    // Physics and the joint and player classes are set up before the first example runs, since the
    // examples share one world and may use them at any point.
    Guide() {
        ConnectPhysicsOnce();
        RegisterJointClasses();
        RegisterPlayerClasses();
    }
};

/// Each Lua block of the guide is a server script, and its "--> " comments are what it prints.
TEST_F(Guide, TheExamplesPrintWhatTheySay) {
    // The guide shows objects of every kind.
    RegisterAllClasses();
    const std::string guide = ReadTextFile(ContentFolder() / "../docs/scripting.md").value();
    // Splitting at the opening fence leaves the text before the first example as the first piece.
    // The size must therefore be above 1 for there to be an example at all, and the loop skips
    // that piece.
    const auto blocks = SplitText(guide, "```lua\n");
    ASSERT_GT(blocks.size(), 1u);
    for (const std::string_view block : std::span(blocks).subspan(1)) {
        // Ends the code at the closing fence. If there were none, find would give npos and substr
        // would take the whole rest of the piece.
        const std::string code(block.substr(0, block.find("```")));
        std::vector<std::string_view> promised;
        for (const std::string_view line : SplitLines(code)) {
            // Takes what follows the last arrow on the line, so code before the comment does not
            // get into the promise.
            if (Contains(line, "--> ")) promised.push_back(SplitText(line, "--> ").back());
        }
        AddScript(Workspace(), code);
        // An example has two simulated seconds to print all that it promises. Its script is not
        // removed here, so one that printed later would disturb the output expected of the next.
        test::StepSeconds(2);
        // The guide writes the values of one print with spaces, where print puts tabs. Lines
        // promising "1 2" and "3" thus expect the output "1 2|3".
        EXPECT_EQ(ReplaceAll(Output(), "\t", " "), fmt::format("{}", fmt::join(promised, "|"))) << code;
    }
}

TEST_F(Objects, ARecordThatNestsTooDeeplyIsNotEncoded) {
    LuaManager application;
    application.InitStart();
    // nest(1) is an empty record and each further step wraps it in one more ChildSuit, so nest(60)
    // is 60 records deep. That depth must still encode, while 70 must fail with an error that Lua
    // can catch; the exact limit in between is left open.
    LuaService::DoLuaString(application.State(), R"(
        local pb = require("pb")
        local function nest(depth)
            local goods = {}
            for _ = 2, depth do goods = { ChildSuit = { goods } } end
            return goods
        end
        assert(pcall(pb.encode, "ActivityGoodsInfo", nest(60)))
        local fine, failure = pcall(pb.encode, "ActivityGoodsInfo", nest(70))
        assert(not fine and failure:find("nest too deeply"), failure)
    )",
                            "=nesting");
}

TEST_F(Objects, TheApplicationStateHasItsModulesAndWaits) {
    LuaManager application;
    application.InitStart();
    application.DoFile("Module/Handlers");
    // A file that cannot be found must be reported to the caller as an exception and not pass
    // quietly.
    EXPECT_THROW(application.DoFile("Logic/Missing"), std::runtime_error);
    // Integers are written with the highest byte first: 1 becomes 0, 0, 0, 1, so the byte at index
    // 3 is 1. The 64-bit number is 2^53 + 1, which a Lua number cannot hold exactly, so it travels
    // as text. The buffer is read back in the order it was written, and a read past the end fails.
    // The coroutine and Check are left behind for the steps that follow.
    LuaService::DoLuaString(application.State(), R"(
        assert(not ScriptApiHelper and require("socket.core").tcp and require("lpeg").P and require("cjson.safe"))
        local pb = require("pb")
        local buffer = ByteBuffer.New()
        buffer:WriteInt32(1)
        buffer:WriteInt64FromString("9007199254740993")
        buffer:WriteProtoBuffer(pb.encode("SCEnterRoom", { uid = 5 }))
        assert(buffer:ToBytes()[3] == 1 and not pcall(buffer.ReadInt8, buffer))

        local reader = ByteBuffer.New(buffer:ToBytes())
        assert(reader:ReadInt32() == 1 and reader:ReadInt64ToString() == "9007199254740993")
        assert(pb.decode("SCEnterRoom", reader:ReadProtoBuffer()).uid == 5)
        assert(not pcall(reader.ReadInt8, reader) and not pcall(pb.encode, "SCEnterRoom", { misspelt = 1 }))

        coroutine.start(function() WaitForSeconds(0.5) woke = true end)
        function Check(expected) assert(woke == expected) end
    )",
                            "test");
    // After 0.4 of the 0.5 seconds the coroutine must still be waiting: woke is nil, and so is
    // expected, as Check gets no argument.
    test::StepSeconds(0.4);
    application.CallFunction("Check");
    // Brings the total to 0.6 seconds, past the wait, so Check is now called with true.
    test::StepSeconds(0.2);
    application.CallFunction("Check", std::array{ScriptValue(true)});
}

TEST_F(Objects, ScriptsMakeTheOutfitRecordsAndWriteTheirFieldsByName) {
    LuaManager application;
    application.InitStart();
    // BodyMassType reads as 1 before it is ever set, which is its default. Assigning a table makes
    // a fresh record, so after { name = "vest" } the coat's id is 0 again, while shirt, no longer
    // in the field, keeps its 8. Enumerations are looked up from name to number and from number to
    // name. Unknown fields, a record of the wrong kind and text for a number are all refused with
    // errors.
    LuaService::DoLuaString(application.State(), R"(
        local pb = require("pb")
        local suit = pb.SuitItem()
        assert(suit.BodyMassType == 1 and suit.ClothData == nil and pb.encode("SuitItem", suit) == "")
        suit.BodyMassType = 2
        suit.ClothData = pb.ClothingPartData{ itemId = 4 }
        suit.ClothData.Cloth = pb.ClothingPart()
        suit.ClothData.Cloth.Coat = { id = 7, uniqueId = "77", idType2 = 1 }
        suit.ClothData.Cloth.CoatLevel = 2
        local back = pb.decode("SuitItem", pb.encode("SuitItem", suit))
        local coat = back.ClothData.Cloth.Coat
        -- The 64-bit numbers come back as the binding's whole numbers, which print exactly.
        assert(back.BodyMassType == 2 and tostring(back.ClothData.itemId) == "4" and back.ClothData.Cloth.CoatLevel == 2)
        assert(tostring(coat.id) == "7" and coat.uniqueId == "77" and coat.idType2 == 1)

        -- A record set into a field is the same record; a table fills it afresh; nil clears it.
        local shirt = pb.PlayResourceInfo{ id = 8 }
        suit.ClothData.Cloth.Coat = shirt
        shirt.name = "tee"
        assert(suit.ClothData.Cloth.Coat.name == "tee")
        suit.ClothData.Cloth.Coat = { name = "vest" }
        assert(tostring(suit.ClothData.Cloth.Coat.id) == "0" and tostring(shirt.id) == "8")
        suit.ClothData = nil
        assert(suit.ClothData == nil)

        for _, name in ipairs({ "PlayResourceInfo", "BodyPart", "BodyPartData", "BodyScale", "ClothingPart",
            "ClothingPartData", "HeadPart", "ChestPart", "ShoulderPart", "WaistPart", "HandPart", "LegPart",
            "AnimationsPart", "AnimationsPartData", "DancePartData", "HeadPhizPartData", "AccessoryPart" }) do
            assert(tostring(pb[name]()) == name, name)
        end
        assert(pb.CSEnterRoom == nil and pb.WearableData == nil)
        assert(pb.enum("FileStatus", "UnCheck") == 1 and pb.enum("EnumCurrencyType", 2) == "ET_Currency_Gold")
        assert(not pcall(function() suit.Misspelt = 1 end))
        assert(not pcall(function() suit.BodyData = pb.BodyPart() end))
        assert(not pcall(function() suit.BodyMassType = "two" end))
        assert(not pcall(pb.SuitItem, { Misspelt = 1 }))
    )",
                            "outfit records");
}

}  // namespace
}  // namespace qv
