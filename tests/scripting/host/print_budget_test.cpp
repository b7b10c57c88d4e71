#include "scripting/host/states/print_budget.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr PrintLimits kSmall{.maxLineBytes = 8, .bytesPerSecond = 100, .burstBytes = 1000, .lineBytes = 10};

/// How many of `count` lines of `text`, all at `now`, are let through.
size_t Admitted(PrintBudget& budget, const std::string& text, size_t count, double now) {
    size_t admitted = 0;
    for (size_t index = 0; index < count; ++index) {
        const std::optional<std::string> line = budget.Admit(text, now);
        if (line && !line->starts_with("[this map")) ++admitted;
    }
    return admitted;
}

TEST(PrintBudget, ALineIsCutAtACharacterPastItsLimit) {
    const struct {
        std::string message, logged;
    } cases[] = {
        {"12345678", "12345678"},
        {"123456789", "12345678 [1 more bytes left out]"},
        // A character of two bytes that would end past the limit is left out whole.
        {"1234567\xC3\xA9", "1234567 [2 more bytes left out]"},
        {"", ""},
    };
    for (const auto& [message, logged] : cases) {
        EXPECT_EQ(CutLine(message, kSmall), logged) << message;
        EXPECT_EQ(PrintBudget(kSmall).Admit(message, 0), logged) << message;
    }
}

TEST(PrintBudget, LinesAreRationedByTheirBytesAndTheirCount) {
    // A line of 8 bytes costs 18: the burst lets 55 through at once.
    PrintBudget budget(kSmall);
    EXPECT_EQ(Admitted(budget, "12345678", 55, 0), 55u);
    EXPECT_EQ(budget.Admit("12345678", 0),
              "[this map prints more than 100 bytes a second; its lines are left out for now]");
    EXPECT_EQ(budget.Admit("12345678", 0), std::nullopt);

    // Empty lines cost their count: a flood of them is rationed too.
    PrintBudget empty(kSmall);
    EXPECT_EQ(Admitted(empty, "", 100000, 0), 100u);

    // Time refills the allowance, but never past the burst, and the first line let through says what was left out.
    EXPECT_EQ(budget.Admit("x", 1), "[2 lines were left out] x");
    EXPECT_EQ(Admitted(budget, "12345678", 1000, 1000), 55u);
}

}  // namespace
}  // namespace qv
