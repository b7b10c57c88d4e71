/*
 * Throws wrong, huge and stale values at the helper functions and object members bound to Lua, and
 * checks that the process survives and that a helper's errors arrive as text. The fixture fills
 * the server and client worlds with objects and gathers their GUIDs and the names to try. The Lua
 * chunks above the class then run inside the live states, do the looping, and hand back counts or
 * lists of faults. The counts are checked along with the faults, since a run that tried nothing
 * would report no faults either. Another test compares the allow list with what map code can
 * reach.
 */
#include <gmock/gmock.h>

#include <iterator>
#include <sstream>

#include "app/modules/modules.h"
#include "characters/avatar/animation/animation.h"
#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "characters/tools/tool.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/component_schema.h"
#include "engine/animation/clip.h"
#include "fixtures/avatar/avatar_test.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/api/script_api.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/lua/value_types.h"
#include "scripting/host/states/run_service.h"
#include "world/parts/part.h"

namespace qv {
namespace {

/// The functions of the program's tables in the maps' allow list that this state binds, as "Table.member".
constexpr const char* kListedFunctions = R"(
    local list, names = require("Module.AllowList"), {}
    for _, members in ipairs({ list.helpers, list.shell }) do
        for owner, listed in pairs(members) do
            for member in listed:gmatch("%S+") do
                if rawget(_G, owner) and type(_G[owner][member]) == "function" then
                    names[#names + 1] = owner .. "." .. member
                end
            end
        end
    end
    table.sort(names)
    return table.concat(names, " ")
)";

/// Which of the functions bound on the viewed tables map code reaches without their being listed, or does not reach
/// though they are, and which listed names outside the shell are bound nowhere.
constexpr const char* kListingFaults = R"(
    local bound = ...
    local list, seen, faults = require("Module.AllowList"), require("Module.Sandbox").NewEnvironment(), {}
    local function isListed(owner, member)
        return (" " .. (list.helpers[owner] or "") .. " " .. (list.shell[owner] or "") .. " "):find(
            "%s" .. member .. "%s") ~= nil
    end
    for _, name in ipairs(bound:ToTable()) do
        local owner, member = name:match("^(.-)%.(.+)$")
        if (seen[owner][member] ~= nil) ~= isListed(owner, member) then faults[#faults + 1] = name end
    end
    for owner, listed in pairs(list.helpers) do
        for member in listed:gmatch("%S+") do
            if _G[owner][member] == nil then faults[#faults + 1] = "stale " .. owner .. "." .. member end
        end
    end
    return table.concat(faults, " ")
)";

/// Calls each function with each bad value in every place, and then with a GUID first and the bad value after it.
/// Every call must come back, as a result or as a Lua error with a message.
constexpr const char* kHostileCalls = R"(
    local names, guids = ...
    names, guids = names:ToTable(), guids:ToTable()
    local nan, huge = 0 / 0, 1e300
    local bad = { false, "text", {}, {1, 2}, nan, huge, -huge, 2^31, -2^31 - 1, 0.5, function() end,
                  Vector3(nan, huge, -huge), Vector2(nan, nan), Ray(Vector3(nan, 0, 0), Vector3(0, 0, 0)) }
    for _, guid in ipairs(guids) do bad[#bad + 1] = guid end
    local calls, failures = 0, {}
    local function try(name, ...)
        calls = calls + 1
        local owner, member = name:match("^(.-)%.(.+)$")
        local ok, message = pcall(_G[owner][member], ...)
        if not ok and type(message) ~= "string" then failures[#failures + 1] = name end
    end
    for _, name in ipairs(names) do
        try(name)
        for _, value in ipairs(bad) do
            for count = 1, 6 do try(name, unpack({ value, value, value, value, value, value }, 1, count)) end
            for _, guid in ipairs(guids) do
                try(name, guid, value, 1)
                try(name, guid, value, 2)
                try(name, guid, value, value, value, 2)
                try(name, 1, guid, value, value)
                try(name, value, guid, 1)
            end
        end
    end
    return calls, table.concat(failures, " ")
)";

/// The same for the members and properties of objects.
constexpr const char* kHostileMembers = R"(
    local objects, names = ...
    names = names:ToTable()
    local nan, huge = 0 / 0, 1e300
    local bad = { false, "text", {}, nan, huge, -huge, function() end, Vector3(nan, huge, -huge), Color(nan, 2, -1, 9) }
    for _, object in ipairs(objects) do bad[#bad + 1] = object end
    local calls = 0
    for _, object in ipairs(objects) do
        for _, name in ipairs(names) do
            calls = calls + 1
            local ok, member = pcall(function() return object[name] end)
            if ok and type(member) == "function" then
                pcall(member, object)
                for _, value in ipairs(bad) do pcall(member, object, value, value, value) end
            end
            for _, value in ipairs(bad) do pcall(function() object[name] = value end) end
        end
    end
    return calls
)";

// Supplies the inputs of the tests: GUIDs to pass as arguments, and names to call. Objects are
// spawned by SomeGuids and not by the constructor, so the allow list test, which needs none, does
// without them.
class HostileCallsTest : public test::AvatarTest {
protected:
    static constexpr const char* kClip = "qvasset://QVAnimation/Hostile";

    // Registration and the cached clip come before any test body, so that SomeGuids can spawn
    // players, and animations whose ClipId names an asset that is already there.
    HostileCallsTest() {
        RegisterPlayerClasses();
        auto clip = std::make_shared<anim::Clip>();
        clip->SetCurve("", "m_LocalPosition.x", Curve::Linear(0, 0, 1, 1));
        GameResourceManager::Instance().AddQVAssetToCache(kClip, std::shared_ptr<const anim::Clip>(clip));
    }

    /// A live part, avatar with an animation, and tool of each world, one that is gone, and numbers that are nobody's.
    std::vector<int32_t> SomeGuids() {
        std::vector<int32_t> guids;
        // Both owners get the same set, so each state is also handed GUIDs of objects that were
        // made for the other one.
        for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
            guids.push_back(Spawn<QVPart>(Workspace(owner)).GetGuid());
            QVAvatar& avatar = AddAvatar(owner, owner == CLIENT_OWNER ? kLocalUid : 2);
            guids.push_back(avatar.GetGuid());
            auto& animation = Spawn<QVAnimation>(avatar);
            animation.NewAnimation.ClipId.Set(kClip);
            guids.push_back(animation.GetGuid());
            guids.push_back(Spawn<QVTool>(Workspace(owner)).GetGuid());
            guids.push_back(Spawn<QVPlayer>(Root(FrameWorkType::Players, owner)).GetGuid());
            QVEntity& gone = Spawn<QVPart>(Workspace(owner));
            // The GUID is read before Destroy, and the reference is not touched after it; only the
            // number lives on, as a script's stale GUID would.
            guids.push_back(gone.GetGuid());
            gone.Destroy();
        }
        // Six GUIDs for each of the two owners and these three make 15, a number that the count of
        // calls below depends on.
        guids.insert(guids.end(), {0, -1, 999999});
        return guids;
    }

    /// Those of every class, as a state of their own declares them.
    static std::vector<std::string> MemberNames() {
        // A scratch state takes the full set of bindings, so the names can be listed without
        // disturbing the states under test. The value types are bound before the script classes,
        // as in the other test that builds a state by hand.
        lua::State scratch(lua::StateType::Server);
        lua::Binder binder(scratch);
        lua::BindValueTypes(binder);
        ScriptApi api(binder);
        BindAllScripts(api);
        std::vector<std::string> names;
        // Only the bare name is kept, without its class. Each name is later tried on each object,
        // so objects are also asked for members that belong to other classes.
        for (const ObjectMember& member : api.Members().All()) names.push_back(member.function.name);
        return names;
    }

    // Runs kListedFunctions in the given state and splits its answer at the spaces. The names
    // depend on the state, because a listed function that this state does not bind is left out.
    static std::vector<std::string> ListedFunctions(lua::State& state) {
        std::string names;
        // ASSERT_EQ returns from the enclosing function and so needs one that returns void, which
        // this lambda is. If the chunk does not compile, names stays empty and the caller's check
        // of the size fails too.
        state.Protected([&](lua_State* L) {
            ASSERT_EQ(luaL_loadstring(L, kListedFunctions), 0);
            lua_call(L, 0, 1);
            names = lua::Get<std::string>(L, -1);
        });
        std::istringstream words(names);
        return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    }
};

TEST_F(HostileCallsTest, NoArgumentsMakeAHelperFunctionFailOtherwiseThanByALuaError) {
    const std::vector<int32_t> guids = SomeGuids();
    test::StepFrames();
    for (QVLuaRunService* run : QVLuaRunService::Both()) {
        lua::State& state = *run->Lua;
        const std::vector<std::string> names = ListedFunctions(state);
        // An empty or badly shortened list would make the loops below pass without testing much,
        // so the size is checked first.
        ASSERT_GT(names.size(), 200u);
        int calls = 0;
        std::string failures;
        // A failed ASSERT leaves only the lambda. The calls count then stays 0, and the check
        // after it fails as well.
        state.Protected([&](lua_State* L) {
            ASSERT_EQ(luaL_loadstring(L, kHostileCalls), 0);
            lua::Push(L, names);
            lua::Push(L, guids);
            lua_call(L, 2, 2);
            // The chunk returns two values, so the count lies below the top of the stack and the
            // list of failures on it.
            calls = lua::Get<int32_t>(L, -2);
            failures = lua::Get<std::string>(L, -1);
        });
        // A name is called once bare, and then for each of 29 bad values (14 fixed and the 15
        // GUIDs) 6 times with repeated values and 5 times for each GUID: 1 + 29 * (6 + 15 * 5) =
        // 2350 calls. With 201 names that is 472350, so the bound only catches loops that hardly
        // ran.
        EXPECT_GT(calls, 10000);
        EXPECT_EQ(failures, "");
        // The calls may have left work for the next frame, such as changed or destroyed objects.
        // Stepping here lets a crash from that show up before the other state has its turn.
        test::StepFrames();
    }
}

TEST_F(HostileCallsTest, MapsReachTheListedHelpersAndNoOthers) {
    for (QVLuaRunService* run : QVLuaRunService::Both()) {
        lua::State& state = *run->Lua;
        std::vector<std::string> bound;
        for (const lua::Function& function : state.Functions()) {
            // Only static functions of the two tables are compared. Instance members are reached
            // through an object and not as "Table.member", the form in which kListingFaults takes
            // a name apart.
            if ((function.owner == "ScriptApiHelper" || function.owner == "QVTweenService") &&
                function.kind == lua::Function::Kind::Static) {
                bound.push_back(function.owner + "." + function.name);
            }
        }
        ASSERT_GT(bound.size(), 200u);
        std::string faults;
        state.Protected([&](lua_State* L) {
            ASSERT_EQ(luaL_loadstring(L, kListingFaults), 0);
            lua::Push(L, bound);
            lua_call(L, 1, 1);
            faults = lua::Get<std::string>(L, -1);
        });
        // A name by itself in this text is a function whose listing and reachability disagree; one
        // after "stale" is listed as a helper but absent from the state's globals.
        EXPECT_EQ(faults, "");
        // The watchdog's controls were among them, and are the framework's alone.
        EXPECT_THAT(bound,
                    testing::IsSupersetOf({"ScriptApiHelper.SetTimeoutCheckEnable", "ScriptApiHelper.ScriptPushStep"}));
    }
}

// Unlike the test of the functions, this one gathers no list of failures: the chunk wraps each
// access in pcall and drops the outcome. It passes if the loops reach their end and the next frame
// runs.
TEST_F(HostileCallsTest, NoValuesMakeAnObjectsMemberFailOtherwiseThanByALuaError) {
    const std::vector<int32_t> guids = SomeGuids();
    for (QVLuaRunService* run : QVLuaRunService::Both()) {
        lua::State& state = *run->Lua;
        std::vector<std::string> names = MemberNames();
        std::vector<QVEntity*> objects;
        for (const int32_t guid : guids) {
            // The GUIDs cover both worlds, the destroyed parts and the invented numbers. Those
            // that this state's world does not know give null and are dropped, so the chunk starts
            // from live objects only.
            if (QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, state.World())) objects.push_back(entity);
        }
        // Adds the property names of each component found on the objects to the declared member
        // names. Repeats are left in; they only cause the same name to be tried again.
        for (const QVEntity* object : objects) {
            for (const QVComponent* component : object->QvComponents()) {
                for (const PropertyInfo& row : component->GetSchema().properties) names.emplace_back(row.name);
            }
        }
        int calls = 0;
        state.Protected([&](lua_State* L) {
            ASSERT_EQ(luaL_loadstring(L, kHostileMembers), 0);
            // The two lists reach Lua in different shapes: the chunk walks the objects with ipairs
            // as they come, but has to turn the names into a table with ToTable first. Among the
            // names are methods such as Destroy, so an object may be gone while later names are
            // still tried on it.
            lua::Push(L, lua::Array<QVEntity*>{objects});
            lua::Push(L, names);
            lua_call(L, 2, 1);
            calls = lua::Get<int32_t>(L, -1);
        });
        // The count goes up once for each pair of object and name, not for each bad value: 5
        // objects and 30 names would give 150.
        EXPECT_GT(calls, 100);
        test::StepFrames();
    }
}

}  // namespace
}  // namespace qv
