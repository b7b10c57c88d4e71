/*
 * Looks up resource details by store id and turns a failed request into an ordinary answer with an
 * error code, so callers handle one callback and no separate failure path. The two detail lookups
 * differ only in their route and share `AskDetail`; the lookup of unreviewed items has its own
 * types and goes by token.
 */
#include "net/web/endpoints/outfit_lookups.h"

#include "core/runtime/app_service.h"

namespace qv::ShopResImport {
namespace {

using DetailRequest = proto::C2F_Req_ResourceDetailInfoByResId;
using DetailAnswer = proto::F2C_Resp_ResourceDetailInfoByResId;

// Sets nothing but `errCode`, so `resInfo` keeps its default. The callback is held by copy because
// a failure may arrive after the caller has returned.
template <class Answer>
std::function<void()> AnswerWithNothing(OnFinish<Answer> onFinish) {
    return [onFinish] { onFinish({.errCode = proto::FileErrorCode::OtherError}); };
}

void AskDetail(std::string_view route, DetailRequest request, OnFinish<DetailAnswer> onFinish, std::string account,
               std::string md5, bool ifInland) {
    request.account = std::move(account);
    request.md5 = std::move(md5);
    // A room server asks on behalf of a player whose account and digest are already in the
    // request, so no credential is added there.
    const Credential credential = CoreFunction::IsServerAppType() ? Credential::Anonymous : Credential::Digest;
    const Endpoint<DetailRequest, DetailAnswer> endpoint{route, kForum, credential};
    // `onFinish` is copied, not moved, because the fallback needs it as well.
    endpoint(std::move(request), onFinish, {AnswerWithNothing(onFinish), ifInland});
}

}  // namespace

void StoreResinforesid(DetailRequest request, OnFinish<DetailAnswer> onFinish, std::string account, std::string md5,
                       bool ifInland) {
    AskDetail("store/resinforesid", std::move(request), std::move(onFinish), std::move(account), std::move(md5),
              ifInland);
}

void StoreResourceId(DetailRequest request, OnFinish<DetailAnswer> onFinish, std::string account, std::string md5,
                     bool ifInland) {
    AskDetail("store/resource", std::move(request), std::move(onFinish), std::move(account), std::move(md5), ifInland);
}

void StoreUnCheckResinforesid(proto::C2F_Req_GetUnCheckResInfo request,
                              OnFinish<proto::F2C_Resp_GetUnCheckResInfo> onFinish) {
    constexpr Endpoint<proto::C2F_Req_GetUnCheckResInfo, proto::F2C_Resp_GetUnCheckResInfo> kEndpoint{
        "store/getUnCheckResInfo", kForum, Credential::Token};
    kEndpoint(std::move(request), onFinish, {AnswerWithNothing(onFinish)});
}

}  // namespace qv::ShopResImport
