/*
 * Puts avatars through their life in the server's and the client's world and checks the body,
 * ragdoll, health, script access, stored records and touch events that result. Most tests add an
 * avatar, change a component, parent or muscle, and read the result at once where the change must
 * act immediately, or after stepping frames where physics or animation has to run. Events are
 * recorded from RecordEvents on, and a later call to Events returns just what came since the one
 * before, joined by a bar. Some tests reach state shared by all avatars, such as the loaded
 * services and the static rise speed.
 */
#include "fixtures/avatar/avatar_test.h"

#include "characters/avatar/avatar_service.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "characters/avatar/humanoid/humanoid_utility.h"
#include "characters/avatar/motor6d.h"
#include "characters/avatar/platform_avatar.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_cloning.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/animation_records.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "core/scene_format/legacy/movement_records.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/base/text.h"
#include "engine/physics/world.h"
#include "engine/ragdoll/reaction.h"
#include "fixtures/parts/sync_host_stand_in.h"
#include "resources/store/local_resources.h"
#include "support/frames.h"
#include "world/joints/body_lookup.h"
#include "world/physics/collisions/collision_collector.h"
#include "world/physics/collisions/collision_listeners.h"
#include "world/physics/physics_hooks.h"
#include "world/physics/physics_queries.h"

namespace qv::test {
namespace {

/// The body of the ragdoll's muscle on the named bone of the avatar's skeleton.
physics::Body* BoneBody(QVAvatar& avatar, const std::string& bone) {
    // Both lookups are followed without a check, so the avatar must have its ragdoll and the bone
    // must exist and carry a muscle. The address returned is that of the muscle's own body, which
    // lets callers compare bodies by identity.
    return &avatar.Humanoid.AnimAvatar()->FindMuscle(*avatar.Humanoid.Body()->FindDescendant(bone))->GetBody();
}

// Checks that each slot is filled by a part hanging under its own slot node, so a slot named
// LeftFoot is looked for under leftfoot_slot. The parts have no rigid body, as the avatar's main
// one carries them. A failed ASSERT leaves this helper but not the calling test, which runs on
// with its later checks.
void ExpectWholeBody(QVAvatar& avatar) {
    for (size_t slot = 0; slot < kBodySlotCount; ++slot) {
        const QVScenePrimitive* part = avatar.GetBodyPart(static_cast<BodySlot>(slot));
        ASSERT_TRUE(part && part->GetGameObject()) << kBodySlotNames[slot];
        EXPECT_EQ(part->GetGameObject()->Parent()->Name(), ToLower(kBodySlotNames[slot]) + "_slot");
        EXPECT_TRUE(part->GetGameObject()->IsWithin(*avatar.GetGameObject()));
        EXPECT_EQ(part->PhysicsProperty.Rigidbody(), nullptr);
    }
    EXPECT_GE(avatar.Rigidbody()->Mass(), 6);
    EXPECT_FLOAT_EQ(avatar.RootBoxCollider()->Size().x, 0.4f);
    EXPECT_FLOAT_EQ(avatar.RootBoxCollider()->Size().y, 0.6f);
}

TEST_F(AvatarTest, HasABodyInTheWorkspaceOnlyAndGetsItBack) {
    QVAvatar& avatar = MakeAvatar(SERVER_OWNER, 5);
    // The middle round puts the avatar back without a frame in between, so the old body has to be
    // gone as soon as the avatar leaves, not at the next step.
    for (const int framesAway : {1, 0, 1}) {
        EXPECT_EQ(avatar.GetGameObject(), nullptr);
        EXPECT_EQ(avatar.Humanoid.AnimAvatar(), nullptr);
        StepFrames(framesAway);
        avatar.SetParent(&Workspace());
        ExpectWholeBody(avatar);
        // The body is whole right after the parent is set; two more frames show that no delayed
        // work takes it apart again.
        StepFrames(2);
        ExpectWholeBody(avatar);
        EXPECT_TRUE(avatar.Humanoid.AnimAvatar()->IsIntact());
        avatar.SetParent(&Root(FrameWorkType::StarterPlayers));
    }
}

TEST_F(AvatarTest, APartThatLeavesALoadedAvatarForAnyParentOrNoneIsNoLongerItsPart) {
    QVAvatar& avatar = AddAvatar();
    QVHumanLoadedServices& loaded = QVHumanLoadedServices::Singleton();
    ASSERT_TRUE(loaded.Contains(avatar));
    auto& first = Spawn<QVPart>(avatar);
    auto& second = Spawn<QVPart>(avatar);
    ASSERT_TRUE(loaded.Contains(first) && loaded.Contains(second));

    // A parent id of 0 means no parent. The two parts leave by different ways, one to nothing and
    // one to the workspace, and both have to be struck off.
    first.GoTree.SetParentId(0);
    second.SetParent(&Workspace());
    EXPECT_FALSE(loaded.Contains(first));
    EXPECT_FALSE(loaded.Contains(second));
    EXPECT_TRUE(loaded.Contains(avatar));

    // Leaving is not final: a part that returns to the loaded avatar is entered again.
    first.SetParent(&avatar);
    EXPECT_TRUE(loaded.Contains(first));
}

TEST_F(AvatarTest, ARefreshedTreeTypeReachesTheDirectChildrenAndForgetsTheirLoadedParts) {
    QVAvatar& avatar = AddAvatar();
    auto& part = Spawn<QVPart>(avatar);
    auto& below = Spawn<QVPart>(part);
    QVHumanLoadedServices& loaded = QVHumanLoadedServices::Singleton();
    ASSERT_TRUE(loaded.Contains(part));

    // Nothing changes its parent here. The new type is written one level down, so the part takes
    // Players while the part below it keeps WorkSpace. The direct part is struck from the loaded
    // ones as its type is written, while the avatar stays loaded.
    avatar.ForceRefreshGotreeService(FrameWorkType::Players);
    EXPECT_EQ(avatar.GoTree.ServiceType(), FrameWorkType::Players);
    EXPECT_EQ(part.GoTree.ServiceType(), FrameWorkType::Players);
    EXPECT_EQ(below.GoTree.ServiceType(), FrameWorkType::WorkSpace);
    EXPECT_FALSE(loaded.Contains(part));
    EXPECT_TRUE(loaded.Contains(avatar)) << "the workspace above it is no loaded avatar";
}

TEST_F(AvatarTest, KeepsItsBodyWhenMovedWithinTheWorkspaceOrCloned) {
    QVAvatar& avatar = AddAvatar();
    // The new parent is a plain entity inside the workspace. No frame is stepped after this move
    // or after the clone, so the body has to be kept, or built for the copy, on the spot.
    avatar.SetParent(&Spawn(Workspace()));
    ExpectWholeBody(avatar);
    ExpectWholeBody(*CoreFunction::Clone(avatar, &Workspace())->As<QVAvatar>());
}

TEST_F(AvatarTest, ASecondPartWaitsForItsSlot) {
    QVAvatar& avatar = AddAvatar();
    QVScenePrimitive* first = avatar.GetBodyPart(BodySlot::LeftFoot);
    // The name picks the slot. While the first foot lives it keeps the slot, and the second one of
    // the same name stays a child without a place.
    auto& second = Spawn<QVMeshPart>(avatar, "LeftFoot");
    EXPECT_EQ(avatar.GetBodyPart(BodySlot::LeftFoot), first);

    // Destroying the holder gives the slot to the waiting part at once, with its node placed as
    // for any other body part.
    first->Destroy();
    EXPECT_EQ(avatar.GetBodyPart(BodySlot::LeftFoot), &second);
    ExpectWholeBody(avatar);

    // A name that matches no slot gives the place up, and as no other foot is waiting the slot
    // ends empty.
    second.SetName("Stone");
    EXPECT_EQ(avatar.GetBodyPart(BodySlot::LeftFoot), nullptr);
}

TEST_F(AvatarTest, DiesOnceAndFallsApart) {
    // The floor catches the pieces; without it the head would fall past the height checked at the
    // end.
    AddFloor(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar();
    const int32_t guid = avatar.GetGuid();
    RecordEvents(SERVER_OWNER);

    // The order matters: the maximum goes down to 50 first and pulls the health with it, a change
    // of -150 from 200. Setting 80 then reports 80 - 50 = 30, the change that was asked for,
    // although the health is held at 50.
    avatar.Humanoid.MaxHealth.Set(50);
    avatar.Humanoid.Health.Set(80);
    EXPECT_EQ(Events({11, 12}), fmt::format("12 {0} -150|12 {0} 30", guid));
    EXPECT_EQ(avatar.Humanoid.Health(), 50);

    // From 50 to -20 is reported as -70 and followed by the death event, kind 11. The health rests
    // at 0, so the next write reports -5, but no second death.
    avatar.Humanoid.Health.Set(-20);
    avatar.Humanoid.Health.Set(-5);
    EXPECT_EQ(Events({11, 12}), fmt::format("12 {0} -70|11 {0}|12 {0} -5", guid));
    EXPECT_EQ(avatar.Humanoid.Health(), 0);

    StepSeconds(2);
    // Two seconds after death the head lies between -0.05 and 0.25 in height, so it has dropped
    // from the neck to the floor.
    EXPECT_NEAR(avatar.GetBodyPart(BodySlot::Head)->Transform.WorldPosition().y, 0.1f, 0.15f);
}

TEST_F(AvatarTest, TheHumanoidUtilityFindsPartsByEngineObjectAndTellsAFallByTheStatus) {
    QVAvatar& avatar = AddAvatar();
    QVScenePrimitive* head = avatar.GetBodyPart(BodySlot::Head);
    ASSERT_TRUE(head && head->GetGameObject());
    // The lookup answers with the part that owns the engine object, not with the avatar around it,
    // and answers null for null.
    EXPECT_EQ(HumanoidUtility::GetHumanoidForEngineObject(head->GetGameObject()), head);
    EXPECT_EQ(HumanoidUtility::GetHumanoidForEngineObject(nullptr), nullptr);
    // The centre points are zero even for a loaded part and avatar, so callers get no position
    // from them.
    EXPECT_EQ(HumanoidUtility::HumanPartCenterPoint(head), Vector3{});
    EXPECT_EQ(HumanoidUtility::HumanCenterPoint(&avatar), Vector3{});

    EXPECT_FALSE(HumanoidUtility::IsFallDownState(nullptr));
    // A copy that another world simulates holds only the state's status.
    for (const auto& [status, falls] :
         {std::pair{PlayerActionStatus::Fall, true}, std::pair{PlayerActionStatus::Jump, false}}) {
        // The status alone is changed, without running a state, and the answer follows it both
        // ways: true for Fall, then false again for Jump.
        avatar.PlayerStateManager.ChangeUnOwnAuthorityPlayerState(status);
        EXPECT_EQ(HumanoidUtility::IsFallDownState(&avatar), falls);
    }
}

TEST_F(AvatarTest, ScriptsReadAJointsNamesAndMarkOnlyAChangedPartOrAnAvatarsOwnerNever) {
    auto& joint = Spawn<QVMotor6D>(Workspace());
    EXPECT_EQ(joint.Name(), "Motor6D");
    EXPECT_TRUE(joint.IsA(QVMotor6DIndex));
    // Clears the marks left by construction, so that the tag shows what the script's writes do.
    joint.Motor6D.ClearPropertyTag();
    // A script's write of this property does not come through: the value read back is still t00.
    joint.SetValueForLua(Motor6DComponentIndex, 0, std::string("Neck"));
    EXPECT_EQ(joint.GetValueForLua(Motor6DComponentIndex, 0), PropertyValue(std::string("t00")));
    joint.SetValueForLua(Motor6DComponentIndex, 3, int32_t{0});
    // The tag covers both writes so far. Neither the name nor a part id of 0, which it already
    // was, marks anything.
    EXPECT_EQ(joint.Motor6D.Tag(), 0);
    joint.SetValueForLua(Motor6DComponentIndex, 3, int32_t{42});
    // The bit is the property's index: index 3 gives 1 << 3 = 8.
    EXPECT_EQ(joint.Motor6D.Tag(), 1u << 3);

    QVAvatar& avatar = MakeAvatar();
    avatar.Authority.ClearPropertyTag();
    // The owner is stored like any value, yet it leaves no mark even though it changed, unlike the
    // joint's part above.
    avatar.SetValueForLua(AuthorityComponentIndex, 1, int16_t{3});
    EXPECT_EQ(avatar.Authority.PlayerId(), 3);
    EXPECT_EQ(avatar.Authority.Tag(), 0);
}

/// Reads and writes of a script, by component and property index, on an avatar and a platform avatar alike.
TEST_F(AvatarTest, ScriptWritesOfTheHumanoidAreHeldToTheirLimitsOnBothKindsOfAvatar) {
    QVAvatar& plain = MakeAvatar();
    QVAvatar& platform = Spawn<QVPlatformAvatar>(Root(FrameWorkType::StarterPlayers));
    // The same writes run on both kinds, and they differ in one place: how low the health can go.
    for (QVAvatar* avatar : {&plain, &platform}) {
        SCOPED_TRACE(avatar->Info.ClassNameIndex());
        QVHumanoidComponent& humanoid = avatar->Humanoid;
        const auto write = [&](int32_t property, const PropertyValue& value) {
            avatar->SetValueForLua(HumanoidComponentIndex, property, value);
        };
        const auto read = [&](int32_t property) { return avatar->GetValueForLua(HumanoidComponentIndex, property); };

        // The speed is held between 0 and 999, so 1500 becomes 999 and -5 becomes 0.
        write(8, 1500.0f);
        EXPECT_EQ(humanoid.MoveSpeed(), 999);
        write(8, -5.0f);
        EXPECT_EQ(humanoid.MoveSpeed(), 0);
        write(33, int32_t{0});
        EXPECT_EQ(humanoid.MaxHealth(), 1);
        // The maximum was just held at 1, so it has to be raised before the health; otherwise 4000
        // would be cut down to it.
        write(33, int32_t{5000});
        write(32, int32_t{4000});
        EXPECT_EQ(humanoid.Health(), 4000);
        write(32, int32_t{-10});
        // A platform avatar keeps one point of health, which is what saves it from dying; a plain
        // one goes down to 0.
        EXPECT_EQ(humanoid.Health(), avatar == &platform ? 1 : 0);

        // Scripts give colours from 0 to 255 and the component stores them from 0 to 1. Here 300
        // is cut to 255 and stored as 1, -20 becomes 0, and 127.5 / 255 gives 0.5. Reading
        // multiplies again, so the script gets the values after the cut, not the ones it wrote.
        write(14, Vector3{300, -20, 127.5f});
        EXPECT_EQ(humanoid.DisplayNameColor(), (Vector3{1, 0, 0.5f}));
        EXPECT_EQ(read(14), PropertyValue(Vector3{255, 0, 127.5f}));

        write(16, 9.0f);
        EXPECT_EQ(read(16), PropertyValue(0.5f));
        // Indices that scripts have no access to are passed over quietly: the write raises no
        // error and the read gives an empty value.
        for (const int32_t unlisted : {25, 29}) {
            write(unlisted, int32_t{1});
            EXPECT_EQ(read(unlisted), PropertyValue()) << unlisted;
        }
        EXPECT_TRUE(std::holds_alternative<EnumValue>(avatar->GetValueForLua(StateComponentIndex, 0)));
        // The kind of value has to match: a whole number for the float speed is refused with an
        // error rather than converted.
        EXPECT_THROW(write(8, int32_t{3}), PropertyTypeError);
    }
}

TEST_F(AvatarTest, DeathEmptiesOnlyTheBackpackOfThePlayerInItsOwnWorld) {
    RegisterPlayerClasses();
    ConnectAvatarsToPlayers();
    // Both players get uid 5 and a backpack with one sword, so only their world and GUID tell them
    // apart.
    const auto addPlayer = [](int32_t owner) -> QVPlayer& {
        auto& player = Spawn<QVPlayer>(Root(FrameWorkType::Players, owner));
        player.Player.PlayerUid.Set(5);
        Spawn(Spawn<QVBackpack>(player), "Sword");
        return player;
    };
    // The client's player comes first, as it would to a search by uid over both worlds.
    const QVPlayer& onClient = addPlayer(CLIENT_OWNER);
    const QVPlayer& onServer = addPlayer(SERVER_OWNER);
    QVAvatar& avatar = MakeAvatar(SERVER_OWNER, 5);
    // The avatar is tied to the server's player by GUID as well as by uid before it enters the
    // workspace.
    avatar.PlayerCharacter.PlayerGuid.Set(onServer.GetGuid());
    avatar.SetParent(&Workspace());

    avatar.Humanoid.Health.Set(0);
    EXPECT_TRUE(onServer.GetBackpack()->GetChildren().empty());
    // The sword that remains shows that the death on the server did not reach the player of the
    // same uid in the client's world.
    EXPECT_EQ(onClient.GetBackpack()->GetChildren().size(), 1u);
}

TEST_F(AvatarTest, IsAPlayersWhileItsPlayerIsInItsWorldWhateverItAnsweredBefore) {
    QVAvatar& avatar = MakeAvatar(SERVER_OWNER, 5);
    QVPlayerCharacterComponent& character = avatar.PlayerCharacter;
    // Asks twice, first through the component and then through the avatar, so an answer kept from
    // the first question is tested too.
    const auto expect = [&](bool player, const char* what) {
        EXPECT_EQ(character.IsPlayer(), player) << what;
        EXPECT_EQ(avatar.IsPlayerAvatar(), player) << what << ", asked again";
    };
    expect(true, "with its player");
    character.PlayerUid.Set(QVPlayerCharacterComponent::kNoPlayer);
    expect(false, "without a uid");
    character.PlayerUid.Set(5);
    expect(true, "with its uid again");

    // An entity of the client's world lends its GUID. The avatar lives on the server, where
    // nothing has that GUID yet, so it counts as nobody's.
    const QVEntity& elsewhere = Spawn(Root(FrameWorkType::Players, CLIENT_OWNER));
    character.PlayerGuid.Set(elsewhere.GetGuid());
    expect(false, "with a player of the other world");
    auto& arriving = MakeEntity<QVPlayer>(SERVER_OWNER);
    // The player takes the borrowed GUID before it enters the world, as that is the one the avatar
    // already names.
    arriving.Guid.Guid.Set(elsewhere.GetGuid());
    arriving.EnterWorld();
    // Nothing on the avatar has changed since it last answered no, so the arrival itself has to
    // overturn that answer, just as the player's end does below.
    expect(true, "once a player of that GUID enters its world");
    arriving.Destroy();
    expect(false, "once that player is gone");
}

TEST_F(AvatarTest, APlayerCollapsesAsARagdollAndStaysDown) {
    AddFloor(CLIENT_OWNER);
    RecordEvents(CLIENT_OWNER);
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid);
    avatar.PlayerId = "ann";
    avatar.Humanoid.DeadMode.Set(DeadShowMode::Ragdoll);
    // A kinematic main body holds the avatar in place, which keeps the head above 0.8 until the
    // death.
    avatar.Rigidbody()->SetKinematic(true);
    StepFrames(5);
    const Node& head = *avatar.GetBodyPart(BodySlot::Head)->GetGameObject();
    EXPECT_GT(head.Position().y, 0.8f);

    avatar.Humanoid.Health.Set(0);
    // Kind 11 is asked for and must be missing: this death tells of itself by 59, with the player
    // and the avatar, then 76, then 101 with the player's id, in that order.
    EXPECT_EQ(Events({11, 59, 76, 101}),
              fmt::format("59 {0} {1}|76 1 {1}|101 {2} ann", avatar.PlayerCharacter.PlayerGuid(), avatar.GetGuid(),
                          Root(FrameWorkType::Players, CLIENT_OWNER).GetGuid()));
    StepSeconds(5);
    // Unlike the avatar that falls apart, this one keeps its head in its own tree. After five
    // seconds the head is at most 0.5 high, so the body has not got up again.
    EXPECT_TRUE(head.IsWithin(*avatar.GetGameObject()));
    EXPECT_NEAR(head.Position().y, 0.2f, 0.3f);
}

TEST_F(AvatarTest, OnlyTheServerDestroysWhatFallsOutOfTheWorld) {
    // Handles rather than references, because the server's avatar is gone after the steps and its
    // handle then tests false. Both avatars start equally deep, so the world is the sole
    // difference.
    const Handle<QVAvatar> onServer = AddAvatar(SERVER_OWNER, -1, {0, -2000, 0});
    const Handle<QVAvatar> onClient = AddAvatar(CLIENT_OWNER, -1, {0, -2000, 0});
    StepFrames(2);
    EXPECT_FALSE(onServer);
    EXPECT_TRUE(onClient);
}

TEST_F(AvatarTest, TheRagdollIsSimulatedOnlyWhileSomethingHoldsItOrItIsSoft) {
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid);
    const anim::Reaction& reaction = *avatar.Humanoid.ReactionAvatar();
    const Node& ragdoll = avatar.Humanoid.AnimAvatar()->GetNode();
    QVEntity& holder = Spawn(Workspace(CLIENT_OWNER));

