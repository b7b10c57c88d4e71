#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backend/server.h"
#include "net/protocol/records/notification.h"

namespace qv::backend {

class Accounts;

/// The notification service: each account's user and system notifications with their read state, in memory, newest
/// first. Every route acts for the account that its record names and proves with its token; an account that does not
/// prove itself gets `NSEC_Error`, or no counts, and changes nothing. Pages count from 0; a page that is listed is read
/// from then on.
class Notifications {
public:
    /// The most notifications that one page holds, whatever is asked for.
    static constexpr int32_t kLargestPage = 100;

    Notifications(Server& server, const Accounts& accounts);

    /// Tells `account` of an operation, unread, under a new id, which it returns.
    int64_t AddUser(const std::string& account, proto::UserNotifyInfo notice);
    /// Tells `account` something from the platform, unread, under a new id, which it returns.
    int64_t AddSystem(const std::string& account, proto::SystemNotifyInfo notice);

private:
    /// One notification, of the user kind or the system kind.
    struct Entry {
        proto::NotifyTypeEnum kind = proto::NotifyTypeEnum::NTE_User;
        proto::UserNotifyInfo user;
        proto::SystemNotifyInfo system;

        int64_t Id() const;
        proto::NotifyState& State();
        /// Whether a request for notifications of `kind` and operation `operation` means this one.
        bool Matches(proto::NotifyTypeEnum asked, proto::OperateTypeEnum operation) const;
    };

    proto::M2C_GetMyNotifyInfo Page(const proto::C2M_GetMyNotifyInfo& asked);

    Server& server_;
    const Accounts& accounts_;
    /// By account, newest first, under the server's lock.
    std::map<std::string, std::vector<Entry>> entries_;
    int64_t lastId_ = 0;
};

}  // namespace qv::backend
