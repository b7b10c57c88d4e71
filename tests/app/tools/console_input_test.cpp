/*
 * Checks how the console cuts a line's arguments into words, from a table of cases and one
 * refusal.
 */
#include "app/tools/console/console_input.h"

#include <gmock/gmock.h>

namespace qv {
namespace {

TEST(ConsoleWords, BlanksSplitAndDoubleQuotesKeepANameWhole) {
    using Words = std::vector<std::string>;
    // Quotes may open in mid-word or hold nothing, and an apostrophe or a backslash outside them
    // is plain text.
    const std::pair<std::string_view, Words> cases[] = {
        {"  a.png\tb.png  ", {"a.png", "b.png"}},
        {R"("my tiles.png" b.png)", {"my tiles.png", "b.png"}},
        {R"(/maps/"old tiles".png)", {"/maps/old tiles.png"}},
        {R"("" x)", {"", "x"}},
        {R"(Ann's.png "say \"hi\" \\ back.png")", {"Ann's.png", R"(say "hi" \ back.png)"}},
        {R"(C:\maps\a.png)", {R"(C:\maps\a.png)"}},
        {"", {}},
    };
    for (const auto& [arguments, words] : cases) EXPECT_EQ(ConsoleInput::Words(arguments), words) << arguments;
    // A quote left open is refused, not closed at the line's end.
    EXPECT_THROW(ConsoleInput::Words(R"(a.png "b c.png)"), std::invalid_argument);
}

}  // namespace
}  // namespace qv
