/*
 * Checks paging, unread counts, deleting and clearing of a user's notifications through the
 * client's calls. Page, Unread and Ask each send one request, step the loop until the answer
 * arrives and reduce it to a text or an error code. Fetching a page marks what it lists as read,
 * so each call changes the counts that later lines expect. The sender comes from AppConst, which
 * lets a test change accounts half-way.
 */
#include <fmt/format.h>

#include "net/web/endpoints/notifications.h"
#include "web_test.h"

namespace qv::ShopResImport {
namespace {

using namespace proto;
using enum OperateTypeEnum;

/// Ann's notifications, asked for through the client's calls and kept by the stand-in service.
class NotificationsTest : public test::WebTest {
protected:
    NotificationsTest() {
        // The id is kept for the deletion tests. Ann gets a buy, a follow and a system notice,
        // oldest first; Bob's own entry is there to show that it never enters her lists.
        bought = backend.notifications.AddUser("ann", {.nickName = "bob", .oType = OTE_Buy});
        backend.notifications.AddUser("ann", {.nickName = "cid", .oType = OTE_Follow});
        backend.notifications.AddSystem("ann", {.notifyInfo = "maintenance at noon"});
        backend.notifications.AddUser("bob", {.nickName = "ann", .oType = OTE_Buy});
    }

    /// The page as "user names | system texts | all, unread", or the error.
    std::string Page(C2M_GetMyNotifyInfo asked) {
        // An empty text means that no answer has come yet. This works because even a page without
        // entries yields its separators and counts, as in " |  | 0, 0".
        std::string shown;
        GetStoreNotify(asked, [&](const M2C_GetMyNotifyInfo& answer) {
            std::vector<std::string> users, systems;
            for (const UserNotifyInfo& user : answer.userInfo) users.push_back(user.nickName);
            for (const SystemNotifyInfo& system : answer.sysInfo) systems.push_back(system.notifyInfo);
            shown = answer.errCode != NotifySystemErrorCode::NSEC_Ok
                        ? "error"
                        : fmt::format("{} | {} | {}, {}", fmt::join(users, " "), fmt::join(systems, " "),
                                      answer.allCount, answer.unReadCount);
        });
        return test::StepUntil([&] { return !shown.empty(); }) ? shown : "no answer";
    }

    /// The unread counts of the operation types, in the order asked.
    std::string Unread(std::vector<OperateTypeEnum> types) {
        std::string shown;
        GetStoreUnreadNotify({.oType = std::move(types)}, [&](const M2C_GetUnReadNotifyCount& answer) {
            std::vector<std::string> counts;
            for (const UnReadNotifyCount& count : answer.unReadCount) {
                counts.push_back(fmt::format("{}:{}", static_cast<int32_t>(count.oType), count.unReadCount));
            }
            // The brackets keep an empty list, "[]", apart from an answer that never came.
            shown = fmt::format("[{}]", fmt::join(counts, " "));
        });
        return test::StepUntil([&] { return !shown.empty(); }) ? shown : "no answer";
    }

    template <class Answer, class Request>
    NotifySystemErrorCode Ask(const Endpoint<Request, Answer>& endpoint, Request asked) {
        std::optional<NotifySystemErrorCode> code;
        endpoint(asked, [&](const Answer& answer) { code = answer.errCode; });
        // When no answer comes, the caller sees NSEC_Error, the same code as for a refusal.
        return test::StepUntil([&] { return code.has_value(); }) ? *code : NotifySystemErrorCode::NSEC_Error;
    }

    int64_t bought = 0;
};

TEST_F(NotificationsTest, PagesListTheSignedInUsersNotificationsNewestFirstAndReadThem) {
    // The count for all takes in the system notice: buy, follow and system make 3. A type with
    // nothing unread still has its entry, as 2:0 for the sales.
    EXPECT_EQ(Unread({OTE_All, OTE_Buy, OTE_System, OTE_Sell}), "[0:3 1:1 3:1 2:0]");
    // A page of two takes the two newest across both kinds. The unread count is the one from
    // before this page was read: 3 here, then 3 - 2 = 1 on the next page and 0 on the one past the
    // end.
    EXPECT_EQ(Page({.perNum = 2}), "cid | maintenance at noon | 3, 3");
    EXPECT_EQ(Sent<C2M_GetMyNotifyInfo>("notify/get").account, "ann");
    EXPECT_EQ(Sent<C2M_GetMyNotifyInfo>("notify/get").token, "ann-token");
    EXPECT_EQ(Page({.perNum = 2, .pageIndex = 1}), "bob |  | 3, 1");
    EXPECT_EQ(Page({.perNum = 2, .pageIndex = 2}), " |  | 3, 0");
    EXPECT_EQ(Unread({OTE_All}), "[0:0]");
    EXPECT_EQ(Unread({}), "[]");

    // With a filter the first count covers only what matches: 2 from users, 1 from the system, 1
    // follow.
    EXPECT_EQ(Page({.nType = NotifyTypeEnum::NTE_User, .perNum = 5}), "cid bob |  | 2, 0");
    EXPECT_EQ(Page({.nType = NotifyTypeEnum::NTE_System, .perNum = 5}), " | maintenance at noon | 1, 0");
    EXPECT_EQ(Page({.perNum = 5, .oType = OTE_Follow}), "cid |  | 1, 0");
}

TEST_F(NotificationsTest, DeletingAndClearingTakeOnlyWhatIsNamed) {
    EXPECT_EQ(Ask(DelStoreNotify, {.notifyId = bought}), NotifySystemErrorCode::NSEC_Ok);
    EXPECT_EQ(Ask(DelStoreNotify, {.notifyId = bought}), NotifySystemErrorCode::NSEC_Error) << "gone already";
    EXPECT_EQ(Page({.perNum = 5}), "cid | maintenance at noon | 2, 2");

    EXPECT_EQ(Ask(ClearStoreNotify, {.oType = OTE_System}), NotifySystemErrorCode::NSEC_Ok);
    // Cid's entry was read by the page above, so it is still listed but no longer unread.
    EXPECT_EQ(Page({.perNum = 5}), "cid |  | 1, 0");
    // With no type named, the follow that is left goes too.
    EXPECT_EQ(Ask(ClearStoreNotify, {}), NotifySystemErrorCode::NSEC_Ok);
    EXPECT_EQ(Page({.perNum = 5}), " |  | 0, 0");
}

TEST_F(NotificationsTest, AnotherAccountsNotificationsNeedItsToken) {
    // Only the account changes, so Bob's name is sent with Ann's token.
    AppConst().UserId = "bob";
    EXPECT_EQ(Page({.perNum = 5}), "error");
    // Unread does not look at an error code; a refusal shows as a list without the type that was
    // asked for.
    EXPECT_EQ(Unread({OTE_All}), "[]");
    EXPECT_EQ(Ask(DelStoreNotify, {.notifyId = bought}), NotifySystemErrorCode::NSEC_Error);
    EXPECT_EQ(Ask(ClearStoreNotify, {}), NotifySystemErrorCode::NSEC_Error);

    AppConst().UserId = "ann";
    EXPECT_EQ(Page({.perNum = 5}), "cid bob | maintenance at noon | 3, 3") << "bob changed nothing";
    EXPECT_EQ(Page({.pageIndex = -1}), "error");
}

}  // namespace
}  // namespace qv::ShopResImport
