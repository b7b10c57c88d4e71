/*
 * Tests discussing, rating, collecting and liking the store's goods through the client's calls,
 * each run to its answer by Ask. Post keeps the id of the newest post for a reply to refer to, and
 * Posts and Stars read the outcome back as a text and a number. Discussions and collections name
 * the goods by goodsGuid 11, likes name the resource by resGuid 110. Writing needs a token that
 * fits the account in AppConst, so the tests change one or both to act as someone else.
 */
#include <fmt/format.h>

#include "net/web/endpoints/store.h"
#include "web_test.h"

namespace qv::ShopResImport {
namespace {

using namespace proto;

/// Ann discusses, rates, collects and likes the store's goods 11 (resource 110) through the client's calls.
class ResourceForumTest : public test::WebTest {
protected:
    ResourceForumTest() {
        backend.store.Add({.resGuid = 110, .resourceName = "hat", .state = FileStatus::Publish, .goodsId = 11});
        backend.accounts.Add({.account = "bob", .token = "bob-token"});
    }

    template <class Answer, class Request>
    Answer Ask(const Endpoint<Request, Answer>& endpoint, Request asked, SendOptions options = {}) {
        std::optional<Answer> answer;
        endpoint(
            asked, [&](const Answer& got) { answer = got; }, std::move(options));
        EXPECT_TRUE(test::StepUntil([&] { return answer.has_value(); }));
        return answer.value_or(Answer{});
    }

    FileErrorCode Post(const std::string& text, int32_t stars, int64_t parent = 0) {
        const auto answer =
            Ask(StoreAppendresdiscuss, {.goodsGuid = 11, .content = text, .parentGuid = parent, .stars = stars});
        // An answer without forumInfo leaves lastPost at the post before it.
        if (answer.forumInfo) lastPost = answer.forumInfo->forumGuid;
        return answer.ret;
    }

    /// The posts, newest first, as "writer: text (stars) <- answered writer: text".
    std::string Posts(int32_t most = 0, SendOptions options = {}) {
        // With most at 0 the list is not cut, so all posts come back.
        const auto answer = Ask(StoreGetresdiscuss, {.goodsGuid = 11, .nums = most}, std::move(options));
        std::vector<std::string> posts;
        for (const ResForumDetail& post : answer.forums) {
            posts.push_back(fmt::format("{}: {} ({}){}", post.writerName, post.content, post.stars,
                                        post.parentContent.empty()
                                            ? ""
                                            : fmt::format(" <- {}: {}", post.parentWriterName, post.parentContent)));
        }
        return fmt::format("{}", fmt::join(posts, " | "));
    }

    int32_t Stars() {
        const auto answer = Ask(StoreGetresshortdiscuss, {.goodsGuid = 11});
        // -1 tells an answer without a rating from a rating of 0.
        return answer.resForum ? answer.resForum->stars : -1;
    }

    void BecomeBob() {
        // Account and token change together, because a token that does not fit the account is
        // refused with AuthError.
        AppConst().UserId = "bob";
        AppConst().Token = "bob-token";
    }

