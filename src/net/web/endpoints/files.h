/*
 * Declares the calls about files and resources as constants, each joining a request type and an
 * answer type to a route, a service and a credential. A constant is called like a function with
 * the request, the completion callback and the options, as `FileCreate` does with its own. The
 * types are template arguments, so a record meant for another route does not compile, but a wrong
 * service or credential does. `FileCreate` and `CheckAssetUsed` are functions because they do more
 * than forward.
 */
#pragma once

#include "net/protocol/records/resource_file.h"
#include "net/protocol/records/resource_publishing.h"
#include "net/protocol/records/review.h"
#include "net/web/shop_res_import.h"

/// Uploaded files, the checks before publishing, and review.
namespace qv::ShopResImport {

// Takes `DigestAndBearer`, as `FileCreate` does, while the other "file/" routes in this header
// take a single credential.
inline constexpr Endpoint<proto::C2F_Req_PlayerSelfFile, proto::F2C_Resp_PlayerSelfFile> FileSelf{
    "file/self", kFile, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::C2F_Req_SetResourceThumb, proto::F2C_Resp_SetResourceThumb> FileSetThumb{
    "file/setThumb", kFile, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_CheckFile, proto::F2C_Resp_CheckFile> FileCheck{"file/check", kFile,
                                                                                         Credential::Token};
// The service is chosen by the second argument, not by the route. The "store/" routes in this
// header all go to `kForum`.
inline constexpr Endpoint<proto::C2F_Req_GetResGuid, proto::F2C_Resp_GetResGuid> GetResGuidByUrl{
    "store/getResGuid", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_ResGuidContain, proto::F2C_Resp_ResGuidContain> FileCreateDepend{
    "file/resContain", kFile, Credential::Token};
// This route and "file/phoneDelete" go to `kForum`, although the other "file/" routes here go to
// `kFile`. Do not derive the service from the prefix.
inline constexpr Endpoint<proto::C2F_Req_CreateQuickShot, proto::F2C_Resp_CreateQuickShot> PhoneQuickShot{
    "file/phoneCreate", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_DeleteQuickShot, proto::F2C_Resp_DeleteQuickShot> DeletePhoneQuickShot{
    "file/phoneDelete", kForum, Credential::Token};

inline constexpr Endpoint<proto::C2F_Req_ToSaleResource, proto::F2C_Resp_ToSaleResource> StoreToSale{
    "store/tosale", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_UnSaleResource, proto::F2C_Resp_UnSaleResource> StoreUnSale{
    "store/unsale", kForum, Credential::Digest};
// Not interchangeable with `StoreEditResource`: the routes "store/editresinfo" and
// "store/editresource" take different records.
inline constexpr Endpoint<proto::C2F_Req_EditResInfo, proto::F2C_Resp_EditResInfo> StoreEditResInfo{
    "store/editresinfo", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_CheckGoodsId, proto::F2C_Resp_CheckGoodsId> StoreCheckgoods{
    "store/checkgoods", kForum, Credential::DigestAndBearer};
// The one endpoint in this header that takes `DigestAndToken`.
inline constexpr Endpoint<proto::C2F_Req_DeleteRes, proto::F2C_Resp_DeleteRes> StoreDeleteRes{
    "store/deleteRes", kForum, Credential::DigestAndToken};
inline constexpr Endpoint<proto::C2F_Req_EditResourceInfo, proto::F2C_Resp_EditResourceInfo> StoreEditResource{
    "store/editresource", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_CheckHaveOthers, proto::F2C_Resp_CheckHaveOthers> CheckHaveOther{
    "store/checkHaveOthers", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_CheckTrial, proto::F2C_Resp_CheckTrial> CheckGoodsIsTrialList{
    "store/checkTrial", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_CheckHaveUnCheck, proto::F2C_Resp_CheckHaveUnCheck> CheckHaveUnCheck{
    "store/haveUnCheck", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_ResCheckState, proto::F2C_Resp_ResCheckState> CheckResState{
    "store/resCheck", kForum, Credential::Token};
// Takes `Digest`, unlike the four checks above it, which take `Token`.
inline constexpr Endpoint<proto::C2F_Req_HaveCheckError, proto::F2C_Resp_HaveCheckError> CheckHaveCheckError{
    "store/haveCheckError", kForum, Credential::Digest};

// The two "file/gm_" routes go to `kFile` with `Digest`, while the three "store/gm" routes below
// go to `kForum` with `Token`.
inline constexpr Endpoint<proto::C2F_Req_GmSearchAllFile, proto::F2C_Resp_GmSearchAllFile> GmSearchAllFiles{
    "file/gm_all", kFile, Credential::Digest};
inline constexpr Endpoint<proto::C2F_GmUpdateResInfo, proto::F2C_GmUpdateResInfo> GmUpdateResInfo{
    "file/gm_update", kFile, Credential::Digest};
// The route is all lower case here but has a capital in "store/gmUnsale". URL paths are
// case-sensitive, so keep each spelling.
inline constexpr Endpoint<proto::C2F_Req_GmSaleResource, proto::F2C_Resp_GmSaleResource> GmSale{"store/gmsale", kForum,
                                                                                                Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_GmUnSaleResource, proto::F2C_Resp_GmUnSaleResource> GmUnSale{
    "store/gmUnsale", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_GetMyResId, proto::F2C_Resp_GetMyResId> GmGetMyResId{"store/gmMyResId", kForum,
                                                                                              Credential::Token};

/// Makes the record of a resource whose file is about to be uploaded.
void FileCreate(proto::C2F_Req_CreateResource request, OnFinish<proto::F2C_Resp_CreateResource> onFinish,
                SendOptions options = {});

/// The service has no such route: this answers `OtherError` at once.
void CheckAssetUsed(const proto::C2F_Req_CheckResources& request,
                    const OnFinish<proto::F2C_Resp_CheckResources>& onFinish);

}  // namespace qv::ShopResImport
