/*
 * Binds store, forum and cart routes to typed requests and answers, so a caller picks a constant
 * and passes a request and a callback. The credential is part of the binding: many lookups go by
 * digest, the cart, trial list and purchases go by token, and acts in the account's name add a
 * bearer. Some constants share their types or even their route, so the compiler does not notice
 * when one is used for another. The two functions at the end replace plain constants because they
 * also log or record the call.
 */
#pragma once

#include "net/protocol/records/forum.h"
#include "net/protocol/records/resource_catalogue.h"
#include "net/protocol/records/resource_detail.h"
#include "net/protocol/records/shop.h"
#include "net/protocol/records/store.h"
#include "net/web/shop_res_import.h"

/// The resource store: its catalogue, creators' stores, discussions, cart and trial list.
namespace qv::ShopResImport {

// The one route in this header that is sent without a credential; the list itself,
// `StoreResourceList`, carries the digest.
inline constexpr Endpoint<proto::C2F_Req_GetPageNum, proto::F2C_Resp_GetPageNum> StorePage{"store/page", kForum,
                                                                                           Credential::Anonymous};
inline constexpr Endpoint<proto::C2F_Req_GetResourceList, proto::F2C_Resp_GetResourceList> StoreResourceList{
    "store/list", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_GetMyResInfo, proto::F2C_Resp_GetMyResInfo> StoreGetMyResInfo{
    "store/getmyresinfo", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_GetOfficialResInfo, proto::F2C_Resp_GetOfficialResInfo> StoreGetOfficialRes{
    "store/getofficialres", kForum, Credential::Digest};
// The user's created and bought resources can be searched in three ways: by tags here, by type
// with `StoreSearchMyByType`, and with `StoreSearchMy`. Each has its own request type, so the
// filter cannot be changed by swapping the constant alone.
inline constexpr Endpoint<proto::C2F_Req_QueryMyCreateAndBuyTags, proto::F2C_Resp_QueryMyCreateAndBuyTags>
    StoreSearchMyByTags{"store/searchmybytags", kForum, Credential::Digest};
// Goes by token, unlike the digest lookups around it.
inline constexpr Endpoint<proto::C2F_Req_GetAllList, proto::F2C_Resp_GetAllList> StoreMainList{"store/mainList", kForum,
                                                                                               Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_QueryMyResource, proto::F2C_Resp_QueryMyResource> StoreQueryMyResource{
    "store/querymyresource", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_QueryMyCreateAndBuy, proto::F2C_Resp_QueryMyCreateAndBuy> StoreSearchMy{
    "store/searchmy", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_QueryMyCreateAndBuyByType, proto::F2C_Resp_QueryMyCreateAndBuyByType>
    StoreSearchMyByType{"store/searchmytype", kForum, Credential::Digest};
// Reads the list of recently used resources; the two constants below send changes to it and take a
// different request type.
inline constexpr Endpoint<proto::C2F_Req_MyLmu, proto::F2C_Resp_MyLmu> StoreSearchRecentlyUsed{
    "store/searchmylmu", kForum, Credential::Digest};
// Shares its request and answer types with `StoreFlushRecentlyUsed`. Only the route tells a hit
// from a flush, so a mix-up still compiles.
inline constexpr Endpoint<proto::C2F_Req_HitMyLmu, proto::F2C_Resp_HitMyLmu> StoreHitRecentlyUsed{
    "store/hitmylmu", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_HitMyLmu, proto::F2C_Resp_HitMyLmu> StoreFlushRecentlyUsed{
    "store/flushmylmu", kForum, Credential::Digest};
// Lists the user's resources that still wait for review, by token, as `StoreUnCheckResinforesid`
// does for a single one.
inline constexpr Endpoint<proto::C2F_Req_GetMyUnCheckRes, proto::F2C_Resp_GetMyUnCheckRes> StoreGetMyUnCheckRes{
    "store/getMyUnCheckRes", kForum, Credential::Token};

// Takes the same request as `StoreTrialResInfo`, which asks the forum route instead. Choose by
// where the item is shown, since the types do not tell them apart.
inline constexpr Endpoint<proto::C2F_Req_ResourceDetailInfo, proto::F2C_Resp_ResourceDetailInfo> StoreResInfo{
    "store/resinfo", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_ResourceDetailInfo, proto::F2C_Resp_ResourceDetailInfo> StoreTrialResInfo{
    "forum/trialresinfo", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_GetFileBaseInfo, proto::F2C_Resp_GetFileBaseInfo> StoreGetBaseInfo{
    "store/getbaseinfo", kForum, Credential::Digest};

// Asks about a store named in the request, while `GetMyStoreInfo` has a request type of its own
// for the user's store.
inline constexpr Endpoint<proto::C2F_Req_StoreInfo, proto::F2C_Resp_StoreInfo> GetStoreInfo{"store/info", kForum,
                                                                                            Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_MyStoreInfo, proto::F2C_Resp_MyStoreInfo> GetMyStoreInfo{
    "store/getmystoreinfo", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_CollectStore, proto::F2C_Resp_CollectStore> StoreCollect{
    "store/collect", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_GetCollectStoreList, proto::F2C_Resp_GetCollectStoreList> StoreGetCollectList{
    "store/getcollectlist", kForum, Credential::Digest};
// Sends the token besides the digest, as do `StoreCheckHave` and `StoreEditBase`; the other store
// lookups in this group send the digest alone.
inline constexpr Endpoint<proto::C2F_Req_GetIconInfo, proto::F2C_Resp_GetIconInfo> StoreGetIcon{
    "store/getIcon", kForum, Credential::DigestAndToken};
inline constexpr Endpoint<proto::C2F_Req_QueryStoreListByType, proto::F2C_Resp_QueryStoreListByType>
    StoreSearchStoreList{"store/searchstorelist", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_CheckHavStore, proto::F2C_Resp_CheckHavStore> StoreCheckHave{
    "store/checkhav", kForum, Credential::DigestAndToken};
// Searches among the collected stores, whereas `StoreGetCollectList` fetches the list and
// `StoreCollect` changes it.
inline constexpr Endpoint<proto::C2F_Req_QueryCollectStoreList, proto::F2C_Resp_QueryCollectStoreList>
    StoreSearchCollected{"store/searchcollectstore", kForum, Credential::Digest};
// The main page has four separate routes to read, add, delete and change, each with its own
// request type, so an edit is sent as a single operation and not as a whole new page.
inline constexpr Endpoint<proto::C2F_Req_GetMainPage, proto::F2C_Resp_GetMainPage> StoreGetMainPage{
    "store/getmainpage", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_AddMainPage, proto::F2C_Resp_AddMainPage> StoreAddMainPage{
    "store/addmainpage", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_DelMainPage, proto::F2C_Resp_DelMainPage> StoreDelMainPage{
    "store/delmainpage", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2F_Req_ChangeMainPage, proto::F2C_Resp_ChangeMainPage> StoreChangeMainPage{
    "store/chgmainpage", kForum, Credential::Digest};
// `StoreEditBaseWithoutToken` posts the same request to the same route, so the two differ in
// nothing but the credential. A change to the route has to be made in both.
inline constexpr Endpoint<proto::C2F_Req_EditStoreBaseInfo, proto::F2C_Resp_EditStoreBaseInfo> StoreEditBase{
    "store/editbase", kForum, Credential::DigestAndToken};
/// The same edit for a sender that proves the user by the digest alone.
inline constexpr Endpoint<proto::C2F_Req_EditStoreBaseInfo, proto::F2C_Resp_EditStoreBaseInfo>
    StoreEditBaseWithoutToken{"store/editbase", kForum, Credential::Digest};

// Reading discussions needs only the digest; the calls below that write in the user's name need
// more.
inline constexpr Endpoint<proto::C2S_GetAllResDiscuss, proto::S2C_GetAllResDiscuss> StoreGetresdiscuss{
    "store/getresdiscuss", kForum, Credential::Digest};
inline constexpr Endpoint<proto::C2S_GetResForumShortInfo, proto::S2C_GetResForumShortInfo> StoreGetresshortdiscuss{
    "store/getresshortdiscuss", kForum, Credential::Digest};
// Posting, collecting and liking act for the account, which the digest alone does not prove.
inline constexpr Endpoint<proto::C2S_AppendResDiscuss, proto::S2C_AppendResDiscuss> StoreAppendresdiscuss{
    "store/appendresdiscuss", kForum, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::C2S_CollectResource, proto::S2C_CollectResource> StoreCollectres{
    "store/collectres", kForum, Credential::DigestAndBearer};
// The route lies under `forum/`, though the call is made on a store resource and is bound to the
// same service as the rest.
inline constexpr Endpoint<proto::C2S_GiveLike, proto::S2C_GiveLike> ForumResLike{"forum/res/like", kForum,
                                                                                 Credential::DigestAndBearer};

// From here to the end of the trial list the token alone is sent, for reading as well as for
// changing and buying.
inline constexpr Endpoint<proto::C2S_CartList, proto::S2C_CartList> StoreCartList{"store/cartList", kForum,
                                                                                  Credential::Token};
// Adds to the cart; `StoreDelCart` takes off again, with another request type and route.
inline constexpr Endpoint<proto::C2S_CartResource, proto::S2C_CartResource> SlashCargoods{"store/cart", kForum,
                                                                                          Credential::Token};
inline constexpr Endpoint<proto::C2S_DelCartResource, proto::S2C_DelCartResource> StoreDelCart{"store/cartDel", kForum,
                                                                                               Credential::Token};
inline constexpr Endpoint<proto::C2S_DeleteUnsale, proto::S2C_DeleteUnsale> DelUnsale{"store/delUnsale", kForum,
                                                                                      Credential::Token};
// Shares its types with `BuyAllTrialRes`. The route decides which purchase is made, so check the
// constant and not just the request when changing a caller.
inline constexpr Endpoint<proto::C2F_Req_BuyAllResource, proto::F2C_Resp_BuyAllResource> StoreBuyallres{
    "store/buyallres", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_BuyAllResource, proto::F2C_Resp_BuyAllResource> BuyAllTrialRes{
    "store/buytrialallres", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2F_Req_DownLoadRes, proto::F2C_Resp_DownLoadRes> StoreDownloadres{
    "store/downloadres", kForum, Credential::Token};
inline constexpr Endpoint<proto::C2S_TrialList, proto::S2C_TrialList> GetTrialList{"forum/trialList", kForum,
                                                                                   Credential::Token};
// Also known as `DeleteGoodToTrialList`: as the route toggles, sending an item that is already on
// the list takes it off. Repeating the call after a lost answer can therefore undo the first one.
inline constexpr Endpoint<proto::C2S_TrialResource, proto::S2C_TrialResource> AddGoodToTrialList{"forum/trial", kForum,
                                                                                                 Credential::Token};
// Has a route and a request type for removal alone, so unlike the toggle it does not depend on
// whether the item is on the list at the moment.
inline constexpr Endpoint<proto::C2S_DelTrialResource, proto::S2C_DelTrialResource> DelTrialResource{
    "forum/delTrial", kForum, Credential::Token};

// A second name for the same endpoint. It is a copy made at compile time, so a new route or
// credential above carries over.
inline constexpr auto Buyallres = StoreBuyallres;
/// The route toggles.
inline constexpr auto DeleteGoodToTrialList = AddGoodToTrialList;

// A function and not a constant because it also logs the store that was searched.
void StoreSearch(proto::C2F_Req_SearchResource request, OnFinish<proto::F2C_Resp_SearchResource> onFinish,
                 SendOptions options = {});
void StoreGetallofficialres(proto::C2F_Req_GetAllOfficialResInfo request,
                            OnFinish<proto::F2C_Resp_GetAllOfficialResInfo> onFinish, SendOptions options = {});

}  // namespace qv::ShopResImport
