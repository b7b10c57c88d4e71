/*
 * Dresses an avatar in the server world and checks that its twin in the client world wears the
 * same. Both worlds live in this process, and messages pass between them over a RoomWire. Join
 * sends the whole map once, and EndFrame then sends the changes recorded since, so a test creates
 * its avatar, joins, changes things and ends the frame before it looks at the twins.
 */
#include "characters/appearance/accessory.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/tools/hook.h"
#include "core/object_model/entity_manager.h"
#include "dressed_test.h"
#include "fixtures/room/room_wire.h"
#include "net/sync/replication/server_replication.h"
#include "net/sync/server/server_state.h"

namespace qv {
namespace {

/// A room whose one player, 1, has this process's client world.
class DressingSyncTest : public DressedTest {
protected:
    DressingSyncTest() { ServerState::Instance().ServerStatus = PhysicServerStatus::Fighting; }

    void Join() {
        wire.AddPlayer(1);
        ServerSyncPropertyUtility::SendAllMapData(1);
        Deliver();
    }

    void EndFrame() {
        ServerSyncPropertyUtility::ExecutePropertyRecord();
        Deliver();
    }

    template <class T>
    static T* Twin(const QVEntity& entity) {
        // An entity and its twin share a guid, and the owner type picks the world. The result is
        // null if the client has no such entity or has one of another class.
        return dynamic_cast<T*>(QVEntityManager::GetQVEntityByGuid(entity.GetGuid(), CLIENT_OWNER));
    }

    test::RoomWire wire;

private:
    void Deliver() {
        for (const test::SentMessage& message : wire.Take()) {
            // Messages for other players are taken off the wire too, but dropped.
            if (message.uid == 1) wire.RawToClient(message.kind, message.body);
        }
    }
};

TEST_F(DressingSyncTest, WhatTheServerPutsOnAnAvatarReachesTheClient) {
    QVAvatar& avatar = AddAvatar();
    QVShirt& shirt = *avatar.Outfit.Get<QVShirt>();
    Join();
    ASSERT_NE(Twin<QVAvatar>(avatar), nullptr);

    shirt.Shirt.TextureId.Set("qvasset://QVTexture/Figure/Broad/Pants");
    avatar.GetChild<QVBodySize>()->BodySize.HeightScale.Set(1.5f);
    // The accessory and its hook are spawned after the join, so they can reach the client only as
    // changes.
    auto& hat = Spawn<QVAccessory>(avatar);
    Spawn<QVHook>(hat).Hook.HookPart.Set(HookHumanoidBodyPart::HatPoint);
    EndFrame();

    QVAvatar& twin = *Twin<QVAvatar>(avatar);
    EXPECT_EQ(Twin<QVShirt>(shirt)->Shirt.TextureId(), shirt.Shirt.TextureId());
    // The chest has to show the shirt's texture as well, which proves that the client applies the
    // value and does not just store it.
    EXPECT_EQ(twin.GetAvatarChest()->As<QVMeshPart>()->Texture.ReplaceTextureId(), shirt.Shirt.TextureId());
    EXPECT_EQ(twin.GetChild<QVBodySize>()->BodySize.HeightScale(), 1.5f);
    QVAccessory* worn = Twin<QVAccessory>(hat);
    ASSERT_NE(worn, nullptr);
    EXPECT_THAT(twin.Outfit.AvatarAccessoryList(), testing::ElementsAre(worn));
    ASSERT_EQ(worn->Hooklist().size(), 1u);
    const QVHook& hook = *worn->Hooklist().front();
    EXPECT_EQ(hook.Wearer(true), &twin);
    // The hook's node may come some frames later, so it is polled until it hangs below the hat
    // point.
    EXPECT_TRUE(test::StepUntil([&] {
        const Node* node = hook.GetGameObject();
        return node && node->Parent() == twin.GetSoltByName("HatPoint");
    }));
}

}  // namespace
}  // namespace qv
