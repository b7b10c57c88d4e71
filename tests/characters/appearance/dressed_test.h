/*
 * Sets up a client process that shows the server world, with a floor, and gives tests an avatar
 * whose assets have arrived. AddAvatar creates the avatar from a template, places it, and steps
 * frames until its mesh parts have their colliders and textures.
 */
#pragma once

#include "app/modules/modules.h"
#include "characters/avatar/avatar.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "engine/physics/body.h"
#include "fixtures/parts/parts_test.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {

/// A client that shows the server world, with the shipped templates.
class DressedTest : public test::PartsTest {
protected:
    DressedTest() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(SERVER_OWNER);
        // The slab is 1 high around y = -0.5, so its top, the ground, is at y = 0.
        AddPart({0, -0.5f, 0}, {40, 1, 40});
    }

    /// An awake avatar, once its meshes and textures have arrived.
    static QVAvatar& AddAvatar(const std::string& templateName = "Avatarshop", Vector3 position = {}, float yaw = 0) {
        auto& avatar = dynamic_cast<QVAvatar&>(*EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, templateName));
        avatar.RunPlayerState = false;
        avatar.Transform.SetPosition(position);
        avatar.Transform.SetRotation(Quaternion::Euler(0, yaw, 0));
        avatar.SetParent(&Workspace());
        // Physics must not move the avatar while the frames below pass.
        avatar.Rigidbody()->SetKinematic(true);
        const auto isLoading = [](const QVMeshPart& part) {
            // A part without a replacement texture id waits for its collider alone.
            return !part.IsMeshColliderFinish ||
                   (!part.Texture.ReplaceTextureId().empty() && !part.Texture.ReplaceTexture);
        };
        EXPECT_TRUE(test::StepUntil([&] { return !avatar.MatchChild<QVMeshPart>(isLoading, false); }));
        return avatar;
    }
};

}  // namespace qv