    // The record of a joint from another entity wakes the simulation, and removing it puts the
    // ragdoll back to kinematic. Mode and layer change together and at once, without a frame
    // between.
    avatar.AddBodyJointRecord(holder);
    EXPECT_EQ(reaction.normalMode, anim::NormalMode::Active);
    EXPECT_EQ(ragdoll.Layer(), LayerDefine::AvatarPhysAnim);
    avatar.RemoveBodyJointRecord(holder);
    EXPECT_EQ(reaction.normalMode, anim::NormalMode::Kinematic);
    EXPECT_EQ(ragdoll.Layer(), LayerDefine::PhysAnimIgnoreCollision);

    // Softness needs no joint record: the last one has just been removed. The main collider
    // becomes a trigger, so it no longer pushes things away, and among the parts the root still
    // collides while the chest does not.
    avatar.Humanoid.StableMode.Set(StableMode::Soft);
    EXPECT_EQ(reaction.normalMode, anim::NormalMode::Unmapped);
    EXPECT_TRUE(avatar.RootBoxCollider()->IsTrigger());
    EXPECT_FALSE(avatar.GetAvatarChest()->PhysicsProperty.CanCollide());
    EXPECT_TRUE(avatar.GetBodyPart(BodySlot::Root)->PhysicsProperty.CanCollide());
}

// A camera keeps a standing avatar's hips in view, and a soft one's or a fallen one's as its ragdoll carries them.
TEST_F(AvatarTest, TheCameraFollowsTheHipsOfTheAvatarOrOfItsRagdoll) {
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid, {3, 0, 4});
    avatar.Humanoid.HumanCameraOffset.Set({0, 0.5f, 0});
    const float scale = avatar.HipHeightScale;
    // The point lies above the avatar's own position, at nine tenths of the scaled hip height plus
    // the camera offset of 0.5.
    EXPECT_THAT(avatar.GetCameraFollowPoint(), IsAt(3, 0.9f * QVAvatar::HipHeight * scale + 0.5f, 4));

