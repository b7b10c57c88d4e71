#include <gmock/gmock.h>

#include "core/helpers/digest.h"
#include "core/helpers/request_signature.h"

namespace qv {
namespace {

TEST(RequestSignature, CoversTheSortedFieldsFollowedDirectlyByTheKey) {
    // Letters without regard to case first, then lower case first; "sign" itself is never covered.
    const std::vector<std::pair<std::string, std::string>> fields{
        {"time", "9"}, {"Account", "2"}, {"sign", "old"}, {"account", "1"}, {"appVer", "a b&c"}};
    EXPECT_EQ(SigningText(fields, "KEY"), "account=1&Account=2&appVer=a b&c&time=9&KEY");
    EXPECT_EQ(RequestSignature(fields, "KEY"), Md5Hex("account=1&Account=2&appVer=a b&c&time=9&KEY"));
    EXPECT_EQ(SigningText({}, "KEY"), "KEY");
    EXPECT_NE(RequestSignature(fields, "KEY"), RequestSignature(fields, "KEX"));
}

}  // namespace
}  // namespace qv
