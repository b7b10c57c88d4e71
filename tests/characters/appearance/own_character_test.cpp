/*
 * Checks how GameProcessService::CreateMapPlayer gives a player an own character. The fixture puts
 * a starter avatar under StarterPlayers and one player, with uid 3, into the world; each test then
 * sets up the starter, the user's suit or the shop table and only afterwards creates the
 * character, which appears in the workspace. The result is found through the player's Avatar guid
 * or the list of workspace avatars. Hooks, AppConst and the table folder are shared by the whole
 * process, so the fixture resets them at the end.
 */
#include <gmock/gmock.h>

#include "characters/appearance/face.h"
#include "characters/players/character_creation.h"
#include "characters/players/player.h"
#include "characters/players/player_hooks.h"
#include "core/runtime/app_const.h"
#include "core/runtime/tables/config_mgr.h"
#include "dressed_test.h"
#include "engine/io/files.h"
#include "net/protocol/records/outfit_service.h"

namespace qv {
namespace {

/// A map whose starter avatar stands for each player's own character, made from the shipped templates.
class OwnCharacterTest : public DressedTest {
protected:
    OwnCharacterTest() {
        QVEntity& starters = Root(FrameWorkType::StarterPlayers);
        QVEntity& starter = *EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, "Avatarshop");
        starter.SetName("PlatformAvatar");
        starter.SetParent(&starters);
        // Casting to a reference throws if the template makes something other than an avatar, so a
        // wrong template stops the setup here and not later through a null pointer.
        starterAvatar = &dynamic_cast<QVAvatar&>(starter);
        QVPlayer& player = MakeEntity<QVPlayer>(SERVER_OWNER);
        // The first test passes this same uid to CreateMapPlayer to say whose character it is.
        player.Player.PlayerUid.Set(3);
        player.EnterWorld();
        player.SetParent(&Root(FrameWorkType::Players));
        amy = &player;
    }
    // The dance hook set by a test refers to that test's local variables, so it must not outlive
    // the test.
    ~OwnCharacterTest() override {
        PlayerHooks::Get().initDanceAnimation = nullptr;
        AppConst() = {};
        ConfigMgr::SetFolder({});
    }

    /// The avatars in the workspace.
    static std::vector<QVAvatar*> Avatars() {
        // The starter avatar is not among these, as it hangs under StarterPlayers. The tests rely
        // on the order of the children, in which the newest avatar is the last.
        std::vector<QVAvatar*> avatars;
        for (QVEntity* child : Workspace().GetChildren()) {
            if (auto* avatar = child->As<QVAvatar>()) avatars.push_back(avatar);
        }
        return avatars;
    }