    EXPECT_THAT(avatar.GetSubjectAllMarginCenter()[0], IsAt(3, 0.1f, 4)) << "its lowest point clears the ground";

    anim::Ragdoll& ragdoll = *avatar.Humanoid.AnimAvatar();
    // Finds the hips by the muscle's group, so the test does not depend on the order of the
    // muscles.
    const auto hips = std::ranges::find(ragdoll.Muscles(), anim::MuscleGroup::Hips, &anim::Muscle::Group);
    ASSERT_NE(hips, ragdoll.Muscles().end());
    anim::Reaction& reaction = *avatar.Humanoid.ReactionAvatar();
    const Vector3 onFeet{3, 0.9f * QVAvatar::HipHeight * scale + 0.5f, 4};
    // Follows the hips muscle, which is put at a height of 0.3 below; a scale of 1 would give 0.3
    // + 0.7 + 0.5 = 1.5.
    const Vector3 onRagdoll{8, 0.3f + 0.7f * scale + 0.5f, 1};
    struct Row {
        std::string_view situation;
        StableMode mode;
        anim::ReactionState reaction;
        Vector3 followed;
    };
    // The first row is the one that follows the feet. Softness alone is enough to follow the
    // ragdoll, and so is a hard avatar that is down or still getting up.
    for (const Row& row : {Row{"hard, on its feet", StableMode::Hard, anim::ReactionState::Avatar, onFeet},
                           Row{"soft", StableMode::Soft, anim::ReactionState::Avatar, onRagdoll},
                           Row{"hard, knocked down", StableMode::Hard, anim::ReactionState::Unpinned, onRagdoll},
                           Row{"hard, getting up", StableMode::Hard, anim::ReactionState::GetUp, onRagdoll}}) {
        avatar.Humanoid.StableMode.Set(row.mode);
        reaction.SetState(row.reaction);
        // The hips are placed after the mode and the state are set, so whatever those two do to
        // the ragdoll cannot shift the expected point. They lie away from the avatar in x and z as
        // well, so following the wrong one shows.
        hips->GetNode().SetPosition({8, 0.3f, 1});
        EXPECT_THAT(avatar.GetCameraFollowPoint(), IsAt(row.followed.x, row.followed.y, row.followed.z))
            << row.situation;
    }
}

