/*
 * Checks the avatar's figure as a whole: its attachments, its rig, its proportions under a body
 * size, its clips and its look. Spawning a QVAvatarRetarget binds the skeleton and builds the tree
 * of BoneNodes, whose offsets Retargeting adds to the pose that the animator wrote. Tests that
 * need an exact moment call Pose, WritePose and Retargeting themselves, in that order, and the
 * others let frames pass. Lengths are compared in world space, mostly with the floor's top at y =
 * 0.
 */
#include <bit>

#include "characters/appearance/attachment.h"
#include "characters/appearance/face.h"
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "characters/avatar/retarget/avatar_retarget.h"
#include "characters/avatar/retarget/bone_tables.h"
#include "characters/players/character_creation.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/event_service.h"
#include "core/object_model/placed/bounds_utils.h"
#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/config_mgr.h"
#include "dressed_test.h"
#include "engine/animation/animator.h"
#include "engine/audio/clip.h"
#include "engine/render/mesh.h"
#include "fixtures/render/stage.h"
#include "net/protocol/records/outfit_service.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"
#include "world/parts/meshes/mesh_system.h"
#include "world/rendering/environment/environment.h"

namespace qv {
namespace {

template <class T>
AssetPtr<T> Load(const std::string& id) {
    // The optional tells an answer of null from no answer yet, so a failed load ends the wait at
    // once. The caller gets null in both cases.
    std::optional<AssetPtr<T>> answer;
    GameResourceManager::Instance().LoadQVAsset<T>(id, [&](AssetPtr<T> asset) { answer = asset; });
    EXPECT_TRUE(test::StepUntil([&] { return answer.has_value(); }));
    return answer.value_or(nullptr);
}

class FigureTest : public DressedTest {
protected:
    /// Holds the avatar at that share of one of the built-in clips.
    void Pose(QVAvatar& avatar, const std::string& motion, float progress) {
        const AssetPtr<anim::Clip> clip = Load<anim::Clip>("qvasset://QVAnimation/" + motion);
        ASSERT_TRUE(clip) << motion;
        // A list keeps its elements in place as it grows, so the pointers given to animators stay
        // valid while more poses are added.
        anim::Graph& graph = graphs_.emplace_back();
        anim::Playback& playback = graph.Mixer(0).Add(clip);
        // A share of 0.5 in a clip of 2 seconds gives the time 1. With the speed at 0, the clip
        // stays there however many frames pass.
        playback.time = progress * clip->Length();
        playback.speed = 0;
        avatar.Humanoid.SkeletonAnimator()->SetGraph(&graph);
        // The bones take the pose at once, so callers can measure without stepping a frame.
        avatar.Humanoid.SkeletonAnimator()->WritePose();
    }

