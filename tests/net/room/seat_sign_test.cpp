#include "net/room/seat_sign.h"

#include <gtest/gtest.h>

#include "core/helpers/digest.h"

namespace qv {
namespace {

constexpr std::string_view kKey = "the key that the match server and the rooms share";
constexpr uint64_t kRoom = 42;

TEST(SeatSign, MatchesOnlyTheAccountAndRoomItWasMadeFor) {
    const std::string sign = SeatSign::Make(kKey, "ann", kRoom);
    EXPECT_TRUE(SeatSign::Matches(kKey, sign, "ann", kRoom));
    EXPECT_FALSE(SeatSign::Matches(kKey, sign, "bob", kRoom));
    EXPECT_FALSE(SeatSign::Matches(kKey, sign, "ann", kRoom + 1));
    EXPECT_FALSE(SeatSign::Matches("another key", sign, "ann", kRoom));
    EXPECT_FALSE(SeatSign::Matches({}, sign, "ann", kRoom));
    EXPECT_EQ(SeatSign::Make({}, "ann", kRoom), "");
    std::string otherVisit = sign;
    otherVisit[0] = otherVisit[0] == '0' ? '1' : '0';
    EXPECT_FALSE(SeatSign::Matches(kKey, otherVisit, "ann", kRoom));
}

TEST(SeatSign, ARoomWithoutAKeyTakesNoSignEvenOneMacedUnderTheEmptyKey) {
    // Anyone can compute a mac under the empty key, so a room that has none must refuse it.
    using namespace std::string_literals;
    const std::string forged = "0." + HmacSha256Base64({}, "0\0ann\0"s + std::to_string(kRoom));
    EXPECT_FALSE(SeatSign::Matches({}, forged, "ann", kRoom));
    EXPECT_FALSE(SeatSign::Matches({}, "", "ann", kRoom));
}

TEST(SeatSign, RefusesEveryCutOrEmptyMac) {
    const std::string sign = SeatSign::Make(kKey, "ann", kRoom);
    const size_t dot = sign.find('.');
    ASSERT_NE(dot, std::string::npos);
    const std::string visit = sign.substr(0, dot + 1);
    const std::string mac = sign.substr(dot + 1);
    // A check that compared only the shorter length would take each of these for any account.
    for (const std::string& forged : {std::string("."), visit, "." + mac, visit + mac.substr(0, 1),
                                      visit + mac.substr(0, mac.size() - 1), visit + mac + "A"}) {
        EXPECT_FALSE(SeatSign::Matches(kKey, forged, "ann", kRoom)) << forged;
    }
}

}  // namespace
}  // namespace qv