TEST_F(AvatarTest, RunsItsStateMachineInTheWorldThatDecidesItsMoves) {
    // Stands in for the network and answers who simulates an object from a map by GUID. An object
    // that is not in the map belongs to the server.
    struct Owners final : SyncHostStandIn {
        int32_t GetNetworkOwner(const QVSceneInfo& object) const override {
            const auto found = byGuid.find(object.GetGuid());
            return found == byGuid.end() ? kServerNetworkOwner : found->second;
        }
        std::map<int32_t, int32_t> byGuid;
    } owners;
    // The owner is entered after the avatar is made, since the map needs its GUID.
    const auto avatar = [&](int32_t world, int32_t uid, int32_t simulatedBy, bool madeByServer) -> QVAvatar& {
        QVAvatar& made = MakeAvatar(world, uid);
        made.IsCreateByServer = madeByServer;
        owners.byGuid[made.GetGuid()] = simulatedBy;
        return made;
    };
    constexpr int32_t kServer = PhysicsSyncHost::kServerNetworkOwner;
    constexpr int32_t kOther = 7;
    struct Row {
        std::string_view avatar;
        QVAvatar& entity;
        bool runsHere;
    };
    // On the server the simulator decides: the state machine runs there unless a player simulates
    // the avatar. On a client it runs for the local player's avatar even while the server
    // simulates it, for another's avatar that the local player simulates, and for one that this
    // client made itself.
    const Row rows[] = {
        {"the server's, of nobody", avatar(SERVER_OWNER, -1, kServer, true), true},
        {"the server's, of a player whom it simulates", avatar(SERVER_OWNER, kOther, kServer, true), true},
        {"the server's, of a player who simulates it", avatar(SERVER_OWNER, kOther, kOther, true), false},
        {"the local player's", avatar(CLIENT_OWNER, kLocalUid, kServer, true), true},
        {"another player's", avatar(CLIENT_OWNER, kOther, kOther, true), false},
        {"another player's, which the local player simulates", avatar(CLIENT_OWNER, kOther, kLocalUid, true), true},
        {"made by this client", avatar(CLIENT_OWNER, kOther, kOther, false), true},
    };
    for (const Row& row : rows) EXPECT_EQ(row.entity.IsOwnStateAuthority(), row.runsHere) << row.avatar;
}