    static float SoleHeight(const QVAvatar& avatar, BodySlot foot) {
        const QVScenePrimitive& part = *avatar.GetBodyPart(foot);
        float lowest = kInfinity;
        // The vertices are in the part's own space, so its node brings each into the world before
        // the heights are compared. Every vertex is tried because the lowest one changes as the
        // foot turns.
        for (const Vector3 vertex : part.MeshRender.Mesh()->GetGeometry().positions) {
            lowest = std::min(lowest, part.GetGameObject()->TransformPoint(vertex).y);
        }
        return lowest;
    }

private:
    std::list<anim::Graph> graphs_;
};

TEST_F(FigureTest, EachAttachmentLiesOnItsJointAndIsInTheTables) {
    for (const char* name : {"Avatarshop", "Avatarshopnv"}) {
        // The avatar stands away from the origin and is turned, so that a point placed in local
        // instead of world space would miss its joint.
        QVAvatar& avatar = AddAvatar(name, {2, 0, 3}, 40);
        const auto& rows = ConfigMgr::GetList<config::BodyPartAddMotor6DAndAttachmentConfig>();
        ASSERT_EQ(rows.size(), kBodySlotCount - 1);
        for (const auto& row : rows) {
            const std::string partName = LanguageUtils::GetEnglishLanguage(row.Name);
            // The children have to come in the order of the row's names, since both are compared
            // by index.
            const std::vector<QVEntity*> points = avatar.GetBodyPart(FindBodySlot(partName).value())->GetChildren();
            ASSERT_EQ(points.size(), row.AttachmentName.size()) << partName;
            for (size_t i = 0; i < points.size(); ++i) {
                const std::string& point = points[i]->Name();
                SCOPED_TRACE(partName + "/" + point);
                EXPECT_EQ(point, LanguageUtils::GetEnglishLanguage(row.AttachmentName[i]));
                // The name before the last "Attachment" tells whose joint the point marks, so
                // HeadAttachment belongs to Head. That part need not be the one that the point
                // hangs below.
                const BodySlot owner = FindBodySlot(point.substr(0, point.rfind("Attachment"))).value();
                // The bone is two levels above the part's node.
                const Node& bone = *avatar.GetBodyPart(owner)->GetGameObject()->Parent()->Parent();
                const Node* node = points[i]->As<QVAttachment>()->GetGameObject();
                ASSERT_TRUE(node);
                EXPECT_THAT(node->Position(), test::IsWithin(0.001f, bone.Position()));
                EXPECT_LT(Quaternion::Angle(node->Rotation(), bone.Rotation()), 0.2f);
            }
        }
    }
}

TEST_F(FigureTest, AnOutfitIsSlimUnlessItsSuitIsBroadAndStandsJustAboveAStepUnderTheOrigin) {
    struct Case {
        std::optional<int32_t> bodyMass;
        const char* figure;
    };
    // Its top is within the reach of the ray down from above the origin.
    AddPart({0, 0.25f, 0}, {2, 0.5f, 2});
    test::StepFrames(1);
    for (const auto& [bodyMass, figure] : {Case{std::nullopt, "Slim"}, Case{0, "Slim"}, Case{1, "Broad"}}) {
        SCOPED_TRACE(figure);
        proto::PlayerOutfitsInfo info;
        info.Nickname = "visitor";
        // Ensure creates the suit, so it is called only when there is a body mass. The first case
        // thus tests an outfit without a suit, and the second a suit whose mass is 0.
        if (bodyMass) info.CurUseSuit.Ensure().BodyMassType = *bodyMass;
        QVAvatar* avatar = CoreFunction::GetAvatarEntity(info, SERVER_OWNER);
        ASSERT_TRUE(avatar);
        EXPECT_EQ(avatar->Name(), "visitor");
        const auto* face = avatar->MatchChild<QVFace>([](const QVFace&) { return true; }, false);
        ASSERT_TRUE(face);
        EXPECT_THAT(face->Face.TextureId(), testing::HasSubstr(fmt::format("/{}/", figure)));
        // The step's top is at 0.25 + 0.25 = 0.5, and the avatar stands 0.1 above it.
        EXPECT_THAT(avatar->Transform.WorldPosition(), test::IsWithin(0.001f, Vector3{0, 0.6f, 0}));
        // The avatar has to be gone before the next case creates one at the same spot.
        avatar->Destroy();
        test::StepFrames(1);
    }
}

TEST_F(FigureTest, ItsRigMatchesTheStandardSkeletonAndStaysPut) {
    // Passes each late update of the frame loop on to the event service while the test lasts, so
    // the 600 frames below include it.
    const Subscription lateUpdates =
        FrameLoop::On(Phase::LateUpdate).Connect([] { QVEventService::SendIn(NONE_OWNER, EventTypeLateUpdate); });
    for (const char* name : {"Avatarshop", "Avatarshopnv"}) {
        SCOPED_TRACE(name);
        QVAvatar& avatar = AddAvatar(name);
        Spawn<QVAvatarRetarget>(avatar);
        const BoneNode* root = avatar.GetBoneNode();
        ASSERT_TRUE(root);
        int bound = 0;
        const std::function<void(const BoneNode&)> check = [&](const BoneNode& node) {
            // Only active nodes are read, because the lines below dereference both the bone and
            // the body part. The children of an inactive node are still visited.
            if (node.activeSelf) {
                ++bound;
                SCOPED_TRACE(node.bone->Name());
                EXPECT_LT(node.tposPositionOffset.Magnitude(), 0.001f);
                EXPECT_LT(Quaternion::Angle(node.tposRotationOffset, {}), 0.2f);
                // A part may also carry attachments for other joints, which are skipped here.
                const std::string own = node.bPartEntity->Name() + "Attachment";
                for (const QVEntity* point : node.bPartEntity->GetChildren()) {
                    if (point->Name() != own) continue;
                    const Vector3 placed = point->As<QVAttachment>()->GetGameObject()->Position();
                    EXPECT_THAT(placed, test::IsWithin(0.001f, node.bone->Position()))
                        << "the slot puts it on the bone";
                }
            }
            for (const auto& child : node.children) check(*child);
        };
        check(*root);
        EXPECT_EQ(bound, 18) << "every body part is bound";

        const Node& hand = *avatar.Humanoid.Body()->FindDescendant("Bip001 L Hand");
        const Vector3 before = hand.Position();
        // Retargeting adds its offsets to the pose that a bone already has. If nothing restored
        // that pose each frame, even a tiny offset would add up over this many frames.
        test::StepFrames(600);
        EXPECT_THAT(hand.Position(), test::IsWithin(0.001f, before)) << "no drift without a clip";
        avatar.Destroy();
    }
}

TEST_F(FigureTest, ARigPutsEachPartsOwnAttachmentOnItsBone) {
    QVAvatar& avatar = AddAvatar();
    QVScenePrimitive& head = *avatar.GetBodyPart(BodySlot::Head);
    auto* own = head.MatchChild<QVAttachment>([](QVAttachment& e) { return e.Name() == "HeadAttachment"; }, false);
    ASSERT_TRUE(own);
    // The attachment is moved and turned before the rig exists, so it can only lie on the bone
    // afterwards if binding puts it there.
    own->Transform.SetLocalPosition({0.02f, -0.05f, 0.03f});
    own->Transform.SetLocalRotation(Quaternion::Euler(0, 0, 20));
    Spawn<QVAvatarRetarget>(avatar);
    const Node& bone = *head.GetGameObject()->Parent()->Parent();
    EXPECT_THAT(own->GetGameObject()->Position(), test::IsWithin(0.001f, bone.Position()));
    EXPECT_LT(Quaternion::Angle(own->GetGameObject()->Rotation(), bone.Rotation()), 0.2f);
}

TEST_F(FigureTest, StandardisingTheBodyPartsPutsEachOnItsSkinnedMeshAndCanKeepItsNodesPose) {
    QVAvatar& avatar = AddAvatar();
    Spawn<QVAvatarRetarget>(avatar);
    BoneNode* root = avatar.GetBoneNode();
    ASSERT_TRUE(root);
    QVScenePrimitive& head = *avatar.GetBodyPart(BodySlot::Head);
    const Vector3 offset = MeshSystem::GetHumanOffset(head);
    ASSERT_GT(offset.Magnitude(), 0.001f) << "the head's mesh is skinned";
    // The head is pushed 0.1 off its place, so that the call below has something to correct.
    head.Transform.SetLocalPosition(offset + Vector3{0.1f, 0, 0});

    AnimRetargetService::BodyPartStandardization(*root, false);
    EXPECT_THAT(head.Transform.LocalPosition(), test::IsWithin(1e-4f, offset));

    // A turn of the node alone is the part's own, to save and replicate, only when the pose is replaced.
    constexpr int64_t kStoredRotationBit = 1 << 2;
    // This turns the node directly and leaves the part's Transform property out of it, as an
    // animation would.
    head.GetGameObject()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
    // With the tag cleared, a rotation bit seen later must come from the call in between.
    head.Transform.ClearPropertyTag();
    AnimRetargetService::BodyPartStandardization(*root, false);
    EXPECT_EQ(head.Transform.Tag() & kStoredRotationBit, 0);
    AnimRetargetService::BodyPartStandardization(*root, true);
    EXPECT_NE(head.Transform.Tag() & kStoredRotationBit, 0);
    EXPECT_THAT(head.Transform.LocalPosition(), test::IsWithin(1e-4f, offset));
}

TEST_F(FigureTest, ABodySizeStretchesThePartsFromTheirFirstSizeEachTime) {
    QVAvatar& avatar = AddAvatar();
    QVScenePrimitive& chest = *avatar.GetBodyPart(BodySlot::Chest);
    QVScenePrimitive& head = *avatar.GetBodyPart(BodySlot::Head);
    // The first sizes are read before any rig exists, as every later size is measured against
    // them.
    const Vector3 chestSize = chest.Transform.Size(), headSize = head.Transform.Size();
    auto* size = avatar.GetChild<QVBodySize>();
    ASSERT_TRUE(size) << "the template brings one";
    size->BodySize.HeightScale.Set(2);
    // The second round shows that the scale does not pile up: stretching the current size again
    // would make the chest four times as long instead of twice.
    for (int completion = 0; completion < 2; ++completion) {
        SCOPED_TRACE(completion);
        Spawn<QVAvatarRetarget>(avatar);
        // The chest's height runs along its own z axis, so only z doubles.
        EXPECT_THAT(chest.Transform.Size(), test::IsWithin(1e-4f, Vector3::Scale(chestSize, {1, 1, 2})));
        EXPECT_THAT(head.Transform.Size(), test::IsWithin(1e-4f, headSize)) << "the head follows HeadScale alone";
        // The root's offset has to stay the table's position, whatever the height scale and the
        // number of completions.
        const BoneNode& root = *avatar.GetBoneNode();
        EXPECT_THAT(root.tposPositionOffset,
                    test::IsWithin(1e-4f, AnimRetargetUtil::TposBones().at("Bip001").localPosition));
    }
}

TEST_F(FigureTest, ACompletionMakesTheCachedBoundsOfTheAvatarStale) {
    QVAvatar& avatar = AddAvatar();
    Spawn<QVAvatarRetarget>(avatar);
    // This first call fills the cache, without which the test could not notice a stale value.
    const Bounds before = BoundsUtils::UpdateGameEntityGoTreeBounds(&avatar);
    avatar.GetChild<QVBodySize>()->BodySize.HeightScale.Set(2);
    // Completes the rig again without spawning another QVAvatarRetarget.
    AnimRetargetService::AddHumaniodAniReTarget(avatar);
    const Bounds cached = BoundsUtils::UpdateGameEntityGoTreeBounds(&avatar);
    EXPECT_GT(cached.Size().y, before.Size().y * 1.1f) << "the body is taller";
    // Growing is not enough: the cached size must also equal the size that the render bounds give
    // for the taller body.
    EXPECT_THAT(cached.Size(), test::IsWithin(1e-5f, BoundsUtils::GetRenderGoTreeBounds(&avatar).Size()));
}

TEST_F(FigureTest, ItsBoundsAreItsCapsulesBoxInTheProportionsOfItsBody) {
    QVAvatar& avatar = AddAvatar();
    Spawn<QVAvatarRetarget>(avatar);
    const Bounds standard = avatar.GetBounds();
    // The capsule's box is 1.3 high and stands on the avatar's origin, so its centre is at half of
    // that, 0.65.
    EXPECT_THAT(standard.center, test::IsAt(0, 0.65f, 0));
    EXPECT_THAT(standard.Size(), test::IsAt(0.3f, 1.3f, 0.3f)) << "what it draws does not count";

    QVBodySizeComponent& body = avatar.GetChild<QVBodySize>()->BodySize;
    body.WidthScale.Set(2);
    body.HeightScale.Set(2);
    body.DepthScale.Set(0.5f);
    AnimRetargetService::AddHumaniodAniReTarget(avatar);
    // The height goes by the body for three quarters and by the head for the rest.
    const Bounds stretched = avatar.GetBounds();
    // The head's scale stays 1, so the height factor is 0.75 * 2 + 0.25 * 1 = 1.75. The width
    // becomes 0.3 * 2 = 0.6 and the depth 0.3 * 0.5 = 0.15.
    EXPECT_THAT(stretched.center, test::IsAt(0, 0.65f * 1.75f, 0));
    EXPECT_THAT(stretched.Size(), test::IsAt(0.6f, 1.3f * 1.75f, 0.15f));
}

TEST_F(FigureTest, ItsHeightFollowsTheBodySizeFromTheSolesToTheCrown) {
    const auto height = [&](float scale) {
        QVAvatar& avatar = AddAvatar();
        // The scale is set before the rig is built, which is when the parts are stretched.
        avatar.GetChild<QVBodySize>()->BodySize.HeightScale.Set(scale);
        Spawn<QVAvatarRetarget>(avatar);
        Pose(avatar, "Stand", 0);
        // No frame passes here, so the offsets are added by hand once the pose is written. Without
        // this call the bones would keep the clip's own proportions.
        AnimRetargetService::Retargeting(*avatar.GetBoneNode());
        float lowest = kInfinity, highest = -kInfinity;
        for (const BodySlot slot : {BodySlot::LeftFoot, BodySlot::Head}) {
            const QVScenePrimitive& part = *avatar.GetBodyPart(slot);
            for (const Vector3 vertex : part.MeshRender.Mesh()->GetGeometry().positions) {
                lowest = std::min(lowest, part.GetGameObject()->TransformPoint(vertex).y);
                highest = std::max(highest, part.GetGameObject()->TransformPoint(vertex).y);
            }
        }
        avatar.Destroy();
        return highest - lowest;
    };
    const float medium = height(1);
    // The limits are looser than the scales because the head does not grow with the body. With a
    // share of three quarters, as in the bounds, 1.2 would give about 1.15 and 0.85 about 0.89.
    EXPECT_GT(height(1.2f), medium * 1.1f);
    EXPECT_LT(height(0.85f), medium * 0.93f);
}

TEST_F(FigureTest, EachFrameAddsTheOffsetsThatTheTreeHoldsThen) {
    QVAvatar& avatar = AddAvatar();
    Spawn<QVAvatarRetarget>(avatar);
    // Takes each expected pose as a bone would, from a pose that no bone has.
    Node& probe = Node::Create("Probe");
    // Poses are compared bit by bit, without any tolerance, so even a different order of the
    // additions could show up as a failure.
    const auto bits = [](const Node& bone) {
        const Vector3 p = bone.LocalPosition();
        const Quaternion r = bone.LocalRotation();
        return std::bit_cast<std::array<uint32_t, 7>>(std::array{p.x, p.y, p.z, r.x, r.y, r.z, r.w});
    };
    const auto frame = [&](const char* what) {
        SCOPED_TRACE(what);
        // The animator writes first, since both the expected poses and Retargeting start from what
        // it leaves on the bones.
        avatar.Humanoid.SkeletonAnimator()->WritePose();
        BoneNode& root = *avatar.GetBoneNode();
        // Each bound bone as the tree says now, and one that nothing binds, which keeps the animation's pose.
        std::vector<std::pair<const Node*, std::array<uint32_t, 7>>> expected;
        const std::function<void(const BoneNode&)> collect = [&](const BoneNode& node) {
            // A bone may have been destroyed while the tree still holds its node, so its handle
            // can be empty. Such a node is skipped, but its children are still collected.
            if (Node* bone = node.bone.Get()) {
                if (node.activeSelf) {
                    probe.SetLocalPositionAndRotation({1e3f, 0, 0}, {});
                    probe.SetLocalPositionAndRotation(
                        node.addPosition + node.tposPositionOffset + bone->LocalPosition(),
                        node.addRotation * node.tposRotationOffset * bone->LocalRotation());
                    expected.emplace_back(bone, bits(probe));
                } else {
                    expected.emplace_back(bone, bits(*bone));
                }
            }
            for (const auto& child : node.children) collect(*child);
        };
        // The expected poses must be collected before Retargeting, which overwrites the local
        // poses they are computed from.
        collect(root);
        AnimRetargetService::Retargeting(root);
        for (const auto& [bone, pose] : expected) EXPECT_EQ(bits(*bone), pose) << bone->Name();
    };
    frame("bound");
    // The tree is not built again after this, so the new offset has to be read from it in the next
    // frame.
    avatar.SetBoneAdditionalTransform("Bip001 Head", {0.1f, 0.2f, 0.3f}, {10, 20, 30});
    frame("a script's offset");
    // The hand is hidden before the rig is built again, so the new tree has to leave it out while
    // the taller body changes the other offsets.
    avatar.GetBodyPart(BodySlot::LeftHand)->GetGameObject()->SetActive(false);
    avatar.GetChild<QVBodySize>()->BodySize.HeightScale.Set(1.5f);
    Spawn<QVAvatarRetarget>(avatar);
    frame("bound again, taller and without a hand");
    // The tree is left as it is, so Retargeting meets a node whose bone no longer exists.
    avatar.Humanoid.Body()->FindDescendant("Bip001 R Hand")->DestroyImmediate();
    frame("a bone gone");
}

TEST_F(FigureTest, ItStandsOnTheGroundAndRunsOnAlternateFeet) {
    QVAvatar& avatar = AddAvatar();
    // The sixteen shares run from 0 to 15/16. The end of the clip is left out.
    for (int step = 0; step < 16; ++step) {
        SCOPED_TRACE(step);
        Pose(avatar, "Stand", step / 16.0f);
        EXPECT_NEAR(SoleHeight(avatar, BodySlot::LeftFoot), 0, 0.005f);
        Pose(avatar, "Run", step / 16.0f);
        // A running foot may rise as far as it likes, so only its sinking into the ground is
        // limited.
        EXPECT_GT(SoleHeight(avatar, BodySlot::LeftFoot), -0.015f);
    }
    // At this moment of the run the right foot carries the body while the left one is well off the
    // ground. Clips with both feet in step would fail here.
    Pose(avatar, "Run", 0.2f);
    EXPECT_LT(SoleHeight(avatar, BodySlot::RightFoot), 0.015f);
    EXPECT_GT(SoleHeight(avatar, BodySlot::LeftFoot), 0.1f);
}

TEST_F(FigureTest, TheBuiltInSoundsDecode) {
    for (const char* name : {"Chime", "Jump", "Thud", "Breeze"}) {
        // Load also gives null when no answer came in time, so a sound that never arrives fails as
        // well.
        EXPECT_TRUE(Load<audio::Clip>(std::string("qvasset://QVSound/") + name)) << name;
    }
}

TEST_F(FigureTest, PlaysTheClipsOfItsTemplateThroughItsAnimationObjects) {
    // The animation objects get their updates through the event service, so the frame loop's
    // updates are passed on to it while the test lasts.
    const Subscription updates =
        FrameLoop::On(Phase::Update).Connect([] { QVEventService::SendIn(NONE_OWNER, EventTypeUpdate); });
    QVAvatar& avatar = AddAvatar();
    const QVEntity* folder = avatar.MatchChild<QVEntity>([](QVEntity& e) { return e.Name() == "Animation"; }, false);
    ASSERT_TRUE(folder);
    auto* run = folder->MatchChild<QVAnimation>([](QVAnimation& e) { return e.Name() == "Run"; }, false);
    ASSERT_TRUE(run);
    const Node& thigh = *avatar.Humanoid.Body()->FindDescendant("Bip001 L Thigh");
    // The rest pose is taken before anything plays, as both the swing and the return are measured
    // from it.
    const Quaternion rest = thigh.LocalRotation();

    run->NewAnimation.TransitionTime.Set(0.1f);
    EXPECT_TRUE(run->NewAnimation.Loop());
    run->NewAnimation.PlayAnimationTrack.Set(true);
    ASSERT_TRUE(test::StepUntil([&] { return run->NewAnimation.IsAnimationPlaying(); }));
    // This is three times the transition of 0.1 seconds, so the weight has reached 1 and the blend
    // is over.
    test::StepSeconds(0.3);
    EXPECT_TRUE(avatar.Animator.IsConnected(*run));
    EXPECT_FLOAT_EQ(run->NewAnimation.CurrentWeight(), 1);
    EXPECT_GT(Quaternion::Angle(rest, thigh.LocalRotation()), 5) << "the legs swing";

    run->NewAnimation.PlayAnimationTrack.Set(false);
    // Stopping blends out as well, so the thigh is back in its rest pose only after the
    // transition.
    test::StepSeconds(0.3);
    EXPECT_LT(Quaternion::Angle(rest, thigh.LocalRotation()), 0.01f) << "it stands again";
}

TEST_F(FigureTest, ItsStateSetsTheFloatParametersOfItsAnimator) {
    QVAvatar& avatar = AddAvatar();
    anim::Animator& animator = *avatar.Humanoid.SkeletonAnimator();
    avatar.State.Speed.Set(2);
    // The names do not match across the two sides: the state's Speed drives the parameter Forward,
    // and its BlendTreeRatio drives the parameter Speed.
    EXPECT_EQ(animator.GetFloat("Forward"), 2);
    avatar.State.BlendTreeRatio.Set(2);
    EXPECT_EQ(animator.GetFloat("Speed"), 2);

    // What the state held before the skeleton loaded reaches its animator.
    auto& other = dynamic_cast<QVAvatar&>(*EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, "Avatarshop"));
    // The speed is set before the avatar enters the workspace, and no change follows that could
    // send it to the animator later.
    other.State.Speed.Set(3);
    other.SetParent(&Workspace());
    ASSERT_TRUE(other.Humanoid.SkeletonAnimator());
    EXPECT_EQ(other.Humanoid.SkeletonAnimator()->GetFloat("Forward"), 3);
}

// With QUOVALE_TEST_PICTURES set, this leaves the pictures by which to judge a change to the figure.
TEST_F(FigureTest, ContactSheet) {
    test::Stage stage({400, 400});
    Spawn<QVEnvironment>(Workspace());
    stage.Camera().fieldOfView = 16;
    // The camera stands in front of the figure on the z axis and looks slightly down at the middle
    // of the body.
    stage.Look({0, 1.5f, 6.2f}, {0, 0.72f, 0});
    struct Shot {
        const char* motion;
        float progress, yaw;
    };
    // Each shot names a clip, the share of it to hold and the direction to turn the figure.
    const Shot shots[] = {{"Stand", 0, 180},       {"Stand", 0.5f, 140}, {"Stand", 0, 20},   {"Run", 0, 110},
                          {"Run", 0.2f, 90},       {"Run", 0.38f, 90},   {"Run", 0.5f, 150}, {"Jump", 1, 130},
                          {"JumpLoop", 0.5f, 100}, {"Fall", 0, 160},     {"Climb", 0, 60},   {"Climb", 0.5f, 10},
                          {"Sit", 0, 125}};
    for (const char* name : {"Avatarshop", "Avatarshopnv"}) {
        QVAvatar& avatar = AddAvatar(name);
        for (const Shot& shot : shots) {
            Pose(avatar, shot.motion, shot.progress);
            // A yaw of 180 adds up to a full turn, which leaves the avatar facing along its
            // unturned direction.
            avatar.Transform.SetRotation(Quaternion::Euler(0, shot.yaw + 180, 0));
            stage.Shoot();
            // The trousers are blue or violet, unlike the skin and whatever lies behind.
            const Color32 knee = stage.At(avatar.GetSoltByName("LeftUpperLegPoint")->Position());
            EXPECT_GT(knee.b, knee.g) << name << " " << shot.motion;
        }
        // The next template's avatar stands in the same place, so this one must not stay in the
        // picture.
        avatar.Destroy();
    }
}

}  // namespace
}  // namespace qv
