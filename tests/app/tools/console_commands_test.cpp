/*
 * Feeds typed lines to a command table holding two recording commands, then compares what was
 * recorded and what was refused. Lines go through Answer, which turns the exception of a refused
 * line into text, so an empty answer means that the command ran.
 */
#include "app/tools/console/console_commands.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using testing::HasSubstr;

/// Two commands that note what they were given.
struct Noted {
    // The commands capture this, so a Noted has to stay where it was built: a copy's commands
    // would still write to the first one's runs.
    ConsoleCommands commands;
    std::vector<std::string> runs;

    Noted() {
        commands.Add(":play", "[PLAYERS]", "plays",
                     [this](std::string_view rest) { runs.push_back("play " + std::string(rest)); });
        commands.Add(":stop", "", "stops",
                     [this](std::string_view rest) { runs.push_back("stop " + std::string(rest)); });
    }

    /// What the line was answered with, or "" when it ran.
    std::string Answer(std::string_view line) {
        try {
            commands.Run(line);
        } catch (const std::invalid_argument& refused) {
            return refused.what();
        }
        return "";
    }
};

TEST(ConsoleCommands, ANameRunsItsCommandWithTheRestOfTheLineTrimmed) {
    Noted noted;
    EXPECT_EQ(noted.Answer(":play   3 "), "");
    EXPECT_EQ(noted.Answer("  :stop"), "");
    // A bare name still hands its command an empty rest, hence the trailing blank in "play ".
    EXPECT_EQ(noted.Answer(":play"), "");
    EXPECT_EQ(noted.runs, (std::vector<std::string>{"play 3", "stop ", "play "}));
}

TEST(ConsoleCommands, AMistypedOrUnknownNameIsAnsweredWithTheListAndRunsNothing) {
    // A longer name such as ":playx" is not taken for ":play", and case counts.
    for (const char* line : {":paly 2", ":sav", ":help", ":playx", ":", ":Stop"}) {
        Noted noted;
        const std::string answer = noted.Answer(line);
        EXPECT_THAT(answer, HasSubstr("is no command")) << line;
        EXPECT_THAT(answer, HasSubstr(":play [PLAYERS]  plays")) << line;
        // Descriptions line up in a column: ":play [PLAYERS]" is 15 characters plus two blanks, so
        // ":stop" is padded with 12.
        EXPECT_THAT(answer, HasSubstr(":stop            stops")) << line;
        EXPECT_TRUE(noted.runs.empty()) << line;
    }
    Noted noted;
    EXPECT_THAT(noted.Answer(":stop now"), HasSubstr(":stop takes nothing after it"));
    EXPECT_TRUE(noted.runs.empty());
}

TEST(ConsoleCommands, OnlyALineThatStartsWithAColonIsACommand) {
    EXPECT_TRUE(ConsoleCommands::IsCommand(":sav"));
    EXPECT_TRUE(ConsoleCommands::IsCommand("  :play 2"));
    EXPECT_FALSE(ConsoleCommands::IsCommand("print(':play')"));
    EXPECT_FALSE(ConsoleCommands::IsCommand("local x = a:b()"));
    EXPECT_FALSE(ConsoleCommands::IsCommand(""));
}

}  // namespace
}  // namespace qv