TEST_F(AvatarTest, APlatformAvatarCannotDieButItsCopyCan) {
    auto& original = Spawn<QVPlatformAvatar>(Workspace());
    // The platform avatar stops at 1, so setting 0 does not kill it.
    original.Humanoid.Health.Set(0);
    EXPECT_EQ(original.Humanoid.Health(), 1);

    auto& copy = *CoreFunction::Clone(original, &Workspace())->As<QVAvatar>();
    // The protection is not carried over by cloning, so the same write that left the original at 1
    // kills the copy.
    EXPECT_FALSE(copy.IsCannotDestory);
    copy.Humanoid.Health.Set(0);
    EXPECT_TRUE(copy.IsDeath());

    // To scripts the copy is a plain avatar, though it keeps the class index; the original cannot be renamed.
    const QVAvatar& plain = Spawn<QVAvatar>(Workspace());
    EXPECT_EQ(copy.Info.ClassNameIndex(), QVPlatformAvatarIndex);
    // Each print gives one part of the expected text, with tabs between its values and a bar
    // between prints. The copy answers false for PlatformAvatar although its class index says so,
    // thus the script's answer does not rest on the index alone. Assigning the original's name
    // changes nothing, and the helpers refuse to rename or destroy it, while both work on the
    // copy.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local h, original, copy, plain = ScriptApiHelper, World.Find({0}), World.Find({1}), World.Find({2})
        print(original:IsA("PlatformAvatar"), original:IsA("Avatar"), copy:IsA("PlatformAvatar"), copy:IsA("Avatar"),
              plain:IsA("PlatformAvatar"))
        original.Name = "Other"
        print(h.SetEntityNameForLua({0}, "Other", 1), original.Name, h.SetEntityNameForLua({1}, "Copy", 1), copy.Name)
        print(h.EntityDestroyForLua({0}, 1), h.EntityDestroyForLua({1}, 1)))",
                                      original.GetGuid(), copy.GetGuid(), plain.GetGuid())),
              "true\ttrue\tfalse\ttrue\tfalse|false\tPlatformAvatar\ttrue\tCopy|false\ttrue");
}

TEST_F(AvatarTest, ReadsHealthInItsOlderForms) {
    auto& avatar = MakeEntity<QVAvatar>();
    // The values go out in the order of their bits, lowest first, as the component reads them: bit
    // 3, then 25, then 30.
    msgpack::Writer writer;
    msgpack::Write(writer, 99.9f);
    msgpack::Write(writer, int32_t{7});
    msgpack::Write(writer, std::string("Ann"));
    const Bytes stored = writer.Take();
    msgpack::Reader reader(stored);
    // The mask tells which values the stream holds. The 7 under bit 25 must be read past even
    // though it leaves no mark, or the name after it would be read from the wrong place.
    avatar.Humanoid.Deserialize(reader, 1 << 3 | 1 << 25 | 1 << 30);
    EXPECT_EQ(avatar.Humanoid.Health(), 99);
    EXPECT_EQ(avatar.Humanoid.ShowName(), "Ann");
    // The older health under bit 3 is marked at bit 32, the index by which scripts write it today.
    // The 64-bit one is needed, as a shift by 32 does not fit an int.
    EXPECT_EQ(avatar.Humanoid.Tag(), int64_t{1} << 32 | 1 << 30);

    legacy::HumanoidComponent old;
    old.Health = 300.5f;
    old.MaxHealth = 400;
    ASSERT_TRUE(avatar.IComponentToQVComponent(old));
    // The fraction is dropped, so 300.5 becomes 300 and the 99.9 above became 99. The 2 seconds
    // below were not set here: they come with the older record.
    EXPECT_EQ(avatar.Humanoid.Health(), 300);
    EXPECT_EQ(avatar.Humanoid.ResurrectionTime(), 2);
}

// An older record made afresh has the settings of its own format, which an avatar converted from it takes over: it
// walks, jumps and climbs, where zeros would leave it standing.
TEST_F(AvatarTest, TakesTheSettingsOfAFreshOlderRecord) {
    auto& avatar = MakeEntity<QVAvatar>();
    QVHumanoidComponent& humanoid = avatar.Humanoid;
    // These are put off their expected values first, so that the speed of 4 and the white colour
    // can only come from the record.
    humanoid.MoveSpeed.Set(9);
    humanoid.DisplayNameColor.Set(Vector3());
    ASSERT_TRUE(avatar.IComponentToQVComponent(legacy::HumanoidComponent{}));
    // The first tuple fixes the type for the whole list, so the rows after it can be plain braces.
    for (const auto& [name, value, expected] : {std::tuple{"MoveSpeed", humanoid.MoveSpeed(), 4.0f},
                                                {"JumpSpeed", humanoid.JumpSpeed(), 12.0f},
                                                {"ClimbRate", humanoid.ClimbRate(), 0.7f},
                                                {"MaxAngleSlope", humanoid.MaxAngleSlope(), 45.0f},
                                                {"CarVelocity", humanoid.CarVelocity(), 3000.0f},
                                                {"StepUpHigh", humanoid.StepUpHigh(), 0.4f},
                                                {"GravityMultiplier", humanoid.GravityMultiplier(), 3.8f},
                                                {"ResurrectionTime", humanoid.ResurrectionTime(), 2.0f}}) {
        EXPECT_EQ(value, expected) << name;
    }
    EXPECT_EQ(humanoid.DisplayNameColor(), Vector3::One());
    // Zero is taken over as it stands, for the maximum too, although a script's write would be
    // held to at least 1.
    EXPECT_EQ(humanoid.Health(), 0);
    EXPECT_EQ(humanoid.MaxHealth(), 0);
}

// The two movement settings are stored and reach scripts; what the commands and states write beside them is not.
TEST_F(AvatarTest, ItsMovementSettingsComeFromScenesOlderRecordsAndScripts) {
    auto& avatar = MakeEntity<QVAvatar>();
    QVPhysicMovementComponent& movement = avatar.PhysicMovement;
    // The component starts with 2 and 40 while a fresh older record holds 1 and 10, so an avatar
    // differs by whether it was converted from one.
    EXPECT_EQ(movement.GravityMultiplier(), 2);
    EXPECT_EQ(movement.TurnSpeed(), 40);
    const legacy::PhysicMovementComponent fresh;
    EXPECT_EQ(std::pair(fresh.GravityMultiplier, fresh.TurnSpeed), std::pair(1, 10.0f));

    // Reads an older record stored as an array of those values.
    const auto convert = [&](std::vector<float> values) {
        msgpack::Writer writer;
        writer.WriteArrayHeader(values.size());
        if (!values.empty()) msgpack::Write(writer, static_cast<int32_t>(values[0]));
        if (values.size() > 1) msgpack::Write(writer, values[1]);
        movement.ClearPropertyTag();
        EXPECT_TRUE(avatar.IComponentToQVComponent(msgpack::Decode<legacy::PhysicMovementComponent>(writer.Take())));
        return std::tuple(movement.GravityMultiplier(), movement.TurnSpeed(), movement.Tag() & 3);
    };
    // Both values differ from 2 and 40, so bits 0 and 1 are set, which makes 3.
    EXPECT_EQ(convert({3, 25.5f}), std::tuple(3, 25.5f, 3));
    EXPECT_EQ(convert({3, 25.5f}), std::tuple(3, 25.5f, 0)) << "the same values mark nothing";
    // An empty array gives zeros, not the 1 and 10 of a fresh record, and both count as changes.
    EXPECT_EQ(convert({}), std::tuple(0, 0.0f, 3));

    // A script's number reaches the whole-number setting as the script bridge hands it over.
    for (const auto& [written, stored] : {std::pair(2.9, 2), {-2.9, -2}}) {
        avatar.SetValueForLua(PhysicMovementComponentIndex, 0, NumberAs(ValueKind::Int32, written));
        EXPECT_EQ(avatar.GetValueForLua(PhysicMovementComponentIndex, 0), PropertyValue(stored)) << written;
    }
    avatar.SetValueForLua(PhysicMovementComponentIndex, 1, 1e6f);
    EXPECT_EQ(movement.TurnSpeed(), 1e6f) << "without a clamp";

    // Steering gives the original some movement of the moment before it is cloned. The copy takes
    // the stored turn speed but starts with no direction, the usual ground check distance and no
    // earlier rotation.
    movement.Steer({1, 0}, {1, 0}, false);
    auto& copy = *CoreFunction::Clone(avatar, &Workspace())->As<QVAvatar>();
    EXPECT_EQ(copy.PhysicMovement.TurnSpeed(), 1e6f);
    EXPECT_EQ(copy.PhysicMovement.DesDic, Vector2::Zero());
    EXPECT_EQ(copy.PhysicMovement.GroundCheckDistance, 0.3f);
    EXPECT_EQ(copy.PhysicMovement.PreRotation, Quaternion::Identity());
}

