/*
 * Checks which ids may stand as one level of a chat topic, and that Parse gets back the two ids
 * that ToUser put in.
 */
#include "net/mqtt/chat_topics.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(ChatTopics, AnIdCannotAddALevelOrAWildcard) {
    for (const char* id : {"alice", "Bob_2", "a.b-c", "0123456789"}) EXPECT_TRUE(ChatTopics::IsChatId(id)) << id;
    EXPECT_TRUE(ChatTopics::IsChatId(std::string(ChatTopics::kLongestId, 'a')));
    // One past the limit: the id of exactly kLongestId letters above is accepted, so the bound is
    // inclusive.
    const std::string tooLong(ChatTopics::kLongestId + 1, 'a');
    for (const std::string& id : {std::string(), std::string("a/b"), std::string("a+"), std::string("#"),
                                  std::string("a b"), std::string("é"), std::string("@im"), tooLong}) {
        EXPECT_FALSE(ChatTopics::IsChatId(id)) << id;
    }
    const auto parsed = ChatTopics::Parse(ChatTopics::ToUser("bob", "alice", "chat"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->to, "bob");
    EXPECT_EQ(parsed->from, "alice");
    EXPECT_FALSE(ChatTopics::Parse("qv/user/bob/alice/chat/more"));
}

}  // namespace
}  // namespace qv
