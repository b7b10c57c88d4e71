/*
 * Turns script log lines into plain lines of output. The constructor subscribes to both log hooks,
 * whose lines go to Report; it puts the script's place before warnings and errors and notes errors
 * for the exit code. WriteText then splits and cleans the text before the writer gets it.
 */
#include "app/shell/program/script_output.h"

#include "app/shell/program/outcome.h"
#include "engine/base/text.h"

namespace qv {
namespace {

/// "WorkSpace.Door.lua:12: ", or nothing for a line that comes from no script.
std::string Place(const ScriptLine& line) {
    // The hook may be unset or find nothing; the path carried by the line serves then, and an
    // empty one gives no prefix.
    const auto& findPath = LogService::ScriptHooks().scriptPath;
    const std::string path = (findPath ? findPath(line.guid, line.owner) : std::nullopt).value_or(line.path);
    return path.empty() ? "" : fmt::format("{}:{}: ", path, line.line);
}

/// A map's text must not be able to steer the terminal.
std::string WithoutControlCharacters(std::string_view text) {
    std::string safe(text);
    // The parameter must be unsigned: iscntrl is undefined for the negative values that bytes
    // above 127 can have as plain char.
    std::ranges::replace_if(
        safe, [](unsigned char c) { return std::iscntrl(c) && c != '\t'; }, '?');
    return safe;
}

}  // namespace

void ScriptOutput::ToStandardOutput(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is buffered in blocks, so without the flush a reader would get the line
    // late.
    std::fflush(stdout);
}

ScriptOutput::ScriptOutput(Writer write) : write_(std::move(write)) {
    LogService::ScriptLogHooks& hooks = LogService::ScriptHooks();
    forwarded_ = hooks.forwarded.Connect([this](const ScriptLine& line, LogServiceType type) { Report(line, type); });
    listed_ = hooks.listed.Connect([this](const ScriptLine& line, LogServiceType type, const std::string&) {
        // The map's author is also sent the room server's lines, which that process reports itself.
        if (line.service != LogTerminalType::Server) Report(line, type);
    });
}

void ScriptOutput::Report(const ScriptLine& line, LogServiceType type) const {
    std::string text = line.message;
    if (type != LogServiceType::Info) {
        const std::string problem = Place(line) + std::string(TrimWhitespace(line.message));
        const bool isError = type == LogServiceType::Error;
        if (isError)
            Outcome::NoteFailure(ExitCode::ScriptError, "a script failed: " + WithoutControlCharacters(problem));
        text = (isError ? "error: " : "warning: ") + problem;
    }
    WriteText(text, write_);
}

void ScriptOutput::WriteText(std::string_view text, const Writer& write) {
    // Splitting comes first because a newline is a control character too: "a\nb" must become two
    // lines, not "a?b".
    for (const std::string_view piece : SplitText(text, "\n")) write(WithoutControlCharacters(piece));
}

}  // namespace qv