// However slow the avatar that changed last, a grounded one still climbs onto a step at two metres a second.
TEST_F(AvatarTest, TheLastMoveSpeedGivenToAHumanoidBoundsHowFastAGroundedAvatarRises) {
    // The bound is static and outlives the test, so it is kept here and put back at the end. The
    // checks in between are EXPECTs, which do not leave the test when they fail.
    const float before = QVPlayerStateManagerComponent::AvatarYSpeed;
    QVAvatar& first = AddAvatar();
    QVAvatar& second = AddAvatar(CLIENT_OWNER);
    // The bound is the larger of 2 and the last speed given, whichever avatar got it and in either
    // world: 1.5 and 0 both give 2, while 9 gives 9.
    for (const auto& [avatar, speed, bound] :
         {std::tuple{&first, 7.0f, 7.0f}, {&second, 1.5f, 2.0f}, {&first, 0.0f, 2.0f}, {&second, 9.0f, 9.0f}}) {
        avatar->Humanoid.MoveSpeed.Set(speed);
        EXPECT_EQ(QVPlayerStateManagerComponent::AvatarYSpeed, bound) << speed;
    }
    QVPlayerStateManagerComponent::AvatarYSpeed = before;
}

TEST_F(AvatarTest, TakesAJointTurnFromAnOlderRecord) {
    auto& avatar = MakeEntity<QVAvatar>();
    legacy::HumanoidSkeletonRotationComponent old;
    old.Angle = 30;
    old.SkeletonName = "Head";
    // The conversion answers true for a record it takes over; for the animator state and the seat
    // in the next test it answers false.
    ASSERT_TRUE(avatar.IComponentToQVComponent(old));
    EXPECT_EQ(avatar.HumanoidSkeletonRotation.Angle(), 30);
    EXPECT_EQ(avatar.HumanoidSkeletonRotation.SkeletonName(), "Head");
}

TEST_F(AvatarTest, AnOlderFileKeepsItsAnimatorStateAndItsSeatToItself) {
    auto& avatar = MakeEntity<QVAvatar>();
    // The present values are noted rather than assumed, so the test still holds if the defaults
    // change.
    const ActionState action = avatar.State.State();
    const float speed = avatar.State.Speed();
    legacy::StateComponent state;
    state.State = ActionState::Death;
    state.Speed = 3;
    legacy::VehicleStateComponent riding;
    riding.seatGuid = 77;
    // Both records are refused as a whole. The state holds Death and a speed of 3, which would
    // show at once if any of it got through.
    EXPECT_FALSE(avatar.IComponentToQVComponent(state));
    EXPECT_FALSE(avatar.IComponentToQVComponent(riding));
    EXPECT_EQ(avatar.State.State(), action);
    EXPECT_EQ(avatar.State.Speed(), speed);
    EXPECT_EQ(avatar.VehicleState.SeatGuid(), 0);
}

TEST_F(AvatarTest, TheDefaultBodyGoesWithItsSixteenthMesh) {
    // Set before the default body is asked for, so that the service can load it through the scene
    // file hooks.
    SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
    QVAvatarService& service = QVAvatarService::sharedInstance();
    auto& avatar = Spawn<QVAvatar>(Workspace());
    service.GenerateDefaultAvatar(avatar);
    service.InitDefaultAvatarCache(avatar.GetGuid());

    std::string loaded;
    // Sixteen letters stand for sixteen mesh ids. At the start of each round, the last one
    // included, the default head is still there and nothing has been loaded, so the first fifteen
    // meshes are held back.
    for (const char id : std::string_view("abcdefghijklmnop")) {
        ASSERT_NE(avatar.GetAvatarHead(), nullptr);
        EXPECT_EQ(loaded, "");
        service.AddDefaultMesh(avatar.GetGuid(), avatar, {id}, {},
                               [&](auto*, auto& meshId, auto&) { loaded += meshId; });
    }
    // The sixteenth mesh releases all of them, in the order in which they were added.
    EXPECT_EQ(loaded, "abcdefghijklmnop");
    // Asking for the default body again does not bring it back: the avatar stays without children.
    service.GenerateDefaultAvatar(avatar);
    EXPECT_TRUE(avatar.GetChildren().empty());
}

TEST_F(AvatarTest, ATurnedJointHoldsItsAngleInEveryFrame) {
    QVAvatar& avatar = AddAvatar();
    avatar.HumanoidSkeletonRotation.Turn("Head", 30, 15);
    // Three frames tell a held angle from one that is added anew in every frame or lost to the
    // animation. The two angles add up once: 30 + 15 = 45.
    StepFrames(3);
    EXPECT_NEAR(avatar.GetSoltByName("Bip001 Head")->LocalEulerAngles().z, 45, 0.01f);

    const QVAvatar& copy = Replicated(avatar);
    EXPECT_EQ(copy.HumanoidSkeletonRotation.SkeletonName(), "Head");
    // The copy receives 30, the angle alone, and not the 45 that the bone shows.
    EXPECT_EQ(copy.HumanoidSkeletonRotation.Angle(), 30);
}

TEST_F(AvatarTest, ShowsItsSpawnHaloOnlyWhileProtectedAndAlive) {
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, -1, {0, 1, 0});
    // The halo exists from the start and is switched on and off, so the pointer found here serves
    // for the whole test.
    const Node* halo = avatar.GetGameObject()->FindDescendant("CSTX (6)(Clone)");
    ASSERT_NE(halo, nullptr);
    EXPECT_FALSE(halo->IsActiveSelf());

    // The protection lasts half a second: it shows after one frame and is over once 0.6 seconds
    // more have passed.
    avatar.Humanoid.ForceFiledDuration.Set(0.5f);
    StepFrames(1);
    EXPECT_TRUE(halo->IsActiveSelf());
    EXPECT_NEAR(halo->LocalPosition().x, 0.8f, 1e-5f);
    // Below the head, about the legs.
    EXPECT_LT(halo->Position().y, avatar.GetAvatarHead()->Transform.WorldPosition().y - 0.5f);

    StepSeconds(0.6);
    EXPECT_FALSE(halo->IsActiveSelf());
    // Five seconds are far from over one frame later, so it is the death that hides the halo this
    // time.
    avatar.Humanoid.ForceFiledDuration.Set(5);
    avatar.Humanoid.Health.Set(0);
    StepFrames(1);
    EXPECT_FALSE(halo->IsActiveSelf());
}

