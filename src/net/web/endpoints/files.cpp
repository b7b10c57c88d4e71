/*
 * Holds the file calls that need more than a plain `Endpoint` constant.
 */
#include "net/web/endpoints/files.h"

namespace qv::ShopResImport {

using namespace proto;

void FileCreate(C2F_Req_CreateResource request, OnFinish<F2C_Resp_CreateResource> onFinish, SendOptions options) {
    constexpr Endpoint<C2F_Req_CreateResource, F2C_Resp_CreateResource> kEndpoint{"file/create", kFile,
                                                                                  Credential::DigestAndBearer};
    // Overwrites whatever the caller set, which is why `request` is taken by value.
    request.sourceType = ResEditSourceType::REST_PHONE;
    kEndpoint(std::move(request), std::move(onFinish), std::move(options));
}

void CheckAssetUsed(const C2F_Req_CheckResources&, const OnFinish<F2C_Resp_CheckResources>& onFinish) {
    // The callback runs before this function returns, and the request is not read.
    onFinish({.errCode = FileErrorCode::OtherError});
}

}  // namespace qv::ShopResImport
