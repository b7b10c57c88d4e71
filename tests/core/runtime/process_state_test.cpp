/*
 * Checks the process-wide state of the runtime: the application's role, the current controller,
 * map versions, balances, configuration files, the event dispatcher, layer numbers and the
 * statistics counters. Much of it lives in singletons or global functions, so a test first brings
 * the state to a known point, through the fixture or a Reset call, and then follows how one change
 * shows up elsewhere. The order of calls inside a test matters, because later expectations build
 * on the values that earlier calls left behind.
 */
#include <gtest/gtest.h>

#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/config_files.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/stats_counter.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using ProcessState = test::RuntimeTest;

// Each case names one role, and the three role queries are compared with it, so exactly one of
// them may be true. A local client counts as single, and a studio takes the role of its debug type
// or is single without one.
TEST_F(ProcessState, EachKindOfProcessHasExactlyOneGameRole) {
    using App = ApplicationType;
    const struct {
        App type;
        bool local;
        DebugType debugRole;
        std::string_view role;
    } cases[] = {
        {App::Server, false, DebugType::None, "server"},  {App::Client, false, DebugType::None, "client"},
        {App::Client, true, DebugType::None, "single"},   {App::Studio, true, DebugType::None, "single"},
        {App::Studio, true, DebugType::Server, "server"}, {App::Studio, true, DebugType::Client, "client"},
    };
    for (const auto& [type, local, debugRole, role] : cases) {
        // The state is shared by all cases, so each one sets the whole of it again.
        QVAppService::sharedInstance().SetApp(type, local, false, true, true, nullptr, debugRole,
                                              PlayingMode::nonePlay);
        EXPECT_EQ(CoreFunction::IsGameServer(), role == "server");
        EXPECT_EQ(CoreFunction::IsNetWorkClientAppType(), role == "client");
        EXPECT_EQ(CoreFunction::IsGameSingle(), role == "single");
        // All cases pass nonePlay, which leaves the application type as the deciding part.
        EXPECT_EQ(CoreFunction::IsStudioAndNonRun(), type == App::Studio);
    }
}

TEST_F(ProcessState, OnlyTheCurrentControllerStepsDownWhenItDies) {
    auto old = std::make_unique<IAppController>();
    auto current = std::make_unique<IAppController>();
    QVAppService::sharedInstance().AppController = current.get();
    // The older controller dies while the newer one is registered. If its destructor cleared the
    // pointer without comparing, the live controller would be lost here.
    old.reset();
    EXPECT_NE(QVAppService::sharedInstance().AppController, nullptr);
    current.reset();
    EXPECT_EQ(QVAppService::sharedInstance().AppController, nullptr);
}

TEST_F(ProcessState, MapVersionsAreTakenApartOrRefusedWhole) {
    AppConst().SetCurNewStudioMapVersion("1.2.3");
    // The numbers 7 and 8 are readable, but the failing third part must keep them from being
    // stored, so 1, 2 and 3 remain.
    EXPECT_THROW(AppConst().SetCurNewStudioMapVersion("7.8.x"), DecodeError);
    EXPECT_EQ(AppConst().CurNewStudioMapVersion(), "1.2.3");
    EXPECT_EQ(AppConst().CurNewStudioMapBigVersion, 1);
    EXPECT_EQ(AppConst().CurNewStudioMapMiddleVersion, 2);
    EXPECT_EQ(AppConst().CurNewStudioMapSmallVersion, 3);
    // The other setter accepts a leading v, and its last part is still read as 4.
    AppConst().SetCurStudioMapVersion("v2.3.4");
    EXPECT_EQ(AppConst().CurStudioMapSmallVersion, 4);
    // Two parts are not enough for a version: the middle number becomes 0 instead of 3, and
    // nothing is thrown.
    AppConst().SetCurStudioMapVersion("2.3");
    EXPECT_EQ(AppConst().CurStudioMapMiddleVersion, 0);
}