TEST_F(AvatarTest, IsCarriedByBeltsAndByMovingGround) {
    QVPart& floor = AddFloor(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, -1, {2, 0, 0});
    // Lets the ground carry the avatar once, with a contact made by hand at 2 along x. Both calls
    // work on the same vector, friction first and the belt after it. No frame is stepped, so the
    // floor itself does not move between the checks.
    const auto carry = [&] {
        const physics::Hit ground{
            floor.PhysicsProperty.GetColliders().front(), floor.PhysicsProperty.Rigidbody(), {2, 0, 0}, Vector3::Up()};
        Vector3 extra;
        avatar.GroundCarry.PlayerFrictionMove(ground, extra);
        avatar.GroundCarry.AvatarBeltMoveLogic(ground, Vector3::Up(), extra);
        return extra;
    };
    EXPECT_THAT(carry(), IsAt(0, 0, 0));
    floor.PhysicsProperty.SetVelocity({3, 0, 0});
    floor.PhysicsProperty.SetAngularVelocity({0, 1, 0});
    // The floor's speed along x comes through whole. Its turn of 1 about the upright axis adds
    // √(2² + 0.5²), about 2.06, against z, more than the 2 that the distance along x alone would
    // give.
    EXPECT_THAT(carry(), IsAt(3, 0, -std::hypot(2.0f, 0.5f)));

    // From here the floor is loose ground instead of a belt. Its speed along the ground is passed
    // on, but the 2 upward is not, so {1, 2, 0} gives {1, 0, 0}.
    floor.PhysicsProperty.Anchored.Set(false);
    floor.PhysicsProperty.SetAngularVelocity({});
    floor.PhysicsProperty.SetVelocity({1, 2, 0});
    EXPECT_THAT(carry(), IsAt(1, 0, 0));
    floor.PhysicsProperty.SetVelocity({500, 0, 0});
    EXPECT_THAT(carry(), IsAt(0, 0, 0)) << "friction cannot hold on at this speed";
}

TEST_F(AvatarTest, AJointOrForceOnABodyPartTakesTheBoneBodyThatHoldsItsBoneOrElseTheMainBody) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5);
    StepFrames(2);
    anim::Ragdoll& ragdoll = *avatar.Humanoid.AnimAvatar();
    // Hands and feet are held by the limb above them; a part on a bone without a muscle by the capsule.
    const std::pair<BodySlot, physics::Body*> expected[] = {
        {BodySlot::LeftUpperLeg, BoneBody(avatar, "Bip001 L Thigh")},
        {BodySlot::LeftFoot, BoneBody(avatar, "Bip001 L Calf")},
        {BodySlot::RightPalm, BoneBody(avatar, "Bip001 R Forearm")},
        {BodySlot::LeftShoulder, avatar.Rigidbody()},
        {BodySlot::Root, &ragdoll.Muscles().front().GetBody()},
    };
    for (const auto& [slot, body] : expected) {
        SCOPED_TRACE(kBodySlotNames[static_cast<size_t>(slot)]);
        QVScenePrimitive* part = avatar.GetBodyPart(slot);
        // The last argument chooses: false gives the body of the bone that holds the part, true
        // the avatar's main body whichever slot was asked for.
        EXPECT_EQ(PhysicsHelper::GetVaildRigidBody(nullptr, part, false), body);
        EXPECT_EQ(PhysicsHelper::GetVaildRigidBody(nullptr, part, true), avatar.Rigidbody());
    }
}

TEST_F(AvatarTest, AHeavyBodyPartGivesItsMassToTheBoneBodyThatHoldsItsBone) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5);
    StepFrames(2);
    anim::Ragdoll& ragdoll = *avatar.Humanoid.AnimAvatar();
    // The root of the skeleton has no muscle: its part weighs on the first.
    const std::pair<BodySlot, physics::Body*> expected[] = {
        {BodySlot::LeftUpperLeg, BoneBody(avatar, "Bip001 L Thigh")},
        {BodySlot::Root, &ragdoll.Muscles().front().GetBody()},
    };
    for (const auto& [slot, body] : expected) {
        SCOPED_TRACE(kBodySlotNames[static_cast<size_t>(slot)]);
        QVPhysicsPropertyComponent& physics = avatar.GetBodyPart(slot)->PhysicsProperty;
        // The custom values have to be switched on along with the density. The mass is then
        // checked to be above 1, so that the part counts as heavy.
        physics.IsCustomPhysics.Set(true);
        physics.Density.Set(50);
        ASSERT_GT(physics.Mass(), 1);
        // The bone's body takes the part's mass in place of its own: the two are equal, not added
        // up.
        EXPECT_FLOAT_EQ(body->Mass(), physics.Mass());
    }
}

TEST_F(AvatarTest, MapScriptsAskThePhysicsHelperWhatCarriesAnAvatarsPartsAndWhatARayMeets) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5);
    auto& box = Spawn<QVPart>(Workspace());
    // Anchored, so the box is still at its place after the frames below. It is one unit high about
    // y = 0, which puts its top at 0.5 and the ray from y = 10 at a distance of 9.5.
    box.PhysicsProperty.Anchored.Set(true);
    box.Transform.SetSize(Vector3::One());
    box.Transform.SetPosition({5, 0, 0});
    StepFrames(2);
    const QVScenePrimitive& thigh = *avatar.GetBodyPart(BodySlot::LeftUpperLeg);
    // Counted on the ragdoll itself, so the script's number is compared with the real one and not
    // with a fixed figure.
    const size_t thighColliders = avatar.Humanoid.AnimAvatar()
                                      ->FindMuscle(*avatar.Humanoid.Body()->FindDescendant("Bip001 L Thigh"))
                                      ->Colliders()
                                      .size();
    // Seven prints make the seven parts of the expected text; doubled braces are single ones in
    // the script. SortInsert keeps a list in falling order and lets equal values stand, so 7 into
    // 9 7 5 gives 9 7 7 5, and the lower GUID lands behind the box's. Asking for ragdoll colliders
    // with a box in place of the avatar gives nil, as does a ray that meets nothing. The last two
    // calls print nothing: they just have to run without an error.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local P, avatar, thigh, box = PhysicsHelper, World.Find({}), World.Find({}), World.Find({})
        local body = P.GetVaildRigidBody(nil, thigh, false)
        print(body == P.GetHumanRagDollPart(avatar, thigh), body == P.GetHumanRagDollPartRigidbody(avatar, thigh),
            body ~= P.GetVaildRigidBody(nil, thigh, true),
            P.FindRelateToPhysBone(avatar, nil, false) == P.GetVaildRigidBody(nil, avatar, false))
        local colliders = P.GetHumanRagDollPartColliders(avatar, thigh)
        print(colliders.Count, P.GetHumanRagDollPartColliders(box, thigh))
        -- The widest of them along x is one of them.
        local widest = ScriptApiHelper.GetColloderBoundsSize(colliders)
        local found = false
        for i = 0, colliders.Count - 1 do found = found or colliders[i] == widest end
        print(found, ScriptApiHelper.GetColloderBoundsSize({{}}))
        print(P.IsHumanoidBodyPart(thigh, false), P.IsHumanoidBodyPart(box, false), P.FindParentAvatar(thigh, true) == avatar)
        local list = {{9, 7, 5}}
        P.SortInsert(list, 7)
        local guids = ScriptApiHelper.PhysicsHelper_RaycastAllObscuring(Ray(Vector3(5, 10, 0), Vector3(0, -1, 0)), 20, 1)
        P.SortInsert(guids, box.Guid - 1)
        print(table.concat(list, " "), guids.Count, guids[0] == box.Guid, guids[1] == box.Guid - 1)
        local hit = HitResult()
        print(P.RaycastEntity(Vector3(5, 10, 0), Vector3(0, -1, 0), hit, 20, -1, 1), hit.entity == box,
            P.RaycastAllEntitys(Ray(Vector3(50, 10, 0), Vector3(0, -1, 0)), 1))
        local hits = P.RaycastAll(Vector3(5, 10, 0), Vector3(0, -1, 0), 1)
        print(hits.Count, hits[0].Entity == box, hits[0].Distance)
        P.PhysicsBoneColliderStateChange(thigh, true)
        P.CreatRagdoll(avatar))",
                                      avatar.GetGuid(), thigh.GetGuid(), box.GetGuid())),
              fmt::format("true\ttrue\ttrue\ttrue|{}\tnil|true\tnil|true\tfalse\ttrue|9 7 7 "
                          "5\t2\ttrue\ttrue|true\ttrue\tnil|1\ttrue\t9.5",
                          thighColliders));
}