    // Both belong to the world; the fixture only points at them.
    QVAvatar* starterAvatar = nullptr;
    QVPlayer* amy = nullptr;
};

TEST_F(OwnCharacterTest, IsMadeForNobodyTooButOnlyAPlayersIsLinkedAndTakesTheStartersSettings) {
    // Values that show where a setting came from: 9 marks the starter's gravity, and a maximum
    // health of 0 must not reach the character unchanged.
    starterAvatar->Humanoid.MaxHealth.Set(0);
    starterAvatar->Humanoid.GravityMultiplier.Set(9);

    // With kNoPlayer an avatar is still made, but the player's link stays at -1 and the starter's
    // settings are not applied.
    GameProcessService::CreateMapPlayer(GameProcessService::kNoPlayer, {}, {}, -1, amy->GetGuid(), SERVER_OWNER);
    ASSERT_EQ(Avatars().size(), 1u);
    const QVAvatar& nobodys = *Avatars().front();
    EXPECT_EQ(amy->Player.Avatar(), -1);
    EXPECT_NE(nobodys.Humanoid.GravityMultiplier(), 9) << "it keeps its template's settings";

    GameProcessService::CreateMapPlayer(3, {}, {}, -1, amy->GetGuid(), SERVER_OWNER);
    ASSERT_EQ(Avatars().size(), 2u);
    const QVAvatar& hers = *Avatars().back();
    EXPECT_EQ(amy->Player.Avatar(), hers.GetGuid());
    EXPECT_EQ(hers.Humanoid.GravityMultiplier(), 9);
    // The starter's 0 is raised to 1, so the character does not begin without health.
    EXPECT_EQ(hers.Humanoid.MaxHealth(), 1);
    EXPECT_GE(hers.Humanoid.Health(), 1);
}

TEST_F(OwnCharacterTest, InTheEditorItWearsTheUsersSuitWhoseDancesAreNobodys) {
    RunAs(ApplicationType::Studio);
    std::vector<std::string> owners;
    // Joins account and md5 with a slash. The single "/" expected below therefore means that the
    // hook ran exactly once and was given neither of them.
    PlayerHooks::Get().initDanceAnimation = [&](QVAvatar&, const proto::DancePartData&, const std::string& account,
                                                const std::string& md5) { owners.push_back(account + "/" + md5); };
    proto::M2C_RespUserItem items;
    items.CurUseSuit = proto::SuitItem{.BodyData = proto::BodyPartData{}, .DanceData = proto::DancePartData{}};
    // The suit is taken from here while the character is made, so it has to be in place before the
    // call.
    AppConst().m2C_RespUserItem = items;

    GameProcessService::CreateMapPlayer(*amy, {}, {}, nullptr);
    ASSERT_EQ(Avatars().size(), 1u);
    EXPECT_EQ(amy->Player.Avatar(), Avatars().front()->GetGuid());
    EXPECT_THAT(owners, testing::ElementsAre("/"));
}

// A whole outfit of the shop may name the template of its figure; a row that names "0" leaves the player's own.
TEST_F(OwnCharacterTest, InTheEditorAWholeOutfitsShopRowChoosesTheFigure) {
    RunAs(ApplicationType::Studio);
    AppConst().playerSex = 1;
    // One line of the shop table: 27 columns parted by tabs, with the id in column 0, the
    // template's name in column 15 and "0" in the rest.
    const auto row = [](int32_t id, std::string_view url) {
        std::vector<std::string> columns(27, "0");
        columns[0] = std::to_string(id);
        columns[15] = url;
        return fmt::format("{}\n", fmt::join(columns, "\t"));
    };
    const auto tables = dataFolder / "tables";
    ASSERT_TRUE(
        WriteFileAtomically(tables / "shop3InfoConfig.tsv", "names\nkinds\n" + row(7, "0") + row(8, "Avatarshopnv")));
    // The folder is set only once the table has been written, two heading lines first and the rows
    // after them.
    ConfigMgr::SetFolder(tables);

    // Bag 7 has a row that names "0" and bag 9 has no row, so both keep the player's own broad
    // figure. Only bag 8 names a template, the slim one.
    for (const auto& [bag, figure] : {std::pair{7, "/Broad/"}, std::pair{8, "/Slim/"}, std::pair{9, "/Broad/"}}) {
        SCOPED_TRACE(bag);
        AppConst().m2C_RespUserItem = proto::M2C_RespUserItem{.WholeBagId = bag};
        GameProcessService::CreateMapPlayer(*amy, {}, {}, nullptr);
        // Each round makes another character, so it is looked up through the player's link and not
        // by its place in the workspace.
        const QVAvatar* avatar = QVEntityManager::GetQVEntityByGuid<QVAvatar>(amy->Player.Avatar(), SERVER_OWNER);
        ASSERT_TRUE(avatar);
        const auto* face = avatar->MatchChild<QVFace>([](const QVFace&) { return true; }, false);
        ASSERT_TRUE(face);
        // The figure is recognised by the folder in the path of the face's texture.
        EXPECT_THAT(face->Face.TextureId(), testing::HasSubstr(figure));
    }
}

}  // namespace
}  // namespace qv
