/*
 * Checks how KResult::Parse maps the JSON of an answer onto its members, and that JSON of the
 * wrong shape throws DecodeError.
 */
#include "app/import/video_animation_records.h"

#include <gmock/gmock.h>

#include "engine/base/decode_error.h"

namespace qv {
namespace {

TEST(VideoAnimationRecordsTest, AnswersFillTheirMembersAndOnlyTheLigatureKeyFillsTheFileId) {
    const KResult result = KResult::Parse(
        R"({"code":0,"version":"1","unixtime":1700000000123,"data":{"action_id":42,"ﬁle_id":"F9","process_step":2,)"
        R"("is_normal":-1,"action_url":"https:\/\/k.test\/a.json"}})");
    EXPECT_EQ(result.unixtime, 1700000000123);
    EXPECT_EQ(result.data.action_id, 42);
    EXPECT_EQ(result.data.ﬁle_id, "F9");
    EXPECT_EQ(result.data.process_step, 2);
    EXPECT_EQ(result.data.is_normal, -1);
    EXPECT_EQ(result.data.action_url, "https://k.test/a.json");
    // The key that counts is spelled with the single character U+FB01. The same word with a plain
    // f and i is passed over without an error.
    EXPECT_EQ(KResult::Parse(R"({"data":{"file_id":"F9"}})").data.ﬁle_id, "");
    EXPECT_THROW(KResult::Parse(R"({"code":"zero"})"), DecodeError);
    EXPECT_THROW(KResult::Parse("[1]"), DecodeError);
}

}  // namespace
}  // namespace qv
