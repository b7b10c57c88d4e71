/*
 * Checks how an avatar takes in parts, how its humanoid settings reach the code that uses them,
 * and how body parts and ground friction are looked up. The intake test reads membership in the
 * one QVHumanLoadedServices singleton, so each expectation there depends on the Remove and
 * Deactivate calls made before it. The settings tests change a property and read the result
 * elsewhere: in a state of the player's state machine, in the rigid body's mass or in a clone. The
 * remaining tests call static helpers with one input that matches and one that does not.
 */
#include "characters/avatar/avatar_service.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "characters/avatar/states/step_up_state.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/tables/avatar_rows.h"
#include "engine/physics/body.h"
#include "fixtures/avatar/avatar_test.h"
#include "support/frames.h"

namespace qv::test {
namespace {

TEST_F(AvatarTest, TakesInWhatIsNoBodyPartOnlyOnceItsSkeletonHasLoaded) {
    QVHumanLoadedServices& loaded = QVHumanLoadedServices::Singleton();
    QVAvatar& sleeping = MakeAvatar();
    auto& early = Spawn<QVPart>(sleeping);
    sleeping.SetBodys(early);
    sleeping.AddBodyPart(&early);
    EXPECT_FALSE(loaded.Contains(early)) << "no skeleton yet";

    QVAvatar& avatar = AddAvatar();
    QVScenePrimitive* head = avatar.GetBodyPart(BodySlot::Head);
    avatar.SetBodys(*head);
    EXPECT_FALSE(loaded.Contains(*head)) << "a body part is no loaded extra";

    auto& hat = Spawn<QVPart>(Workspace());
    // Parenting alone takes the hat in: no call to SetBodys or AddBodyPart comes before the check.
    hat.GoTree.SetParentId(avatar.GetGuid());
    EXPECT_TRUE(loaded.Contains(hat));
    loaded.Remove(hat);
    loaded.Deactivate(hat);
    // The hat was removed and deactivated just above, so AddBodyPart must leave it out. The joint
    // checks below draw the same line: the hat is refused, while early, which was not deactivated,
    // is accepted.
    avatar.AddBodyPart(&hat);
    EXPECT_FALSE(loaded.Contains(hat)) << "a part that was let go is not taken in again";
    EXPECT_FALSE(EntityExtension::IsCanAddJoint(&hat, QVSplitJointIndex)) << "nor joined";
    EXPECT_TRUE(EntityExtension::IsCanAddJoint(&early, QVSplitJointIndex));

    // The grip hangs under the hat and not directly under the avatar. Finding it again after
    // Remove shows that GenerateAvatar goes deeper than the direct children, even through a hat
    // that was itself let go.
    auto& grip = Spawn<QVPart>(hat);
    loaded.Remove(grip);
    avatar.GenerateAvatar();
    EXPECT_TRUE(loaded.Contains(grip)) << "every descendant, as the loading does";
    // Nothing is checked after this call; it has to get through a null argument.
    avatar.ExcuteChildAfterAvatarLoaded(nullptr);
}

TEST_F(AvatarTest, WakesThePartOfEachSlot) {
    QVAvatar& avatar = AddAvatar();
    QVScenePrimitive* foot = avatar.GetBodyPart(BodySlot::LeftFoot);
    foot->Asleep();
    // Waking the right foot must leave the left one asleep, so the slot really selects the part.
    avatar.DoPart(BodySlot::RightFoot);
    EXPECT_FALSE(foot->IsActive);
    avatar.DoAllPart();
    EXPECT_TRUE(foot->IsActive);
}

TEST_F(AvatarTest, HumanoidSettingsReachWhatUsesThem) {
    QVAvatar& avatar = AddAvatar();
    // The machine lists none of its own.
    avatar.PlayerStateManager.AddState(std::make_unique<PlayerStepUpState>(avatar.PlayerStateManager));
    avatar.Humanoid.StepUpHigh.Set(0.7f);
    // The height check in the loop runs only for a PlayerStepUpState. Without the count, a list
    // that held none would pass unnoticed.
    int stepUps = 0;
    for (const auto& state : avatar.PlayerStateManager.GetAllState()) {
        if (const auto* stepUp = dynamic_cast<const PlayerStepUpState*>(state.get())) {
            EXPECT_FLOAT_EQ(stepUp->VerticalLinecaststartPoint, 0.7f);
            ++stepUps;
        }
    }
    EXPECT_EQ(stepUps, 1);

    const float mass = avatar.Rigidbody()->Mass();
    EXPECT_FALSE(avatar.Humanoid.NeedCalcMass()) << "the mass was summed when the body was made";
    avatar.GetBodyPart(BodySlot::Chest)->PhysicsProperty.Mass.Store(40);
    // Raising the flag does the sum inside the call, which is why it reads false again right
    // afterwards. The total grows by 40 less the chest's former mass, so the bound of 30 holds
    // while that mass was below 10.
    avatar.Humanoid.SetNeedCalcMass(true);
    EXPECT_GT(avatar.Rigidbody()->Mass(), mass + 30) << "summed again at once";
    EXPECT_FALSE(avatar.Humanoid.NeedCalcMass());

    avatar.Humanoid.Friction = 0.9f;
    avatar.Humanoid.FrictionWeight = 4;
    auto& copy = Spawn<QVAvatar>(Root(FrameWorkType::StarterPlayers));
    // Friction and friction are separate members. Clone brings 0.9 and 4 into the copy's
    // lower-case pair, while its capitalised Friction still reads 0.5, so mixing up the two
    // spellings changes what is tested.
    avatar.Humanoid.Clone(copy.Humanoid);
    EXPECT_FLOAT_EQ(copy.Humanoid.friction, 0.9f);
    EXPECT_FLOAT_EQ(copy.Humanoid.frictionWeight, 4);
    EXPECT_FLOAT_EQ(copy.Humanoid.Friction, 0.5f);

    EXPECT_FALSE(QVHumanoidComponent::IsDrive(&avatar));
    EXPECT_FALSE(QVHumanoidComponent::IsDrive(nullptr));
}

TEST_F(AvatarTest, NameOcclusionCanBeSetWithoutBeingSent) {
    QVAvatar& avatar = AddAvatar();
    // Starting from a cleared tag makes a later nonzero value the work of the calls below.
    avatar.Humanoid.ClearPropertyTag();
    avatar.Humanoid.SetNameOcclusion1(NameOcclusionMode::NotOcclusion);
    EXPECT_EQ(avatar.Humanoid.NameOcclusion1(), NameOcclusionMode::NotOcclusion);
    EXPECT_EQ(avatar.Humanoid.Tag(), 0);
    avatar.Humanoid.NameOcclusion.Set(NameOcclusionMode::NotOcclusion);
    EXPECT_NE(avatar.Humanoid.Tag(), 0) << "the property itself marks even an equal value";
}

TEST_F(AvatarTest, TheRootPartIsMadeOpaqueByItsName) {
    auto& root = Spawn<QVPart>(Workspace(), "Root");
    auto& stone = Spawn<QVPart>(Workspace(), "Stone");
    root.Material.Transparency.Set(0.5f);
    stone.Material.Transparency.Set(0.5f);
    // Both parts have the same transparency, so the name is the only difference that counts: Root
    // goes from 0.5 to 0 and Stone keeps 0.5. Null is passed over.
    QVHumanoidComponent::HideCoreCube(&root);
    QVHumanoidComponent::HideCoreCube(&stone);
    QVHumanoidComponent::HideCoreCube(nullptr);
    EXPECT_EQ(root.Material.Transparency(), 0);
    EXPECT_EQ(stone.Material.Transparency(), 0.5f);
}

TEST_F(AvatarTest, ACopiedJointTurnFindsItsOwnBone) {
    QVAvatar& avatar = AddAvatar();
    avatar.HumanoidSkeletonRotation.Turn("Head", 20, 5);
    StepFrames(1);
    QVAvatar& copy = *CoreFunction::Clone(avatar, &Workspace())->As<QVAvatar>();
    EXPECT_EQ(copy.HumanoidSkeletonRotation.SkeletonName(), "Head");
    EXPECT_EQ(copy.HumanoidSkeletonRotation.Angle(), 20);
    EXPECT_EQ(copy.HumanoidSkeletonRotation.AppendAngle, 5);
    // The name and angles are there straight after Clone, but the bone is read only after a frame.
    // IsWithin then tells the copy's own bone from the original's, which lies outside the copy's
    // object.
    StepFrames(1);
    ASSERT_NE(copy.HumanoidSkeletonRotation.Skeleton(), nullptr);
    EXPECT_TRUE(copy.HumanoidSkeletonRotation.Skeleton()->IsWithin(*copy.GetGameObject()));
}

TEST_F(AvatarTest, GroundFrictionCountsAsMuchAsItsPartSays) {
    QVPart& floor = AddFloor(SERVER_OWNER);
    floor.PhysicsProperty.FrictionWeight.Set(7);
    EXPECT_FLOAT_EQ(AvatarGroundCarry::GetFrictionWeight(*floor.GetGameObject()), 7);
    // This node is made without a part, so there is no FrictionWeight to read and the result falls
    // back to 1.
    Node& bare = EngineObjectFactory::CreateGameObject("bare", SERVER_OWNER);
    EXPECT_FLOAT_EQ(AvatarGroundCarry::GetFrictionWeight(bare), 1);
    bare.DestroyImmediate();
}

TEST_F(AvatarTest, SortsBodyPartsByTheGarmentThatCoversThem) {
    // Waist and LeftShoulder do have a config row but belong to no garment, which gives
    // INVALID_BODY_PART. That differs from an unknown name such as Stone, for which there is no
    // row at all.
    const struct {
        std::string_view name;
        int kind;
    } cases[] = {
        {"Hip", QVAvatarService::SHIRT_BODY_PART},
        {"LeftPalm", QVAvatarService::SHIRT_BODY_PART},
        {"RightLowerLeg", QVAvatarService::PANTS_BODY_PART},
        {"LeftFoot", QVAvatarService::SHOES_BODY_PART},
        {"Head", QVAvatarService::FACE_BODY_PART},
        {"Waist", QVAvatarService::INVALID_BODY_PART},
        {"LeftShoulder", QVAvatarService::INVALID_BODY_PART},
    };
    for (const auto& [name, kind] : cases) {
        const config::BodyPartConfig* row = QVAvatarService::GetBodyPart(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(QVAvatarService::GetBodyPartType(*row), kind) << name;
    }
    EXPECT_EQ(QVAvatarService::GetBodyPart("Stone"), nullptr);
}

}  // namespace
}  // namespace qv::test
