/*
 * Answers store look-ups from a map of resources keyed by resGuid. The constructor registers
 * handlers that search the map by id, goods id, tags or file name and wrap the result in the reply
 * type of their route. Add and Get take the server's lock themselves; Find and Goods take none and
 * return pointers into the map, so their callers must see to the locking.
 */
#include "backend/store_catalogue.h"

#include "net/protocol/records/resource_catalogue.h"
#include "net/protocol/records/resource_detail.h"
#include "net/protocol/records/resource_file.h"

namespace qv::backend {
namespace {

using namespace proto;

// Works for each reply type that has resInfo and errCode. A hit leaves errCode at its default; a
// miss sets only the error.
template <class Answer>
Answer Details(const ResourceInfo* resource) {
    return resource ? Answer{.resInfo = *resource} : Answer{.errCode = FileErrorCode::ResIdError};
}

// Only rejected and removed resources get an error; a resource in another state passes, published
// or not.
F2C_Resp_CheckFile CheckListed(const ResourceInfo& resource) {
    F2C_Resp_CheckFile answer{.GoodsId = resource.goodsId, .resGuid = resource.resGuid};
    if (resource.state == FileStatus::ReJect) {
        answer.errCode = FileErrorCode::ResReject;
    } else if (resource.state == FileStatus::Remove) {
        answer.errCode = FileErrorCode::ResDeleted;
    }
    return answer;
}

}  // namespace

template <class T>
const ResourceInfo* StoreCatalogue::Find(T ResourceInfo::*member, const T& value) const {
    for (const auto& [id, resource] : resources_) {
        // A zero id or empty name matches nothing, so resources that leave the member unset are
        // not found by it. If several share a value, the one with the smallest resGuid wins, as
        // the map is ordered.
        if (resource.*member == value && value != T()) {
            return &resource;
        }
    }
    return nullptr;
}

StoreCatalogue::StoreCatalogue(Server& server, const ContentServer& content) : server_(server) {
    for (const char* route : {"store/resinforesid", "store/resource"}) {
        server.OnRecord<C2F_Req_ResourceDetailInfoByResId>(route, [this](const auto& asked) {
            return Details<F2C_Resp_ResourceDetailInfoByResId>(Find(&ResourceInfo::resGuid, asked.resId));
        });
    }
    server.OnRecord<C2F_Req_GetUnCheckResInfo>("store/getUnCheckResInfo", [this](const auto& asked) {
        return Details<F2C_Resp_GetUnCheckResInfo>(Find(&ResourceInfo::resGuid, asked.resId));
    });
    server.OnRecord<C2F_Req_ResourceDetailInfo>("store/resinfo", [this](const auto& asked) {
        return Details<F2C_Resp_ResourceDetailInfo>(Find(&ResourceInfo::goodsId, asked.goodsId));
    });
    // Only the tags are searched: the dressing room lists the items of one kind.
    server.OnRecord<C2F_Req_SearchResource>("store/search", [this](const auto& asked) {
        F2C_Resp_SearchResource answer{.searchType = asked.searchType};
        for (const auto& [id, resource] : resources_) {
            if (resource.resTags == asked.resTags) answer.resInfos.push_back(resource);
        }
        return answer;
    });
    // The catalogue goes first, so a rejected or removed resource is reported as such even if its
    // file exists. Only unlisted names are looked up in the content server, which the handler
    // keeps by reference.
    server.OnRecord<C2F_Req_CheckFile>("file/check", [this, &content](const auto& asked) {
        if (const ResourceInfo* resource = Find(&ResourceInfo::FileName, asked.fileName)) {
            return CheckListed(*resource);
        }
        return F2C_Resp_CheckFile{content.Has(asked.fileName) ? FileErrorCode::Ok : FileErrorCode::ResFileNotFound};
    });
}

std::optional<ResourceInfo> StoreCatalogue::Get(int64_t resGuid) const {
    const auto lock = server_.Lock();
    const auto found = resources_.find(resGuid);
    // Returns a copy made under the lock, which the caller may keep after it is released.
    return found == resources_.end() ? std::nullopt : std::optional(found->second);
}

const ResourceInfo* StoreCatalogue::Goods(int64_t goodsId) const {
    return goodsId == 0 ? nullptr : Find(&ResourceInfo::goodsId, goodsId);
}

void StoreCatalogue::Add(const ResourceInfo& resource) {
    const auto lock = server_.Lock();
    // A resource with the same resGuid is replaced.
    resources_[resource.resGuid] = resource;
}

}  // namespace qv::backend
