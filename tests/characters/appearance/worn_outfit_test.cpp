/*
 * Dresses a server avatar and checks that the outfit survives two journeys: replication to a
 * client world in this same process, and a save followed by a load. For replication, Join sends
 * the map once, the test then changes the server's entities, and EndFrame sends the recorded
 * changes; Twin finds the client's copy of an entity. Both tests compare not just the properties
 * but their effects on the chest, head, hip height and hat node.
 */
#include "characters/appearance/accessory.h"
#include "characters/avatar/outfit/body_colors.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/tools/hook.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "dressed_test.h"
#include "fixtures/room/room_wire.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/server/server_state.h"

namespace qv {
namespace {

/// A room whose one player, 1, has this process's client world.
class WornOutfitTest : public DressedTest {
protected:
    WornOutfitTest() { ServerState::Instance().ServerStatus = PhysicServerStatus::Fighting; }

    // Sends the world as it stands now. Anything set or spawned later reaches the client through
    // EndFrame.
    void Join() {
        wire.AddPlayer(1);
        ServerSyncPropertyUtility::SendAllMapData(1);
        Deliver();
    }

    void EndFrame() {
        ServerSyncPropertyUtility::ExecutePropertyRecord();
        Deliver();
    }

    // Both worlds give an entity the same GUID, so the owner argument picks the client's copy. The
    // result is null if that copy is absent or is not a T.
    template <class T>
    static T* Twin(const QVEntity& entity) {
        return dynamic_cast<T*>(QVEntityManager::GetQVEntityByGuid(entity.GetGuid(), CLIENT_OWNER));
    }

    test::RoomWire wire;

private:
    // Takes the waiting messages from the wire and hands the client world those addressed to
    // player 1.
    void Deliver() {
        for (const test::SentMessage& message : wire.Take()) {
            if (message.uid == 1) wire.RawToClient(message.kind, message.body);
        }
    }
};

TEST_F(WornOutfitTest, WhatTheServerPutsOnAnAvatarReachesTheClient) {
    QVAvatar& avatar = AddAvatar();
    QVShirt& shirt = *avatar.Outfit.Get<QVShirt>();
    Join();
    ASSERT_NE(Twin<QVAvatar>(avatar), nullptr);

    // These changes come after Join, so the client can learn of them only from the property record
    // that EndFrame sends, not from the map data.
    shirt.Shirt.TextureId.Set("qvasset://QVTexture/Figure/Broad/Pants");
    avatar.GetChild<QVBodySize>()->BodySize.HeightScale.Set(1.5f);
    avatar.Outfit.Get<QVBodyColors>()->BodyColors.HeadColor.Set({0.2f, 0.4f, 0.6f});
    auto& hat = Spawn<QVAccessory>(avatar);
    Spawn<QVHook>(hat).Hook.HookPart.Set(HookHumanoidBodyPart::HatPoint);
    EndFrame();

    QVAvatar& twin = *Twin<QVAvatar>(avatar);
    EXPECT_EQ(Twin<QVShirt>(shirt)->Shirt.TextureId(), shirt.Shirt.TextureId());
    EXPECT_EQ(twin.GetAvatarChest()->As<QVMeshPart>()->Texture.ReplaceTextureId(), shirt.Shirt.TextureId());
    EXPECT_EQ(twin.HipHeightScale, 1.5f);
    EXPECT_THAT(twin.GetAvatarHead()->Material.Color(), test::IsAt(0.2f, 0.4f, 0.6f));
    QVAccessory* worn = Twin<QVAccessory>(hat);
    ASSERT_NE(worn, nullptr);
    EXPECT_THAT(twin.Outfit.AvatarAccessoryList(), testing::ElementsAre(worn));
    ASSERT_EQ(worn->Hooklist().size(), 1u);
    const QVHook& hook = *worn->Hooklist().front();
    EXPECT_EQ(hook.Wearer(true), &twin);
    // The hat's node may not exist or hang on its point yet, so frames are stepped until it does;
    // the null check covers the wait.
    EXPECT_TRUE(test::StepUntil([&] {
        const Node* node = hook.GetGameObject();
        return node && node->Parent() == twin.GetSoltByName("HatPoint");
    }));
}

TEST_F(WornOutfitTest, IsWornAgainWhenItsAvatarIsSavedAndLoaded) {
    QVAvatar& avatar = AddAvatar();
    const std::string texture = "qvasset://QVTexture/Figure/Broad/Pants";
    avatar.Outfit.Get<QVShirt>()->Shirt.TextureId.Set(texture);
    avatar.Outfit.Get<QVBodyColors>()->BodyColors.HeadColor.Set({0.2f, 0.4f, 0.6f});
    avatar.GetChild<QVBodySize>()->BodySize.HeightScale.Set(1.5f);
    Spawn<QVHook>(Spawn<QVAccessory>(avatar)).Hook.HookPart.Set(HookHumanoidBodyPart::HatPoint);
    QVEntity* const saving[] = {&avatar};
    const std::optional<Bytes> file = QVEntitySerializer::EntityArrayToBytes(saving, true);
    ASSERT_TRUE(file);
    // With the source avatar destroyed, what is checked below must come from the saved bytes.
    avatar.Destroy();

    const EntityList loaded = QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, *file, true);
    ASSERT_FALSE(loaded.empty());
    // The reference cast throws if the first loaded entity is not an avatar, so a wrong order in
    // the file fails the test here.
    auto& again = dynamic_cast<QVAvatar&>(*loaded.front());
    again.RunPlayerState = false;
    again.SetParent(&Workspace());
    EXPECT_EQ(again.GetAvatarChest()->As<QVMeshPart>()->Texture.ReplaceTextureId(), texture);
    EXPECT_THAT(again.GetAvatarHead()->Material.Color(), test::IsAt(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(again.HipHeightScale, 1.5f);
    // The accessory is looked up as a child of the loaded avatar, which also shows that the
    // hierarchy was restored.
    QVAccessory* worn = again.GetChild<QVAccessory>();
    ASSERT_NE(worn, nullptr);
    EXPECT_THAT(again.Outfit.AvatarAccessoryList(), testing::ElementsAre(worn));
    ASSERT_EQ(worn->Hooklist().size(), 1u);
    EXPECT_TRUE(test::StepUntil([&] {
        const Node* node = worn->Hooklist().front()->GetGameObject();
        return node && node->Parent() == again.GetSoltByName("HatPoint");
    }));
}

}  // namespace
}  // namespace qv
