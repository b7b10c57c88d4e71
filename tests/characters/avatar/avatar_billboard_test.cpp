// A billboard that names an avatar, as a map hangs a label over a player: it stays with the body when the body is
// knocked loose and falls away from the avatar's own object.
#include "core/object_model/event_service.h"
#include "engine/ragdoll/ragdoll.h"
#include "engine/ragdoll/reaction.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "fixtures/avatar/avatar_test.h"
#include "ui/containers/billboard_gui.h"
#include "ui/containers/containers_module.h"

namespace qv::test {
namespace {

// Runs as a client because the label is a UI object and its test works in the client's world, with
// the eye tagged as the main camera.
class AvatarBillboardTest : public AvatarTest {
protected:
    AvatarBillboardTest() {
        RunAs(ApplicationType::Client);
        RegisterUiClasses();
        eye.SetTag(std::string(render::Camera::kMainTag));
        eye.AddComponent<render::Camera>();
        eye.SetPosition({0, 1, -10});
    }

    Node& eye = Node::Create("Eye");
};

TEST_F(AvatarBillboardTest, FollowsTheAvatarAndItsFirstBoneOnlyWhileTheRagdollIsUnpinned) {
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid, {2, 0, 3});
    auto& gui = Spawn<QVBillBoardGui>(Workspace(CLIENT_OWNER));
    gui.BillBoardGui.TargetObject.Set(avatar.GetGuid());
    anim::Reaction* reaction = avatar.Humanoid.ReactionAvatar();
    anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar();
    ASSERT_TRUE(reaction && ragdoll && ragdoll->IsIntact());
    // Sends one late update to the client's world and steps no frame, so neither physics nor
    // animation can move the body between placing the label and comparing it.
    const auto placed = [&] {
        QVEventService::SendIn(CLIENT_OWNER, EventTypeLateUpdate);
        return gui.GetGameObject()->Position();
    };
    const auto near = [](Vector3 a, Vector3 b) { return (a - b).Magnitude() < 1e-3f; };

    EXPECT_TRUE(near(placed(), avatar.GetGameObject()->Position()));

    // With getting up switched off, the reaction stays unpinned until the test itself sets another
    // state.
    reaction->canGetUp = false;
    reaction->SetState(anim::ReactionState::Unpinned);
    // The shift is far beyond the tolerance of 0.001, so the label cannot match both places at
    // once.
    ragdoll->SetRootPosition(avatar.GetGameObject()->Position() + Vector3{3, 0.5f, 0});
    const Vector3 body = ragdoll->RootPosition();
    ASSERT_FALSE(near(body, avatar.GetGameObject()->Position())) << "the body lies apart from the avatar";
    EXPECT_TRUE(near(placed(), body));

    // The test does not put the ragdoll back: the change of state alone brings the label home.
    reaction->SetState(anim::ReactionState::Avatar);
    EXPECT_TRUE(near(placed(), avatar.GetGameObject()->Position()));
}

}  // namespace
}  // namespace qv::test
