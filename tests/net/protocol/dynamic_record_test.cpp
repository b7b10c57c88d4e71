/*
 * Checks that a DynamicRecord is a handle on a record whose fields are reached by name. What one
 * handle sets shows through the typed struct and through other handles on the same record. A Set
 * that does not fit answers false, and a Get past the end of a list yields a monostate.
 */
#include "net/protocol/dynamic_record.h"

#include <gtest/gtest.h>

#include "net/protocol/records/outfit.h"
#include "net/protocol/records/room_links.h"

namespace qv::proto {
namespace {

TEST(DynamicRecord, SharesNestedRecordsWhileCopiesOfTheStructDoNot) {
    const auto suit = std::make_shared<SuitItem>();
    DynamicRecord scale(*FindRecordType("BodyScale"));
    // The field now shares the record with scale, so the 120 set afterwards is seen through suit.
    ASSERT_TRUE(DynamicRecord(suit).Set("ScaleData", scale));
    ASSERT_TRUE(scale.Set("Height", int64_t{120}));
    const SuitItem copy = *suit;

    auto held = std::get<DynamicRecord>(DynamicRecord(suit).Get("ScaleData"));
    held.Set("Height", int64_t{90});
    EXPECT_EQ(suit->ScaleData->Height, 90u);
    EXPECT_EQ(copy.ScaleData->Height, 120u);

    // An empty value clears the field but not the record, which held still owns.
    DynamicRecord(suit).Set("ScaleData", {});
    EXPECT_FALSE(suit->ScaleData);
    EXPECT_EQ(held.As<BodyScale>()->Height, 90u);
}

TEST(DynamicRecord, RefusesWhatAFieldCannotHold) {
    auto item = DynamicRecord::Of(PlayResourceInfo{});
    EXPECT_FALSE(item.Set("nothing", int64_t{1}));
    EXPECT_FALSE(item.Set("name", int64_t{1}));
    EXPECT_FALSE(item.Set("name", item));
    EXPECT_FALSE(item.Set("scendMenu", int64_t{1} << 31));
    EXPECT_FALSE(item.Set("status", int64_t{5}));
    EXPECT_FALSE(item.Set("id", UINT64_MAX));

    auto body = DynamicRecord::Of(BodyPartData{});
    EXPECT_FALSE(body.Set("Body", item));
    // A negative number is refused rather than wrapped round to UINT64_MAX, which the next line
    // shows to be a valid id.
    EXPECT_FALSE(body.Set("itemId", int64_t{-1}));
    EXPECT_TRUE(body.Set("itemId", UINT64_MAX));
    EXPECT_EQ(std::get<uint64_t>(body.Get("itemId")), UINT64_MAX);
}

TEST(DynamicRecord, ListElementsKeepTheirRecordAlive) {
    // The list's owner, beat, is gone once the lambda returns, so the element's handle alone has
    // to keep its memory valid.
    const auto kick = [] {
        auto beat = DynamicRecord::Of(M2P_Resp_HeatBeat{.kickInfo = {{.account = "a"}, {.Type = KickType::Clash}}});
        EXPECT_EQ(beat.Count("kickInfo"), 2u);
        EXPECT_FALSE(beat.Set("kickInfo", {}));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(beat.Get("kickInfo", 2)));
        return std::get<DynamicRecord>(beat.Get("kickInfo", 1));
    }();
    EXPECT_EQ(NameOf(kick.As<M2P_Resp_HeatBeat::KickAccInfo>()->Type), "Clash");
    EXPECT_EQ(NameOf(M2P_Resp_HeatBeat::RespType::KickPlayer), "KickPlayer");
}

}  // namespace
}  // namespace qv::proto
