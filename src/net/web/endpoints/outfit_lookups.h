#pragma once

#include "net/protocol/records/resource_detail.h"
#include "net/web/shop_res_import.h"

/// From the store id of a worn item, dance or emoji to its file. `onFinish` is called exactly once; when the request
/// fails, the answer has no `resInfo`, just as when the store does not know the id.
namespace qv::ShopResImport {

/// `account` and `md5` are those of the player for whom a room server asks. Elsewhere the signed-in user's are sent.
void StoreResinforesid(proto::C2F_Req_ResourceDetailInfoByResId request,
                       OnFinish<proto::F2C_Resp_ResourceDetailInfoByResId> onFinish, std::string account = {},
                       std::string md5 = {}, bool ifInland = true);

/// The same on the dressing room's route.
void StoreResourceId(proto::C2F_Req_ResourceDetailInfoByResId request,
                     OnFinish<proto::F2C_Resp_ResourceDetailInfoByResId> onFinish, std::string account = {},
                     std::string md5 = {}, bool ifInland = true);

/// For an item of the signed-in user that still waits for review.
void StoreUnCheckResinforesid(proto::C2F_Req_GetUnCheckResInfo request,
                              OnFinish<proto::F2C_Resp_GetUnCheckResInfo> onFinish);

}  // namespace qv::ShopResImport
