/*
 * Checks which official script templates reach a player or a character, as decided by the switches
 * of the game setting and by the map's entity version. The fixture puts a script under each
 * template's name into the server's cache; GameProcessService then fills a folder with the chosen
 * ones, and the tests compare that folder's children. The last two tests reach the same service
 * from Lua, where entities are named by their guids.
 */
#include "app/session/official_templates.h"

#include <gmock/gmock.h>

#include "app/modules/modules.h"
#include "app/session/game_process_bindings.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/tools/tool.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "fixtures/world/world_test.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/scripts/script_containers.h"
#include "scripting/host/scripts/script_entities.h"
#include "world/settings/game_setting.h"

namespace qv {
namespace {

using testing::ElementsAre;

class OfficialTemplates : public test::WorldTest {
protected:
    OfficialTemplates() {
        RegisterAllClasses();
        // Points into the game setting of the world, so a switch set through it is what the
        // service reads when it looks there.
        choice = &Root(FrameWorkType::GameSetting).As<QVGameSetting>()->InnerProcess;
        for (const char* name :
             {"OfficialVirtualStick", "OfficialPlayerControl", "OfficialCamera", "OfficialAnimate"}) {
            QVEntityManager::AddQVEntityToTempCache(SERVER_OWNER, name, Spawn<QVLuaLocalScript>(Storage(), name));
        }
    }
    // One test changes the entity version in AppConst, which would otherwise carry over into the
    // next test.
    ~OfficialTemplates() override { AppConst() = {}; }

    static QVEntity& Storage() { return Root(FrameWorkType::ServerStorage); }

    /// Each child's name and the player to whom it is replicated.
    static std::vector<std::string> Contents(const QVEntity& folder) {
        std::vector<std::string> lines;
        for (const QVEntity* child : folder.GetChildren()) {
            lines.push_back(fmt::format("{} {}", child->Name(), child->SyncFlagPlayerId));
        }
        return lines;
    }

    // Belongs to the game setting's entity; the fixture does not free it.
    QVInnerProcessComponent* choice;
};

TEST_F(OfficialTemplates, APlayerGetsOnlyTheChosenOnes) {
    choice->JoystickTemplate.Set(true);
    QVEntity& scripts = Spawn(Storage());
    // Only the stick was switched on by the test, yet the player control is added as well. The
    // stick carries the id 7 of the player it is meant for, while the player control keeps -1.
    GameProcessService::CheckPlayerScriptOfficialToAdd(*choice, scripts, 7);
    EXPECT_THAT(Contents(scripts), ElementsAre("OfficialVirtualStick 7", "OfficialPlayerControl -1"));
}

TEST_F(OfficialTemplates, TheMapsVersionDecidesWhoseAnimationScriptACharacterGets) {
    choice->AnimateTemplate.Set(true);
    QVEntity& starter = Spawn<QVStarterCharacterScripts>(Root(FrameWorkType::StarterPlayers));
    // The map's own animation script, marked by its tag as one that does the official script's
    // work.
    Spawn<QVLuaLocalScript>(starter, "Own").OfficialTag.OfficialTag_type.Set(OfficialTagType::Animate);
    // Uses a new character for each version, so that the scripts of one call do not mix with those
    // of another.
    const auto scriptsFor = [](int32_t entityVersion) {
        AppConst().CurEntityVersion = entityVersion;
        QVEntity& character = Spawn(Storage());
        GameProcessService::AddStarterPlayerCharacterScripsLuaFile(character);
        return Contents(character);
    };
    // At version 2 the character gets the official script alone, at 4 both, and at 5 the map's own
    // one takes the official one's place.
    EXPECT_THAT(scriptsFor(2), ElementsAre("OfficialAnimate -1"));
    EXPECT_THAT(scriptsFor(4), ElementsAre("Own -1", "OfficialAnimate -1"));
    EXPECT_THAT(scriptsFor(5), ElementsAre("Own -1"));
}

TEST_F(OfficialTemplates, TheApplicationsScriptsReachThemByGuid) {
    choice->ChatTemplate.Set(true);
    choice->CameraTemplate.Set(false);
    // No container for the player's scripts is spawned beside this one, which is why its lookup is
    // expected to give -1.
    const QVEntity& starter = Spawn<QVStarterCharacterScripts>(Root(FrameWorkType::StarterPlayers));
    QVEntity& folder = Spawn(Storage());
    Spawn<QVLuaLocalScript>(folder, "Own").OfficialTag.OfficialTag_type.Set(OfficialTagType::Chat);

    lua::State lua(lua::StateType::Application);
    lua::Binder binder(lua);
    BindGameProcess(binder);
    lua.Run(fmt::format(R"(function probe()
        local G, yes = GameProcessService, function(truth) return truth and "y" or "n" end
        return G.GetStarterPlayerCharacterScrips(1) - {0} .. " " .. G.GetStarterPlayerScrips(1) .. " " ..
               yes(G.CheckAddOfficial(1, 4)) .. yes(G.CheckAddOfficial(1, 8)) .. yes(G.CheckAddOfficial(2, 4)) ..
               " " .. yes(G.CheckContainOfficial({1}, 4, 1)) .. yes(G.CheckContainOfficial({1}, 5, 1))
    end)",
                        starter.GetGuid(), folder.GetGuid()),
            "=test");
    // The leading 0 is the difference between the guid found and the starter's, so it means that
    // they are equal. Then come the -1 of the absent container and one letter for each check, in
    // the order of the calls.
    EXPECT_EQ(lua::Ref::Global(lua, "probe").Call<std::string>(), "0 -1 ynn yn");
}

TEST_F(OfficialTemplates, TheApplicationsScriptsGiveThePlayerOfAGuidTheStarterPack) {
    auto& pack = *Root(FrameWorkType::StarterPack).As<QVStarterPack>();
    // Fewer cells than the pack has tools, so the copying has to stop early.
    pack.BackpackInit.BackpackCellCount.Set(2);
    for (const char* tool : {"Sword", "Shield", "Bow"}) Spawn<QVTool>(pack, tool);
    QVPlayer& player = Spawn<QVPlayer>(Root(FrameWorkType::Players));
    // The tools are expected in this child of the player, so it has to exist before the script
    // runs.
    const QVEntity& backpack = Spawn<QVBackpack>(player);

    lua::State lua(lua::StateType::Application);
    lua::Binder binder(lua);
    BindGameProcess(binder);
    // The modules also still link an avatar by name, which changes nothing.
    lua.Run(fmt::format(
                "GameProcessService.UpdatePlayerEntityGuid(3, {0}) GameProcessService.CopyStarterPackToPlayer({0}, 1)",
                player.GetGuid()),
            "=test");
    std::vector<std::string> carried;
    for (const QVEntity* tool : backpack.GetChildren()) carried.push_back(tool->Name());
    // The tools come in the order of the pack: the first two fill the two cells and "Bow" is left
    // out.
    EXPECT_THAT(carried, ElementsAre("Sword", "Shield"));
}

}  // namespace
}  // namespace qv
