#include <gmock/gmock.h>

#include "net/stream/state/sync_constants.h"
#include "online/sync/physics/jitter_buffer.h"

namespace qv {
namespace {

using namespace PySyncContants;

// The playout asks for the avatars in every step with one result for every link, so what a result held before must
// never reach the next answer.
TEST(JitterBuffer, TheInterpolatedAvatarsAreThoseOfTheFramesAroundTheClockAlone) {
    PySyncJitterBuffer buffer;
    for (const uint32_t frame : {0u, 6u, 12u, 18u}) {
        const AvatarState avatar{.client_index = 1, .head_position = {static_cast<float>(frame), 0, 0}};
        *buffer.Insert(frame) = {.avatarState = {avatar}, .remoteFrameNum = frame};
    }
    buffer.Start(0);
    buffer.AdvanceTime(18.0 / PhysicsFrameRate);

    PySyncJitterBuffer::Interpolated result{.avatars = {{.client_index = 9}, {.client_index = 1}},
                                            .resetSequence = 5,
                                            .localFrameNum = 77,
                                            .remoteFrameNum = 77};
    ASSERT_TRUE(buffer.GetInterpolatedAvatarState(0, result));
    ASSERT_EQ(result.avatars.size(), 1u);
    EXPECT_EQ(result.avatars[0].client_index, 1);
    EXPECT_GE(result.avatars[0].head_position.x, 6);
    EXPECT_LE(result.avatars[0].head_position.x, 12);
    EXPECT_EQ(result.resetSequence, 0);
    EXPECT_EQ(result.remoteFrameNum, 6);

    // Before the clock starts there is nothing to show, and nothing of the last answer stays.
    PySyncJitterBuffer idle;
    EXPECT_FALSE(idle.GetInterpolatedAvatarState(0, result));
    EXPECT_THAT(result.avatars, testing::IsEmpty());
}

}  // namespace
}  // namespace qv
