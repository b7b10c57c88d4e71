#pragma once

#include <string>

#include "backend/backend.h"
#include "net/protocol/records/result_codes.h"
#include "net/protocol/records/team.h"
#include "tools/backend/fetch.h"

namespace qv::backend {

/// Posts the record to the teamwork route as `account`, showing `token` as the client does (none when empty), and
/// decodes the answer; a default answer when the route fails.
template <class Answer, class Asked>
Answer AskTeam(const Backend& backend, const std::string& route, Asked asked, const std::string& account,
               const std::string& token) {
    asked.account = account;
    asked.md5 = "anyone can compute this";
    HttpRequest request = HttpRequest::Post(backend.Url() + route, ProtoTool::GetPacket(asked));
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    const HttpResponse answer = Fetch(std::move(request));
    return answer.IsOk() ? ProtoTool::GetStruct<Answer>(answer.body) : Answer{};
}

/// The number of a team that `maker` makes, or 0.
inline int64_t MakeTeam(const Backend& backend, const std::string& maker, const std::string& token) {
    const auto made = AskTeam<proto::Team_Resp_ItemCreate>(backend, "team/item/create",
                                                           proto::Team_Req_ItemCreate{.mapId = 1}, maker, token);
    return made.code == static_cast<int32_t>(proto::RESP::EC_OK) && made.data ? made.data->teamItemId : 0;
}

/// Whether the maker's invitation of `member` into the team is taken.
inline bool Invite(const Backend& backend, int64_t team, const std::string& maker, const std::string& token,
                   const std::string& member) {
    const auto invited = AskTeam<proto::Team_Resp_MemberInvite>(
        backend, "team/member/invite", proto::Team_Req_MemberInvite{.inviteUserAccount = member, .mapId = team}, maker,
        token);
    return invited.code == static_cast<int32_t>(proto::RESP::EC_OK);
}

}  // namespace qv::backend
