/*
 * Checks a player list that maps slot numbers, counted from 1, to an account, a connection and a
 * user code. Each test fills its own list through AddPlayer, then looks slots up, frees them one
 * at a time or clears them all. The removal tests also read the console output, which depends on
 * the static log switch shared by the whole process.
 */
#include "online/sync/server/player_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/runtime/log_service.h"
#include "support/console_capture.h"

namespace qv {
namespace {

proto::CSEnterRoom Request(std::string account, std::string userCode = {}) {
    return {.player_guid = std::move(account), .userCode = std::move(userCode)};
}

TEST(PlayerList, AnswersForItsSlotsByUidAccountAndConnection) {
    PlayerList slots;
    slots.AddPlayer(1, 101, Request("ann", "A-1"));
    slots.AddPlayer(2, 102, Request("bob", "B-2"));

    EXPECT_TRUE(slots.HasPlayer("ann"));
    EXPECT_FALSE(slots.HasPlayer("Ann"));
    EXPECT_EQ(slots.GetCovByUid(2), 102u);
    EXPECT_EQ(slots.GetUserCodeByUid(1), "A-1");
    EXPECT_EQ(slots.GetUidByPlayer(*slots.FindByAccount("bob")), 2);
    // By value: the same account on another connection is somebody else.
    EXPECT_EQ(slots.GetUidByPlayer(ClientPlayer{.playerguid = "bob", .conv = 101}), 0);
    // A free slot is an empty account on connection 0.
    EXPECT_EQ(slots.GetUidByPlayer(ClientPlayer{}), 3);
    // Slot 3 is free rather than out of range, yet it reads the same as 0 or -1: connection 0 and
    // an empty code.
    for (const int32_t outside : {0, 3, 21, -1}) {
        EXPECT_EQ(slots.GetCovByUid(outside), 0u) << outside;
        EXPECT_EQ(slots.GetUserCodeByUid(outside), "") << outside;
    }
}

TEST(PlayerList, RemovesByAccountOrSlotAndSaysWhenNoSlotHoldsTheAccount) {
    PlayerList slots;
    slots.AddPlayer(1, 101, Request("ann"));
    slots.AddPlayer(2, 102, Request("bob"));
    test::ConsoleCapture log;
    // Turned on only after the slots are filled, so the captured text starts with the removals.
    LogService::EnableLog = true;

    slots.RemovePlayerByGuid("ann");
    EXPECT_FALSE(slots.HasPlayer("ann"));
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("没有找到该玩家无法删除玩家")));
    slots.RemovePlayerByGuid("ann");
    EXPECT_THAT(log.Text(), testing::HasSubstr("没有找到该玩家无法删除玩家"));
    // Slot 1 is handed out again although slot 2 is still held.
    EXPECT_EQ(slots.GetNextUid(), 1);

    slots.RemovePlayer(static_cast<const ClientPlayer*>(nullptr));
    EXPECT_TRUE(slots.HasPlayer("bob"));
    slots.RemovePlayer(slots.FindByAccount("bob"));
    EXPECT_FALSE(slots.HasPlayer("bob"));
    EXPECT_EQ(slots.GetCovByUid(2), 0u);
    // EXPECT failures don't end the test, so this reset still runs; an ASSERT added above could
    // return early and leave logging on for later tests.
    LogService::EnableLog = false;
}

TEST(PlayerList, ClearingReleasesEveryHeldSlotAndLogsEach) {
    PlayerList slots;
    slots.AddPlayer(1, 101, Request("ann"));
    // Skipping slot 2 leaves a gap that Clear has to pass over to reach slot 3.
    slots.AddPlayer(3, 103, Request("cat"));
    test::ConsoleCapture log;
    LogService::EnableLog = true;

    slots.Clear();
    EXPECT_FALSE(slots.HasPlayer("ann"));
    EXPECT_FALSE(slots.HasPlayer("cat"));
    EXPECT_EQ(slots.GetNextUid(), 1);
    EXPECT_THAT(log.Text(), testing::HasSubstr("Release:ann\t101\t0\tFalse"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("Release:cat\t103\t0\tFalse"));
    // Only held slots are released.
    EXPECT_EQ(std::ranges::count(log.Text(), '\n'), 2);
    LogService::EnableLog = false;
}

}  // namespace
}  // namespace qv