TEST_F(AvatarTest, TellsItsScriptsOfTouchesWhileItReportsThemAndRaysNameItAsAnAvatar) {
    ConnectPhysicsOnce();
    RecordEvents(SERVER_OWNER);
    AddFloor(SERVER_OWNER);
    QVAvatar& reporting = AddAvatar(SERVER_OWNER, -1, {-2, 0, 0});
    QVAvatar& quiet = AddAvatar(SERVER_OWNER, -1, {2, 0, 0});
    // One avatar reports and the other does not, with all else alike, so the difference in events
    // comes from this switch.
    reporting.SetNeedSendCollisionLuaEvent(true);
    reporting.SetName("Rex");
    StepFrames(2);
    ASSERT_TRUE(reporting.IsHumanLoaded);
    const PhysicsRaycastHit hit = PhysicsHelper::RaycastHit({-2, 5, 0}, Vector3::Down(), 10, SERVER_OWNER);
    EXPECT_EQ(hit.Entity, &reporting);
    // The ray gives the general text for an avatar from the language table, not the name Rex that
    // was set above.
    EXPECT_EQ(hit.Name, LanguageUtils::GetLanguage(3226));

    std::vector<std::string> landings;
    for (const QVAvatar* avatar : {&reporting, &quiet}) {
        auto& box = Spawn<QVPart>(Workspace());
        box.Transform.SetSize(Vector3::One() * 0.3f);
        box.Transform.SetPosition(avatar->Transform.Position() + Vector3{0, 3, 0});
        // Written down before the boxes fall, as the event must read: kind 58, phase 0 for the
        // start, the avatar, and the box twice.
        landings.push_back(fmt::format("58 0 {} {} {}", avatar->GetGuid(), box.GetGuid(), box.GetGuid()));
    }
    StepSeconds(1.5);
    const std::string events = Events({58});
    // Searched for within the text, because other touches may be recorded as well, such as those
    // with the floor.
    EXPECT_THAT(events, testing::HasSubstr(landings[0]));
    EXPECT_THAT(events, testing::Not(testing::HasSubstr(landings[1])));
}

TEST_F(AvatarTest, APartThatReportsTouchesHearsTheirStartFromItsAvatarButNotTheirEnd) {
    ConnectPhysicsOnce();
    RecordEvents(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar();
    avatar.SetNeedSendCollisionLuaEvent(true);
    QVScenePrimitive& chest = *avatar.GetAvatarChest();
    // The chest asks for touches itself, besides the avatar, so there are two receivers for one
    // contact.
    chest.PhysicsProperty.IsCollisionCallBack.Set(true);
    auto& box = Spawn<QVPart>(Workspace());
    // Far enough away that the two do not really meet: the contacts come from the listener calls
    // below alone.
    box.Transform.SetPosition({5, 0, 0});
    StepFrames(1);
    auto* listener = avatar.GetGameObject()->GetComponent<BehaviourCallBack>();
    ASSERT_TRUE(listener && listener->IsSendToChild);
    ASSERT_TRUE(chest.GetGameObject()->GetComponent<BehaviourCallBack>());

    // An end has no point of contact, so it is the avatar's alone.
    physics::Contact contact{chest.GetGameObject()->GetComponent<physics::Collider>(),
                             box.GetGameObject()->GetComponent<physics::Collider>(),
                             {},
                             {},
                             {},
                             {}};
    listener->OnContact(physics::ContactPhase::Enter, contact);
    listener->OnContact(physics::ContactPhase::Exit, contact);
    // The contacts are collected first and sent out here, so no event is there to read before this
    // call.
    CollisionCollector::Instance().Execute();
    const auto line = [&](int kind, const QVEntity& receiver) {
        return fmt::format("58 {} {} {} {}", kind, receiver.GetGuid(), box.GetGuid(), box.GetGuid());
    };
    // The start, phase 0, goes to the chest and then to its avatar; the end, phase 2, goes to the
    // avatar alone.
    EXPECT_EQ(Events({58}), fmt::format("{}|{}|{}", line(0, chest), line(0, avatar), line(2, avatar)));
}

// A script counts a pick-up or a hit by these, so a box that both hands touch at once is one touch.
TEST_F(AvatarTest, HearsOnceOfAPartThatTwoOfItsCollidersTouchInOneStep) {
    ConnectPhysicsOnce();
    RecordEvents(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar();
    avatar.SetNeedSendCollisionLuaEvent(true);
    auto& box = Spawn<QVPart>(Workspace());
    box.Transform.SetPosition({5, 0, 0});
    StepFrames(1);
    auto* listener = avatar.GetGameObject()->GetComponent<BehaviourCallBack>();
    ASSERT_TRUE(listener);
    // Counts the signal meant for the engine's own code, which has to hold to the same rule as the
    // script's event.
    int touches = 0;
    const Subscription touched =
        PhysicsHooks::Get().avatarTouched.Connect([&](QVSceneInfo&, QVSceneInfo&) { ++touches; });

    for (const BodySlot slot : {BodySlot::LeftHand, BodySlot::RightHand}) {
        auto* own = avatar.GetBodyPart(slot)->GetGameObject()->GetComponent<physics::Collider>();
        ASSERT_TRUE(own);
        // Two contacts with different colliders of the avatar but the same box are gathered before
        // anything is sent, as when both hands touch it in one step.
        listener->OnContact(physics::ContactPhase::Enter,
                            {own, box.GetGameObject()->GetComponent<physics::Collider>(), {}, {}, {}, {}});
    }
    // Sending them out merges the pair by avatar and box, which leaves one event and one signal.
    CollisionCollector::Instance().Execute();
    EXPECT_EQ(Events({58}), fmt::format("58 0 {} {} {}", avatar.GetGuid(), box.GetGuid(), box.GetGuid()));
    EXPECT_EQ(touches, 1);
}

}  // namespace
}  // namespace qv::test
