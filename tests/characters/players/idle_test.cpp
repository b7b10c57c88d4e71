#include <gmock/gmock.h>

#include "characters/players/player.h"
#include "characters/players/player_hooks.h"
#include "characters/players/players_module.h"
#include "engine/input/inject.h"
#include "fixtures/avatar/avatar_test.h"
#include "support/frames.h"

namespace qv::test {
namespace {

/// The local player of a client, and time that passes ten seconds in each step.
class IdleTest : public AvatarTest {
protected:
    static constexpr double kStep = 10;

    IdleTest() {
        RegisterPlayerClasses();
        RecordEvents(CLIENT_OWNER);
        Clock::SetFixedDeltaTime(kStep);
        Clock::SetTimeScale(static_cast<float>(kStep / Clock::kMaxFrameTime));
        player.Player.Account.Set("amy");
        player.Player.PlayerUid.Set(kLocalUid);
        player.EnterWorld();
        player.SetParent(&Root(FrameWorkType::Players, CLIENT_OWNER));
    }
    ~IdleTest() override { Clock::Reset(); }

    void Steps(int count) { StepFrames(count, Clock::kMaxFrameTime); }

    QVPlayer& player = MakeEntity<QVPlayer>(CLIENT_OWNER);
    std::vector<std::string> kicks;
    Subscription onKick = PlayerHooks::Get().idleKick.Connect(
        [this](const std::string& reason, const std::string& account) { kicks.push_back(reason + " " + account); });
};

TEST_F(IdleTest, AQuietPlayerIsToldOfAfterTwoMinutesAndAsksToLeaveAfterTwenty) {
    // Idle from the first step on: at exactly 120 seconds nothing is said yet.
    Steps(13);
    EXPECT_EQ(Events({15}), "");
    Steps(1);
    EXPECT_EQ(Events({15}), fmt::format("15 {} 10", player.GetGuid()));

    // A key held in a step starts the stretch anew.
    input::inject::Press(input::KeyCode::W);
    Steps(1);
    input::inject::Release(input::KeyCode::W);
    Steps(13);
    EXPECT_EQ(Events({15}), "");
    Steps(1);
    EXPECT_EQ(Events({15}), fmt::format("15 {} 10", player.GetGuid()));

    Steps(107);
    EXPECT_TRUE(kicks.empty());
    Steps(1);
    EXPECT_THAT(kicks, testing::ElementsAre(testing::EndsWith(" amy")));
    Events({15});

    // The editor's test play is told, but nobody leaves it.
    kicks.clear();
    RunAs(ApplicationType::Studio);
    Steps(2);
    EXPECT_TRUE(kicks.empty());
    EXPECT_NE(Events({15}), "");
}

}  // namespace
}  // namespace qv::test
