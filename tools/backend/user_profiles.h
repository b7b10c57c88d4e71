#pragma once

#include <string>

#include "backend/server.h"

namespace qv::backend {

class Accounts;

/// What the file service tells scripts of another account: GET "user/outfitsInfo", "user/nickname" and
/// "user/headPortrait" with `account` and `sign`, the MD5 of the account followed by the signing suffix, answer
/// `PlayerOutfitsInfo` (the outfit worn now), `PlayerNameInfo` and `PlayerHeadPortraitInfo`, with `Result` 1 for a
/// known account whose request is signed.
class UserProfiles {
public:
    /// Accepts look-ups signed with `signSuffix`.
    UserProfiles(Server& server, const Accounts& accounts, std::string signSuffix);
};

}  // namespace qv::backend
