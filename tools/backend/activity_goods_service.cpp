/*
 * Answers three routes about activity goods: what they are, whether an account owns them, and
 * buying them. The goods, filled through Add, and the pairs of account and goods that were bought
 * are kept in memory. The two routes about an account check the caller's rights before they look
 * at either.
 */
#include "backend/activity_goods_service.h"

#include "backend/data_store_rights.h"

namespace qv::backend {

using namespace proto;

namespace {

/// Serves a record that names the account it is about, for whom `rights` admit for that account.
template <class Asked, class Answerer>
void OnAccountRecord(Server& server, const char* route, const DataStoreRights& rights, Answerer answerer) {
    // Holds `rights` by reference, so it must outlive the handlers; the answerer is copied. A
    // record without an account is checked as the empty name.
    server.On(route, [&rights, answerer](const Request& request) {
        const auto asked = ProtoTool::GetStruct<Asked>(AsBytes(request.body));
        if (!rights.ActsFor(request, asked.Account.value_or(""))) return Reply{Reply::kForbidden};
        return Reply::Of(answerer(asked));
    });
}

}  // namespace

ActivityGoodsService::ActivityGoodsService(Server& server, const DataStoreRights& rights) : server_(server) {
    server.OnRecord<Req_ActivityGoods_Info>("main/v4/editor/activityGoods/info", [this](const auto& asked) {
        const auto found = goods_.find(asked.GoodsId);
        if (found == goods_.end()) return Resp_ActivityGoods_Info{.Code = ActivityGoodsCode::GoodsNotFoundErr};
        if (asked.GameId != found->second.gameId) {
            return Resp_ActivityGoods_Info{.Code = ActivityGoodsCode::GoodsNotInGameErr};
        }
        Resp_ActivityGoods_Info answer;
        answer.GoodInfo.Ensure() = found->second.goods;
        return answer;
    });
    // Goods that do not exist are simply not owned; this gives no error.
    OnAccountRecord<Req_ActivityGoods_IsOwner>(
        server, "main/v4/editor/activityGoods/isOwner", rights, [this](const auto& asked) {
            const std::string account = asked.Account.value_or("");
            return Resp_ActivityGoods_IsOwner{
                .Account = account, .GoodId = asked.GoodsId, .OwnState = owned_.contains({account, asked.GoodsId})};
        });
    OnAccountRecord<Req_ActivityGoods_Buy>(
        server, "main/v4/editor/activityGoods/buy", rights, [this](const auto& asked) {
            const std::string account = asked.Account.value_or("");
            Resp_ActivityGoods_Buy answer{.Account = account, .GoodsId = asked.GoodsId, .GameId = asked.GameId};
            // The first check that fails sets the code. The insert is the last of them and is
            // itself the purchase, so a refused request changes nothing, and a second purchase of
            // the same goods finds its pair there and gets BuyRepeatErr.
            const auto found = goods_.find(asked.GoodsId);
            if (account.empty()) {
                answer.Code = ActivityGoodsCode::UserNotFoundErr;
            } else if (found == goods_.end()) {
                answer.Code = ActivityGoodsCode::GoodsNotFoundErr;
            } else if (found->second.gameId != asked.GameId) {
                answer.Code = ActivityGoodsCode::GoodsNotInGameErr;
            } else if (!owned_.insert({account, asked.GoodsId}).second) {
                answer.Code = ActivityGoodsCode::BuyRepeatErr;
            }
            return answer;
        });
}

void ActivityGoodsService::Add(int64_t gameId, ActivityGoodsInfo goods) {
    // The handlers read goods_ under the server's lock, so a change needs it too.
    const auto lock = server_.Lock();
    // Read before the move below empties `goods`. Adding an id again replaces its goods and keeps
    // its owners.
    const int64_t id = goods.GoodsId;
    goods_[id] = {gameId, std::move(goods)};
}

}  // namespace qv::backend