TEST_F(ProcessState, OnlyAChangedBalanceIsAnnounced) {
    std::vector<int32_t> seen;
    const Subscription listening = AppEventDispatcher::instance().Add(
        AppEventID::MoneyInfoChange,
        [&](const EventData&) { seen.push_back(AppConst().Diamond() + AppConst().Gold()); });
    AppConst().SetDiamond(5);
    AppConst().SetDiamond(5);
    AppConst().SetGold(2);
    EXPECT_EQ(seen, (std::vector{5, 7}));
}

TEST_F(ProcessState, ConfigurationFilesAreCopiedWithOneChangeAndSecretsStayPrivate) {
    const fs::path shipped = dataFolder / "shipped";
    ConfigFiles::SetShippedFolder(shipped);
    // With no shipped file to copy from, the change reports failure and leaves no half-made file
    // behind.
    EXPECT_FALSE(ConfigFiles::ChangeConfigFunc("x"));
    EXPECT_FALSE(fs::exists(dataFolder / "config.json"));

    // The null entry must not make the file unreadable. GpuSwitch is there to show that values
    // other than the changed one survive the copy.
    ASSERT_TRUE(WriteFileAtomically(shipped / "config.json", R"({"GpuSwitch": true, "ClientEnableLog": null})"));
    ASSERT_TRUE(ConfigFiles::ChangeConfigFunc("x"));
    const auto setting = ConfigFiles::Read<ConfigSetting>(dataFolder / "config.json");
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->ServerListUrl, "x");
    EXPECT_TRUE(setting->GpuSwitch);

    // A number where text belongs makes Read return an empty result instead of throwing. The
    // change that follows succeeds even though the shipped file cannot be read.
    ASSERT_TRUE(WriteFileAtomically(shipped / "config_KConfig.json", R"({"GAME_KEY": 5})"));
    EXPECT_FALSE(ConfigFiles::Read<KServerInfos>(shipped / "config_KConfig.json"));
    ASSERT_TRUE(ConfigFiles::ChangeKConfigFunc({.GAME_SECRET = "hush"}));
    EXPECT_EQ(ConfigFiles::Read<KServerInfos>(dataFolder / "config_KConfig.json").value().GAME_SECRET, "hush");
    // The comparison is exact, so a permission bit for the group or for others would fail it.
    EXPECT_EQ(fs::status(dataFolder / "config_KConfig.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(log.Text().find("hush"), std::string::npos);
}

TEST(AppEvents, DeliveryIsImmediateInOrderAndFromASnapshotAndStopsAtAFailingListener) {
    AppEventDispatcher& events = AppEventDispatcher::instance();
    // The dispatcher is a singleton and this test has no fixture, so listeners left from elsewhere
    // are dropped first.
    events.Reset();
    std::vector<std::string> calls;
    // Both are declared before the first listener because its callback refers to them, and they
    // must outlive it.
    Subscription late;
    Subscription second;
    const Subscription first = events.Add(AppEventID::SetSceneSizeState, [&](const EventData& event) {
        calls.push_back("first:" + std::to_string(std::any_cast<int>(event.data)));
        second.Disconnect();
        // Without this check the second delivery would register the listener again.
        if (!late.IsConnected())
            late = events.Add(AppEventID::SetSceneSizeState, [&](const EventData&) { calls.push_back("late"); });
    });
    // Added after the first listener, so it is still waiting for its turn when that one
    // disconnects it.
    second = events.Add(AppEventID::SetSceneSizeState, [&](const EventData&) { calls.push_back("second"); });
    events.DispatchNow(AppEventID::SetSceneSizeState, 1);
    // A listener removed during the delivery is gone from the next one; one added during it joins from the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1"}));
    events.Dispatch(AppEventID::SetSceneSizeState, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "first:2", "late"}));

    const Subscription failing =
        events.Add(AppEventID::SetSceneSizeState, [](const EventData&) { throw std::runtime_error("broken"); });
    const Subscription after =
        events.Add(AppEventID::SetSceneSizeState, [&](const EventData&) { calls.push_back("after"); });
    // The order is now first, late, failing, after. The exception leaves Dispatch once late has
    // run, so the last entry is late and after is never reached.
    EXPECT_THROW(events.Dispatch(AppEventID::SetSceneSizeState, 3), std::runtime_error);
    EXPECT_EQ(calls.back(), "late");
    EXPECT_TRUE(events.Exist(AppEventID::SetSceneSizeState));
    events.RemoveAll(AppEventID::SetSceneSizeState);
    EXPECT_FALSE(events.Exist(AppEventID::SetSceneSizeState));
    // An event without listeners is simply delivered to nobody.
    EXPECT_NO_THROW(events.Dispatch(AppEventID::SetSceneSizeState, 4));
}

