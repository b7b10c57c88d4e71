/*
 * Registers three look-ups of one shape: `Asked` checks the signature and finds the user, and the
 * handler answers with a record of that user or a refusal. The object keeps nothing itself; the
 * handlers hold their own copies of the suffix and a reference to the accounts, which must outlive
 * them.
 */
#include "backend/user_profiles.h"

#include <utility>

#include "backend/accounts.h"
#include "core/helpers/digest.h"
#include "core/helpers/secrets.h"
#include "net/protocol/records/outfit_service.h"

namespace qv::backend {
namespace {

constexpr uint32_t kFound = 1;
constexpr uint32_t kRefused = 0;

/// The account of a signed request, if it is known.
std::optional<User> Asked(const Request& request, const Accounts& accounts, const std::string& signSuffix) {
    const std::string account = request.Param("account");
    // A wrong signature and an unknown account both give no user, so the caller gets the same
    // refusal for either.
    if (!IsSameSecret(request.Param("sign"), Md5Hex(account + signSuffix))) return std::nullopt;
    return accounts.Find(account);
}

}  // namespace

UserProfiles::UserProfiles(Server& server, const Accounts& accounts, std::string signSuffix) {
    // The language only picks the texts of a real service's items; the stand-in's have one.
    server.On("user/outfitsInfo", [&accounts, signSuffix](const Request& request) {
        const std::optional<User> user = Asked(request, accounts, signSuffix);
        // A refusal repeats the account as it was asked for; a success gives the one stored with
        // the user.
        if (!user) return Reply::Of(proto::PlayerOutfitsInfo{.Result = kRefused, .Account = request.Param("account")});
        return Reply::Of(proto::PlayerOutfitsInfo{.Result = kFound,
                                                  .Account = user->account,
                                                  .CurUseSuit = user->suit,
                                                  .Sex = user->suit.BodyMassType,
                                                  .Nickname = user->nickName});
    });
    server.On("user/nickname", [&accounts, signSuffix](const Request& request) {
        const std::optional<User> user = Asked(request, accounts, signSuffix);
        return Reply::Of(user ? proto::PlayerNameInfo{kFound, user->account, user->nickName}
                              : proto::PlayerNameInfo{kRefused, request.Param("account"), ""});
    });
    // Only this last handler may move the suffix; a move in an earlier one would leave the later
    // ones checking against an emptied string.
    server.On("user/headPortrait", [&accounts, signSuffix = std::move(signSuffix)](const Request& request) {
        const std::optional<User> user = Asked(request, accounts, signSuffix);
        return Reply::Of(user ? proto::PlayerHeadPortraitInfo{kFound, user->account, user->headPortrait}
                              : proto::PlayerHeadPortraitInfo{kRefused, request.Param("account"), ""});
    });
}

}  // namespace qv::backend
