/*
 * Binds the team editing routes to their request and answer types. All of them go to the teamwork
 * service with digest and bearer, so a caller needs both before the first call. The routes fall
 * into three groups: `team/item` for the shared maps, `team/member` for the people working on them
 * and `team/ver` for saved versions.
 */
#pragma once

#include "net/protocol/records/team.h"
#include "net/protocol/records/team_version.h"
#include "net/web/shop_res_import.h"

/// Team editing.
namespace qv::ShopResImport {

inline constexpr Endpoint<proto::Team_Req_ItemList, proto::Team_Resp_ItemList> GetMyTeamMap{
    "team/item/list", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_ItemCreate, proto::Team_Resp_ItemCreate> CreeatTheTeamMap{
    "team/item/create", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_ItemDelete, proto::Team_Resp_ItemDelete> DeleteTheTeamMap{
    "team/item/delete", kTeamwork, Credential::DigestAndBearer};
// Takes the same request type as `DeleteTheTeamMap`. Only the route separates leaving a team from
// deleting its map, and a mix-up of the two compiles without a warning.
inline constexpr Endpoint<proto::Team_Req_ItemDelete, proto::Team_Resp_ItemDelete> TeamMemberQuit{
    "team/member/quit", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_ItemOpen, proto::Team_Resp_ItemOpen> OpenTheTeamMap{
    "team/item/open", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_ItemUpdate, proto::Team_Resp_ItemUpdate> UpDataTheTeamMap{
    "team/item/update", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_ItemGet, proto::Team_Resp_ItemGet> GetOneTeamInfo{
    "team/item/get", kTeamwork, Credential::DigestAndBearer};
// Updates the version number alone, with its own request type; other changes to the item go
// through `UpDataTheTeamMap`.
inline constexpr Endpoint<proto::Team_Req_UpdateVerNum, proto::Team_Resp_UpdateVerNum> UpDateVerTeamNumInfo{
    "team/item/updateVerNum", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_ItemStatus, proto::Team_Resp_ItemStatus> GetTheTeamWorkStatus{
    "team/item/state", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_MemberList, proto::Team_Resp_MemberList> GetTeamMemberList{
    "team/member/list", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_MemberPrivilege, proto::Team_Resp_MemberPrivilege> GetTeamMemberPri{
    "team/member/privilege", kTeamwork, Credential::DigestAndBearer};

// Despite its name this asks for the versions, on `team/ver/list`; the maps come from
// `GetMyTeamMap`.
inline constexpr Endpoint<proto::Team_Req_VerList, proto::Team_Resp_VerList> GetTheTeamWorkList{
    "team/ver/list", kTeamwork, Credential::DigestAndBearer};
inline constexpr Endpoint<proto::Team_Req_UptimeAutoSave, proto::Team_Resp_UptimeAutoSave> SetTheAutoSaveTime{
    "team/ver/uptime", kTeamwork, Credential::DigestAndBearer};

}  // namespace qv::ShopResImport
