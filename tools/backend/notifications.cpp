/*
 * Keeps a list of notifications for each account and serves it by page, counts what is unread,
 * clears by operation type and deletes single entries. AddUser and AddSystem put new entries at
 * the front under ids from one shared counter, and the routes other than deletion pick entries
 * through Entry::Matches. The routes sign the account in before touching entries_, since
 * operator[] would otherwise create a list for whatever name was sent.
 */
#include "backend/notifications.h"

#include <algorithm>

#include "backend/accounts.h"

namespace qv::backend {

using namespace proto;

int64_t Notifications::Entry::Id() const {
    return kind == NotifyTypeEnum::NTE_User ? user.id : system.id;
}

NotifyState& Notifications::Entry::State() {
    return kind == NotifyTypeEnum::NTE_User ? user.state : system.state;
}

bool Notifications::Entry::Matches(NotifyTypeEnum asked, OperateTypeEnum operation) const {
    if (asked != NotifyTypeEnum::NTE_All && asked != kind) return false;
    // An operation type sorts the user notifications; the system's own are of the system type.
    if (operation == OperateTypeEnum::OTE_All) return true;
    // A system entry matches OTE_System or OTE_All and no other operation. A user entry is
    // compared by its own oType.
    return kind == NotifyTypeEnum::NTE_User ? user.oType == operation : operation == OperateTypeEnum::OTE_System;
}

Notifications::Notifications(Server& server, const Accounts& accounts) : server_(server), accounts_(accounts) {
    server.OnRecord<C2M_GetMyNotifyInfo>("notify/get", [this](const auto& asked) { return Page(asked); });
    server.OnRecord<C2M_ClearAllNotifyInfo>("notify/clear", [this](const auto& asked) {
        if (!accounts_.SignIn(asked.account, asked.token))
            return M2C_ClearAllNotifyInfo{NotifySystemErrorCode::NSEC_Error};
        // With OTE_All this empties the account's list, unread entries included.
        std::erase_if(entries_[asked.account],
                      [&](const Entry& entry) { return entry.Matches(NotifyTypeEnum::NTE_All, asked.oType); });
        return M2C_ClearAllNotifyInfo{};
    });
    server.OnRecord<C2M_GetUnReadNotifyCount>("notify/get_unread_count", [this](const auto& asked) {
        M2C_GetUnReadNotifyCount answer;
        if (!accounts_.SignIn(asked.account, asked.token)) return answer;
        for (const OperateTypeEnum operation : asked.oType) {
            // Each asked operation is counted on its own, so an entry can appear in several
            // counts. With two unread user entries of some other type and one unread system entry,
            // OTE_All gives 3 and OTE_System gives 1.
            const auto unread = std::ranges::count_if(entries_[asked.account], [&](Entry& entry) {
                return entry.Matches(NotifyTypeEnum::NTE_All, operation) && entry.State() == NotifyState::NS_Unread;
            });
            answer.unReadCount.push_back({operation, static_cast<int32_t>(unread)});
        }
        return answer;
    });
    server.OnRecord<C2M_DelNotify>("notify/del_notify", [this](const auto& asked) {
        if (!accounts_.SignIn(asked.account, asked.token)) return M2C_DelNotify{NotifySystemErrorCode::NSEC_Error};
        const auto isNamed = [&](const Entry& entry) { return entry.Id() == asked.notifyId; };
        // Ids are shared by no two entries, so at most one goes. The search covers the asker's own
        // list, so another account's id gives NSEC_Error just as an unknown one does.
        const bool removed = std::erase_if(entries_[asked.account], isNamed) > 0;
        return M2C_DelNotify{removed ? NotifySystemErrorCode::NSEC_Ok : NotifySystemErrorCode::NSEC_Error};
    });
}

int64_t Notifications::AddUser(const std::string& account, UserNotifyInfo notice) {
    const auto lock = server_.Lock();
    // Whatever id or state the caller set is overwritten.
    notice.id = ++lastId_;
    notice.state = NotifyState::NS_Unread;
    auto& list = entries_[account];
    list.insert(list.begin(), Entry{.kind = NotifyTypeEnum::NTE_User, .user = std::move(notice)});
    return lastId_;
}

int64_t Notifications::AddSystem(const std::string& account, SystemNotifyInfo notice) {
    const auto lock = server_.Lock();
    notice.id = ++lastId_;
    notice.state = NotifyState::NS_Unread;
    auto& list = entries_[account];
    list.insert(list.begin(), Entry{.kind = NotifyTypeEnum::NTE_System, .system = std::move(notice)});
    return lastId_;
}

M2C_GetMyNotifyInfo Notifications::Page(const C2M_GetMyNotifyInfo& asked) {
    M2C_GetMyNotifyInfo answer{.nType = asked.nType, .pageIndex = asked.pageIndex, .oType = asked.oType};
    if (!accounts_.SignIn(asked.account, asked.token) || asked.pageIndex < 0) {
        answer.errCode = NotifySystemErrorCode::NSEC_Error;
        return answer;
    }
    // Pointers rather than copies, so that the loop below can mark the stored entries as read.
    // They hold because nothing is added to the list meanwhile.
    std::vector<Entry*> matching;
    for (Entry& entry : entries_[asked.account]) {
        if (entry.Matches(asked.nType, asked.oType)) matching.push_back(&entry);
    }
    answer.allCount = static_cast<int32_t>(matching.size());
    // Counted before the page is marked, so unread entries on this very page are included.
    answer.unReadCount = static_cast<int32_t>(
        std::ranges::count_if(matching, [](Entry* entry) { return entry->State() == NotifyState::NS_Unread; }));
    // A perNum of 0 or less becomes 1, and 500 becomes 100.
    const int64_t size = std::clamp(asked.perNum, 1, kLargestPage);
    // With 45 matches, 20 a page and pageIndex 2, the range is 40 to 45; pageIndex 3 gives 45 to
    // 45, an empty page. The product is taken in 64 bits because a large pageIndex could overflow
    // 32.
    const int64_t first = std::min<int64_t>(int64_t{asked.pageIndex} * size, answer.allCount);
    const int64_t last = std::min<int64_t>(first + size, answer.allCount);
    for (int64_t at = first; at < last; ++at) {
        Entry& entry = *matching[static_cast<size_t>(at)];
        if (entry.kind == NotifyTypeEnum::NTE_User) {
            answer.userInfo.push_back(entry.user);
        } else {
            answer.sysInfo.push_back(entry.system);
        }
        // Marked after the copy is made, so the client still sees which entries were unread.
        entry.State() = NotifyState::NS_AlreadyRead;
    }
    return answer;
}

}  // namespace qv::backend
