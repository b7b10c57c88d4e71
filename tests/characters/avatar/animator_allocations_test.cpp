// Counts the blocks that the program allocates, so that a test can show that a path allocates none.

#include "characters/avatar/animation/animation.h"
#include "engine/animation/clip.h"
#include "fixtures/avatar/avatar_test.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"
#include "support/replaced_allocator.h"

namespace {

/// Blocks allocated in this thread while counting.
thread_local int allocations = 0;
thread_local bool counting = false;

}  // namespace

bool qv::test::AllowAllocation() {
    if (counting) ++allocations;
    return true;
}

namespace qv::test {
namespace {

constexpr double kFrame = 1.0 / 32;

using AnimatorAllocations = AvatarTest;

TEST_F(AnimatorAllocations, StartingFadingAndStoppingClipsInTurnAllocatesNothingOnceWarm) {
    auto clip = std::make_shared<anim::Clip>();
    clip->SetCurve("", "m_LocalPosition.x", Curve::Linear(0, 0, 1, 1));
    GameResourceManager::Instance().AddQVAssetToCache("qvasset://QVAnimation/Walk",
                                                      std::shared_ptr<const anim::Clip>(clip));
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5);
    std::vector<QVAnimation*> animations;
    for (const int32_t level : {0, 1, 1, 3}) {
        QVAnimation& animation = Spawn<QVAnimation>(avatar);
        animation.NewAnimation.ClipId.Set("qvasset://QVAnimation/Walk");
        animation.NewAnimation.AnimationPriority.Set(level);
        animation.NewAnimation.PlayAnimationTrack.Set(true);
        animations.push_back(&animation);
    }
    StepFrames(1, kFrame);
    QVAnimatorComponent& animator = avatar.Animator;

    // Every path: a fade in, a weight change, a fade out to its end, a restart, a stop at once.
    const auto cycle = [&] {
        for (QVAnimation* animation : animations) animator.CrossFade(*animation, 0.1f, 1, 1, 0.25);
        for (int frame = 0; frame < 4; ++frame) animator.Update();
        for (QVAnimation* animation : animations) animator.SetWeight(*animation, 0.5f, 0.1f);
        for (int frame = 0; frame < 4; ++frame) animator.Update();
        animator.CrossFade(*animations[1], 0, 1, 1, 0);
        for (QVAnimation* animation : animations) animator.Stop(*animation, 0.1f);
        for (int frame = 0; frame < 4; ++frame) animator.Update();
        EXPECT_FALSE(animator.HasPlayables()) << "every fade-out has ended";
        for (QVAnimation* animation : animations) animator.CrossFade(*animation, 0, 1, 1, 0);
        for (QVAnimation* animation : animations) animator.Stop(*animation, 0);
    };
    cycle();
    counting = true;
    for (int round = 0; round < 20; ++round) cycle();
    counting = false;
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace qv::test