TEST(LayerDefine, NamesGiveFixedNumbersAndMasksKeepToTheirLayers) {
    using namespace LayerDefine;
    // Stored scenes and scripts carry these numbers.
    EXPECT_EQ(NameToLayer("Avatar"), 9);
    EXPECT_EQ(NameToLayer("PhysAnimDynaBone"), 17);
    EXPECT_EQ(NameToLayer("PhysAnimIgnoreCollision"), 18);
    EXPECT_EQ(NameToLayer("GravityParticle"), 16);
    // Names are matched with their case, and an unknown one gives -1.
    EXPECT_EQ(NameToLayer("avatar"), -1);

    // Works for known names only, as a shift by -1 is undefined. Avatar, layer 9, gives 1 << 9 =
    // 512.
    const auto bit = [](std::string_view name) { return uint32_t{1} << NameToLayer(name); };
    EXPECT_EQ(static_cast<uint32_t>(CollisionLayerMask), bit("Avatar") | bit("IgnoreCollision") | bit("EditorTool"));
    EXPECT_EQ(static_cast<uint32_t>(NoCollisionLayerMask),
              ~(bit("Avatar") | bit("IgnoreCollision") | bit("EditorTool") | bit("PhysAnimDynaBone") |
                bit("PhysAnimIgnoreCollision")));
    // Unlike the mask above, this one keeps EditorTool and PhysAnimDynaBone.
    EXPECT_EQ(static_cast<uint32_t>(NoCollisionLayerMask2),
              ~(bit("Avatar") | bit("IgnoreCollision") | bit("PhysAnimIgnoreCollision")));
    // Bit 31 is the sign bit of a 32-bit integer, hence the unsigned casts.
    EXPECT_EQ(static_cast<uint32_t>(NoAvatarLayerMask) & (uint32_t{1} << 31), uint32_t{1} << 31);
}

TEST(StatsCounter, AveragesTheLastTenSamples) {
    using namespace StatsCounterHelper;
    Reset();
    EXPECT_EQ(GetRuntimeMs(EStatsCountType::FPS), 0);
    // An average of 0 seconds must give 0 frames per second, not a division by zero.
    Trick(0, EStatsCountType::FPS);
    EXPECT_EQ(GetFps(EStatsCountType::FPS), 0);
    // A huge sample that the ten following ones must push out; were it still counted, the average
    // would be near 90909 seconds instead of 0.02.
    Trick(1e6f, EStatsCountType::FPS);
    for (int i = 0; i < 10; ++i) Trick(0.02f, EStatsCountType::FPS);
    EXPECT_NEAR(GetFps(EStatsCountType::FPS), 50, 1e-3f);
    EXPECT_NEAR(GetRuntimeMs(EStatsCountType::FPS), 20, 1e-3f);
    // The frame count is not limited to the ten averaged samples: 1 + 1 + 10 = 12.
    EXPECT_EQ(GetFrame(EStatsCountType::FPS), 12);
    EXPECT_EQ(GetFrame(EStatsCountType::Logic), 0);
}

}  // namespace
}  // namespace qv
