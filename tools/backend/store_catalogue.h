#pragma once

#include <map>

#include "backend/content_server.h"
#include "net/protocol/records/resource.h"

namespace qv::backend {

/// The store's look-ups: from a resource or goods id to its file, and whether a map may use a file. Like the files
/// themselves, they are open to everybody.
class StoreCatalogue {
public:
    StoreCatalogue(Server& server, const ContentServer& content);

    /// Lists a resource under its `resGuid`.
    void Add(const proto::ResourceInfo& resource);
    /// The resource of that id, if it is listed.
    std::optional<proto::ResourceInfo> Get(int64_t resGuid) const;
    /// The resource that the store sells as `goodsId`, if it is listed. Needs the server's lock.
    const proto::ResourceInfo* Goods(int64_t goodsId) const;

private:
    /// The first resource whose `member` equals `value`; null if there is none.
    template <class T>
    const proto::ResourceInfo* Find(T proto::ResourceInfo::*member, const T& value) const;

    Server& server_;
    std::map<int64_t, proto::ResourceInfo> resources_;
};

}  // namespace qv::backend
