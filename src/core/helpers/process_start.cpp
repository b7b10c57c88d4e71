#include "core/helpers/process_start.h"

#include "core/helpers/native_process.h"
#include "core/runtime/log_service.h"

namespace qv::RTUtils {
namespace {

/// The tool's words as one line, for the log only.
std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = program;
    for (const std::string& argument : arguments) line += " \"" + argument + "\"";
    return line;
}

}  // namespace

bool ProcesStart(const std::filesystem::path& direPath, const std::string& program,
                 const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The folder is the started tool's alone: this process's own current folder never moves under its threads.
    const STARTUPINFO startup{};
    PROCESS_INFORMATION started;
    if (!DllImporter::CreateProcess(nullptr, words, nullptr, nullptr, false, DllImporter::CREATE_NO_WINDOW, nullptr,
                                    direPath.empty() ? nullptr : &direPath, startup, started)) {
        LogService::LogError("ProcesStart faild :{0}", CommandLine(program, arguments));
        return false;
    }
    DllImporter::WaitForSingleObject(started.hProcess, DllImporter::INFINITE);
    const std::optional<int32_t> code = DllImporter::GetExitCodeProcess(started.hProcess);
    DllImporter::CloseHandle(started.hProcess);
    return code == 0;
}

}  // namespace qv::RTUtils
