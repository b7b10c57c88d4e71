/*
 * Sends the two store calls that do more than post a request: the search logs which store was
 * asked, and the official catalogue records a usage point first. Callback and options are passed
 * on unchanged.
 */
#include "net/web/endpoints/store.h"

#include "core/runtime/log_service.h"
#include "net/web/record_point_to_server.h"

namespace qv::ShopResImport {

using namespace proto;

void StoreSearch(C2F_Req_SearchResource request, OnFinish<F2C_Resp_SearchResource> onFinish, SendOptions options) {
    constexpr Endpoint<C2F_Req_SearchResource, F2C_Resp_SearchResource> kEndpoint{"store/search", kForum,
                                                                                  Credential::Digest};
    // The request is not moved, since `storeGuid` is still read for the log below.
    kEndpoint(request, std::move(onFinish), std::move(options));
    LogService::Log("C2F_Req_SearchResource{0}", request.storeGuid);
}

void StoreGetallofficialres(C2F_Req_GetAllOfficialResInfo request, OnFinish<F2C_Resp_GetAllOfficialResInfo> onFinish,
                            SendOptions options) {
    constexpr Endpoint<C2F_Req_GetAllOfficialResInfo, F2C_Resp_GetAllOfficialResInfo> kEndpoint{
        "store/getallofficialres", kForum, Credential::DigestAndBearer};
    // Recorded before sending, so requests that fail are counted too.
    RecordPointToServer::Instance().RecordData("RequestOfficeResources");
    kEndpoint(std::move(request), std::move(onFinish), std::move(options));
}

}  // namespace qv::ShopResImport