    int64_t lastPost = 0;
};

TEST_F(ResourceForumTest, PostsAnswerEachOtherAndTheirStarsMakeTheGoodsRating) {
    EXPECT_EQ(Post("fits well", 5), FileErrorCode::Ok);
    EXPECT_EQ(Sent<C2S_AppendResDiscuss>("store/appendresdiscuss").accountid, "ann");
    // The account travels in the request itself, the token beside it as the bearer.
    EXPECT_EQ(backend.server.Received("store/appendresdiscuss").back().bearer, "ann-token");
    BecomeBob();
    // lastPost is read before Post replaces it, so the parent is Ann's "fits well".
    EXPECT_EQ(Post("too small", 2, lastPost), FileErrorCode::Ok);
    EXPECT_EQ(Post("a question", 0), FileErrorCode::Ok);

    EXPECT_EQ(Posts(), "bob: a question (0) | bob: too small (2) <- ann: fits well | ann: fits well (5)");
    EXPECT_EQ(Posts(1), "bob: a question (0)");
    // 5 and 2 make 3.5, which is given as 4. If the question's 0 stars counted, 7 / 3 would be
    // about 2.3.
    EXPECT_EQ(Stars(), 4) << "unrated posts do not count";

    // Each row breaks one rule only, so the code it gets belongs to that rule. 0 stars are allowed
    // and mean unrated, which is why the row with the unknown parent can use them.
    const struct {
        const char* what;
        std::string text;
        int32_t stars;
        int64_t parent;
        FileErrorCode expected;
    } refused[] = {
        {"empty", "", 3, 0, FileErrorCode::Empty},
        {"too many stars", "great", backend::ResourceForum::kMostStars + 1, 0, FileErrorCode::RequestError},
        {"negative stars", "bad", -1, 0, FileErrorCode::RequestError},
        {"no such parent", "what?", 0, 999, FileErrorCode::RequestError},
    };
    for (const auto& post : refused) EXPECT_EQ(Post(post.text, post.stars, post.parent), post.expected) << post.what;
    const auto elsewhere = Ask(StoreAppendresdiscuss, {.goodsGuid = 99, .content = "hello"});
    EXPECT_EQ(elsewhere.ret, FileErrorCode::NotFindGoods);
    EXPECT_EQ(Stars(), 4);
}

TEST_F(ResourceForumTest, CollectingAndLikingAreEachAccountsOwnMark) {
    EXPECT_EQ(Ask(StoreCollectres, {.goodsGuid = 11, .collect = true}).ret, FileErrorCode::Ok);
    EXPECT_TRUE(backend.resourceForum.HasCollected("ann", 11));
    // The same call with collect at false takes the mark away again.
    EXPECT_EQ(Ask(StoreCollectres, {.goodsGuid = 11, .collect = false}).ret, FileErrorCode::Ok);
    EXPECT_FALSE(backend.resourceForum.HasCollected("ann", 11));
    EXPECT_EQ(Ask(StoreCollectres, {.goodsGuid = 99, .collect = true}).ret, FileErrorCode::NotFindGoods);

    const auto liked = Ask(ForumResLike, {.resGuid = 110, .like = true});
    EXPECT_EQ(liked.LikeCount, 1);
    BecomeBob();
    const auto disliked = Ask(ForumResLike, {.resGuid = 110, .like = false});
    // Bob's dislike is counted apart, so Ann's like stays at 1.
    EXPECT_EQ(disliked.LikeCount, 1);
    EXPECT_EQ(disliked.unLikeCount, 1);
    const auto changed = Ask(ForumResLike, {.resGuid = 110, .like = true});
    // An account has a single mark for a resource, so Bob's moves over: likes go from 1 to 2 and
    // dislikes from 1 to 0.
    EXPECT_EQ(changed.LikeCount, 2);
    EXPECT_EQ(changed.unLikeCount, 0);
    // An unknown resource has its own code, unlike the NotFindGoods of an unknown goods id.
    EXPECT_EQ(Ask(ForumResLike, {.resGuid = 5, .like = true}).ret, FileErrorCode::ResIdError);
}

TEST_F(ResourceForumTest, WhoShowsAnotherAccountsDigestButNotItsTokenChangesNothing) {
    // Posted while the token is still Ann's, so that there is a post and a rating which the
    // refused calls could change.
    Post("mine", 5);
    // Bob's own sign-in, with ann's account and the digest of it: the digest of a token sign-in is no proof.
    AppConst().Token = "bob-token";
    EXPECT_EQ(Post("forged", 1), FileErrorCode::AuthError);
    EXPECT_EQ(Ask(StoreCollectres, {.goodsGuid = 11, .collect = true}).ret, FileErrorCode::AuthError);
    EXPECT_FALSE(backend.resourceForum.HasCollected("ann", 11));
    EXPECT_EQ(Ask(ForumResLike, {.resGuid = 110, .like = false}).ret, FileErrorCode::AuthError);
    EXPECT_EQ(Posts(), "ann: mine (5)") << "reading needs no proof";
    EXPECT_EQ(Stars(), 5);
}

TEST_F(ResourceForumTest, TheOtherEditionsDiscussionsComeFromItsOwnStoreWithTheSameRequest) {
    // The second store has the same goods and knows Ann but holds no posts, so an empty list shows
    // that the answer came from there.
    backend::Backend other;
    other.store.Add({.resGuid = 110, .state = FileStatus::Publish, .goodsId = 11});
    other.accounts.Add({.account = "ann", .token = "ann-token"});
    Post("here", 3);
    oppositeStoreUrl = other.Url();
    // With ifInland at false the request goes to oppositeStoreUrl, with true to the usual store,
    // where Ann's post is.
    EXPECT_EQ(Posts(0, {.ifInland = false}), "");
    EXPECT_EQ(Posts(0, {.ifInland = true}), "ann: here (3)");
    // The address outlives the test but the second store does not, so it is cleared for the tests
    // that follow.
    oppositeStoreUrl.clear();
}

}  // namespace
}  // namespace qv::ShopResImport
