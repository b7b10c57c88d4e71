#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// The editor console's commands. A line whose first character is ':' names one by its first word, which is never
/// Lua, since no Lua statement starts so; the rest of the line is the command's own.
class ConsoleCommands {
public:
    using Action = std::function<void(std::string_view arguments)>;

    /// Adds the command `name` (colon included). `arguments` shows what it takes, as the list prints it, and is empty
    /// for a command that takes nothing; `meaning` is what it does.
    void Add(std::string name, std::string arguments, std::string meaning, Action run);

    /// Whether `line` is for a command rather than for Lua.
    static bool IsCommand(std::string_view line);

    /// Runs the command that `line` names, with its arguments trimmed. Throws std::invalid_argument, with the list of
    /// commands, for a name that is none of them, and with the command's form for arguments to one that takes none.
    void Run(std::string_view line) const;

    /// One line a command, in the order added: its name, what it takes and what it does.
    std::string List() const;

private:
    struct Command {
        std::string name, arguments, meaning;
        ConsoleCommands::Action run;
    };
    std::vector<Command> commands_;
};

}  // namespace qv
