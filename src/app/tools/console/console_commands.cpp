/*
 * Keeps a table of named commands and hands a typed line to the one it names. IsCommand tells such
 * lines apart, and Run splits one at its first blank, looks up the first word and passes the
 * trimmed rest to the command's action. Both refusals are exceptions thrown before the action
 * runs.
 */
#include "app/tools/console/console_commands.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/base/text.h"

namespace qv {

void ConsoleCommands::Add(std::string name, std::string arguments, std::string meaning, ConsoleCommands::Action run) {
    commands_.push_back({std::move(name), std::move(arguments), std::move(meaning), std::move(run)});
}

bool ConsoleCommands::IsCommand(std::string_view line) {
    return TrimWhitespace(line).starts_with(':');
}

void ConsoleCommands::Run(std::string_view line) const {
    const std::string_view trimmed = TrimWhitespace(line);
    // A name that stands alone has no blank, and the search gives npos; the minimum turns that
    // into the length, so that the second substr yields an empty rest instead of throwing.
    const size_t end = std::min(trimmed.find_first_of(" \t"), trimmed.size());
    const std::string_view name = trimmed.substr(0, end), arguments = TrimWhitespace(trimmed.substr(end));
    // Names match whole, colon and case included; of two equal names the one added first is found.
    const auto command = std::ranges::find(commands_, name, &Command::name);
    if (command == commands_.end()) {
        throw std::invalid_argument(fmt::format("{} is no command. The commands are:\n{}", name, List()));
    }
    if (command->arguments.empty() && !arguments.empty()) {
        throw std::invalid_argument(fmt::format("{} takes nothing after it", command->name));
    }
    command->run(arguments);
}

std::string ConsoleCommands::List() const {
    size_t width = 0;
    for (const Command& command : commands_) {
        width = std::max(width, command.name.size() + 1 + command.arguments.size());
    }
    std::string list;
    for (const Command& command : commands_) {
        const std::string form = command.arguments.empty() ? command.name : command.name + " " + command.arguments;
        list += fmt::format("  {:<{}}  {}\n", form, width, command.meaning);
    }
    list += "  Any other line is Lua, run in the edited map.";
    return list;
}

}  // namespace qv
