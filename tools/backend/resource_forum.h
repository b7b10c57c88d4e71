#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/server.h"
#include "net/protocol/records/forum.h"

namespace qv::backend {

class Accounts;
class StoreCatalogue;

/// The resource forum, in memory: discussion posts on the store's goods with their star ratings, collected goods and
/// likes of resources. Anyone reads the posts. Posting, collecting and liking act for the account that the record
/// names, which shows its token in an "Authorization: Bearer" header: the digest of an account that signed in with a
/// token proves nothing. Without it they answer `AuthError` and change nothing.
class ResourceForum {
public:
    /// The best rating; 0 rates nothing.
    static constexpr int32_t kMostStars = 5;
    /// The most posts that one list holds, whatever is asked for.
    static constexpr int32_t kLongestList = 100;

    ResourceForum(Server& server, const Accounts& accounts, const StoreCatalogue& catalogue);

    /// Whether the account has collected the goods.
    bool HasCollected(const std::string& account, int64_t goodsId) const;

private:
    void ServeDiscussions();
    void ServeMarks();
    /// Whether the request's bearer token is that of `account`.
    bool ActsFor(const Request& request, const std::optional<std::string>& account) const;

    Server& server_;
    const Accounts& accounts_;
    const StoreCatalogue& catalogue_;
    /// Under the server's lock: posts by goods, in the order posted; collections by account; each account's like (true)
    /// or dislike (false) by resource.
    std::map<int64_t, std::vector<proto::ResForumDetail>> posts_;
    std::map<std::string, std::set<int64_t>> collected_;
    std::map<int64_t, std::map<std::string, bool>> likes_;
    int64_t lastPostId_ = 0;
};

}  // namespace qv::backend
