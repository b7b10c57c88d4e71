/*
 * Checks that FromJson fills records by exact key, leaves absent fields at their defaults, and
 * throws DecodeError on malformed text or a value of the wrong kind.
 */
#include "net/protocol/json_records.h"

#include <gtest/gtest.h>

#include "engine/base/decode_error.h"

namespace qv::proto {
namespace {

TEST(JsonRecords, MatchKeysExactlyAndPassOverTheRest) {
    const auto videos = FromJson<VideoInfo>(R"({"data": [{"videourl": "a", "thumImageUrl": "b"}], "more": [1]})");
    EXPECT_EQ(videos.code, 0);
    ASSERT_EQ(videos.data.size(), 1u);
    // The key differs by the case of one letter, so the field keeps its default.
    EXPECT_EQ(videos.data[0].videoUrl, "");
    EXPECT_EQ(videos.data[0].thumImageUrl, "b");

    const auto news = FromJson<codeNum>(R"({"code": 1, "data": {"total": "1", "list": [{"id": -7}]}})");
    EXPECT_EQ(news.data.value().list.at(0).id, -7);
    EXPECT_FALSE(FromJson<UploadVideoResult>(R"({"data": null})").data);
}

TEST(JsonRecords, RefuseValuesOfTheWrongKind) {
    // 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits.
    for (const char* text : {"", "[]", "{", R"({"code": "1"})", R"({"code": 4294967297})", R"({"data": 3})"}) {
        EXPECT_THROW(FromJson<UploadThumbData>(text), DecodeError) << text;
    }
}

}  // namespace
}  // namespace qv::proto
