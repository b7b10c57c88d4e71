/*
 * Serves the store's discussions, collections and likes from maps in memory, which last as long as
 * the object. The reading routes take a decoded record and ask for no sign-in; the writing ones
 * take the raw request, because `ActsFor` needs its bearer token, and check the account before the
 * goods or resource. Handlers take no lock of their own for the maps, while `HasCollected` takes
 * the server's.
 */
#include "backend/resource_forum.h"

#include <algorithm>

#include "backend/accounts.h"
#include "backend/store_catalogue.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"

namespace qv::backend {

using namespace proto;

ResourceForum::ResourceForum(Server& server, const Accounts& accounts, const StoreCatalogue& catalogue)
    : server_(server), accounts_(accounts), catalogue_(catalogue) {
    ServeDiscussions();
    ServeMarks();
}

bool ResourceForum::HasCollected(const std::string& account, int64_t goodsId) const {
    const auto lock = server_.Lock();
    const auto found = collected_.find(account);
    return found != collected_.end() && found->second.contains(goodsId);
}

// Must be true before a handler dereferences the record's `accountid`: a missing or empty one
// fails here, as does a request without a bearer token, before `SignIn` is asked.
bool ResourceForum::ActsFor(const Request& request, const std::optional<std::string>& account) const {
    return account && !account->empty() && !request.bearer.empty() &&
           accounts_.SignIn(*account, request.bearer).has_value();
}

void ResourceForum::ServeDiscussions() {
    server_.OnRecord<C2S_GetAllResDiscuss>("store/getresdiscuss", [this](const auto& asked) {
        S2C_GetAllResDiscuss answer;
        const std::vector<ResForumDetail>& posts = posts_[asked.goodsGuid];
        // Asking for 20 gives at most 20 posts; 0, a negative number or 250 gives at most 100.
        const auto most = static_cast<size_t>(asked.nums < 1 ? kLongestList : std::min(asked.nums, kLongestList));
        // Newest first.
        for (auto post = posts.rbegin(); post != posts.rend() && answer.forums.size() < most; ++post) {
            answer.forums.push_back(*post);
        }
        return answer;
    });
    server_.OnRecord<C2S_GetResForumShortInfo>("store/getresshortdiscuss", [this](const auto& asked) {
        // Posts with 0 stars count in neither sum. Doubling keeps the rounding in integers, halves
        // going up: ratings 4 and 5 give (18 + 2) / 4 = 5, while 4, 4 and 5 give (26 + 3) / 6 = 4.
        int64_t stars = 0, rated = 0;
        for (const ResForumDetail& post : posts_[asked.goodsGuid]) {
            if (post.stars > 0) {
                stars += post.stars;
                ++rated;
            }
        }
        // The mean of the ratings, rounded to the nearest star.
        const auto mean = static_cast<int32_t>(rated == 0 ? 0 : (2 * stars + rated) / (2 * rated));
        return S2C_GetResForumShortInfo{.resForum = ResForumInfos{asked.goodsGuid, mean}};
    });
    server_.On("store/appendresdiscuss", [this](const Request& request) {
        const auto asked = ProtoTool::GetStruct<C2S_AppendResDiscuss>(AsBytes(request.body));
        const auto refuse = [](FileErrorCode code) { return Reply::Of(S2C_AppendResDiscuss{code}); };
        if (!ActsFor(request, asked.accountid)) return refuse(FileErrorCode::AuthError);
        if (!catalogue_.Goods(asked.goodsGuid)) return refuse(FileErrorCode::NotFindGoods);
        if (asked.content.empty()) return refuse(FileErrorCode::Empty);
        if (asked.stars < 0 || asked.stars > kMostStars) return refuse(FileErrorCode::RequestError);
        std::vector<ResForumDetail>& posts = posts_[asked.goodsGuid];
        // Ids start at 1, which leaves 0 free to mean no parent below. A reply refused for its
        // parent has used up its id, so ids may have gaps.
        ResForumDetail post{.forumGuid = ++lastPostId_,
                            .goodsGuid = asked.goodsGuid,
                            .writerName = *asked.accountid,
                            .content = asked.content,
                            .stars = asked.stars,
                            .timeStamp = Clock::UnixMilliseconds()};
        if (asked.parentGuid != 0) {
            // Searches the posts on these goods only, so a reply cannot quote a post on others.
            // The parent's name and text are copied before `push_back`, which may move the
            // elements and leave `parent` dangling.
            const auto parent = std::ranges::find(posts, asked.parentGuid, &ResForumDetail::forumGuid);
            if (parent == posts.end()) return refuse(FileErrorCode::RequestError);
            post.parentWriterName = parent->writerName;
            post.parentContent = parent->content;
        }
        posts.push_back(post);
        return Reply::Of(S2C_AppendResDiscuss{.forumInfo = post});
    });
}

void ResourceForum::ServeMarks() {
    server_.On("store/collectres", [this](const Request& request) {
        const auto asked = ProtoTool::GetStruct<C2S_CollectResource>(AsBytes(request.body));
        // Echoes the request, with `ret` set only on refusal. Collecting twice, or dropping goods
        // that were not collected, leaves the set as it is and is no error.
        S2C_CollectResource answer{.goodsGuid = asked.goodsGuid, .collect = asked.collect};
        if (!ActsFor(request, asked.accountid)) {
            answer.ret = FileErrorCode::AuthError;
        } else if (!catalogue_.Goods(asked.goodsGuid)) {
            answer.ret = FileErrorCode::NotFindGoods;
        } else if (asked.collect) {
            collected_[*asked.accountid].insert(asked.goodsGuid);
        } else {
            collected_[*asked.accountid].erase(asked.goodsGuid);
        }
        return Reply::Of(answer);
    });
    server_.On("forum/res/like", [this](const Request& request) {
        const auto asked = ProtoTool::GetStruct<C2S_GiveLike>(AsBytes(request.body));
        if (!ActsFor(request, asked.accountid)) return Reply::Of(S2C_GiveLike{FileErrorCode::AuthError});
        if (!catalogue_.Get(asked.resGuid)) return Reply::Of(S2C_GiveLike{FileErrorCode::ResIdError});
        // Holds one mark per account, so a change of mind replaces the old one: if A and B like
        // and B then sends false, the answer is 1 like and 1 dislike.
        std::map<std::string, bool>& marks = likes_[asked.resGuid];
        marks[*asked.accountid] = asked.like;
        const auto likes = std::ranges::count_if(marks, [](const auto& mark) { return mark.second; });
        return Reply::Of(S2C_GiveLike{.LikeCount = static_cast<int32_t>(likes),
                                      .unLikeCount = static_cast<int32_t>(marks.size() - likes)});
    });
}

}  // namespace qv::backend
