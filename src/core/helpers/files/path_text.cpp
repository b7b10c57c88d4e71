#include "core/helpers/files/path_text.h"

#include <algorithm>
#include <filesystem>

#include "core/helpers/text/conversions.h"
#include "core/helpers/text/search.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"

namespace qv {

namespace FileHelper {
namespace {

constexpr size_t kNone = std::string_view::npos;

bool IsFolder(std::string_view path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

size_t NameStart(std::string_view path, std::string_view flag = kSlash) {
    const size_t separator = path.rfind(flag);
    return separator == kNone ? 0 : separator + flag.size();
}

size_t FirstDotOfName(std::string_view path) {
    return path.find('.', NameStart(path));
}

}  // namespace

std::string ContactPath(std::string_view first, std::string_view second, std::string_view flag) {
    if (first.empty() || second.empty()) {
        return std::string(first).append(second);
    }
    first.remove_suffix(first.ends_with(flag) ? flag.size() : 0);
    second.remove_prefix(second.starts_with(flag) ? flag.size() : 0);
    return std::string(first).append(flag).append(second);
}

std::string GetFolderNameByPath(std::string_view path, std::string_view flag) {
    return std::string(IsFolder(path) ? path : path.substr(0, NameStart(path, flag)));
}

std::string AddFolderNameByPath(std::string_view path, std::string_view newFolder, std::string_view flag) {
    if (IsFolder(path) || !Contains(path, FileDefine::DOT_SPLIT)) {
        return ContactPath(path, newFolder, flag);
    }
    const std::string folder = ContactPath(GetFolderNameByPath(path, flag), newFolder, flag);
    return ContactPath(folder, GetLastFileName(path, true, flag), flag);
}

std::string GetLastFileName(std::string_view path, bool isKeepExtension, std::string_view flag) {
    const std::string_view name = path.substr(NameStart(path, flag));
    return isKeepExtension ? std::string(name) : RemoveExtension(name);
}

std::string ReplaceLastFileName(std::string_view path, std::string_view newFileName) {
    return ContactPath(GetFolderNameByPath(path), newFileName);
}

std::string GetLastFileNameLevel(std::string_view path, bool isKeepExtension, int pathLevel, std::string_view flag) {
    auto components = SplitText(path, flag);
    std::string result = GetLastFileName(path, isKeepExtension, flag);
    components.pop_back();
    for (int level = 1; level < pathLevel && !components.empty(); ++level) {
        const bool isFirst = components.size() == 1;
        result.insert(0, flag).insert(0, isFirst ? std::string(components.back()) : RemoveExtension(components.back()));
        components.pop_back();
    }
    return result;
}

int GetPathLevel(std::string_view path, std::string_view flag) {
    return static_cast<int>(SplitText(path, flag).size()) - 1;
}

std::string RemoveLastPathByLevel(std::string_view path, int pathLevel, std::string_view flag) {
    for (; pathLevel > 0 && Contains(path, flag); --pathLevel) path = path.substr(0, path.rfind(flag));
    return std::string(path);
}

std::string RemoveSubStringByFind(std::string_view path, std::string_view find, char flag) {
    std::string result(path);
    if (find.empty() || !Contains(path, find)) {
        return result;
    }
    for (size_t found = result.find(find); found != kNone && found > 0; found = result.find(find)) {
        const size_t before = result.rfind(flag, found - 1);
        const size_t after = result.find(flag, found + 1);
        if (before == kNone || before == 0 || after == kNone) {
            break;
        }
        result.erase(before, after - before);
    }
    const size_t name = NameStart(result, {&flag, 1});
    if (result.find(find, name) != kNone) {
        result.erase(name);
    }
    if (result.ends_with(flag)) {
        result.pop_back();
    }
    return result;
}

bool HasFileNameExtension(std::string_view path) {
    return FirstDotOfName(path) != kNone;
}

std::string GetFilNameExtension(std::string_view path) {
    return HasFileNameExtension(path) ? std::string(path.substr(FirstDotOfName(path) + 1)) : std::string{};
}

std::string RemoveExtension(std::string_view path) {
    return std::string(HasFileNameExtension(path) ? path.substr(0, path.rfind('.')) : path);
}

std::string RemoveAllExtentsion(std::string_view path) {
    return std::string(path.substr(0, FirstDotOfName(path)));
}

std::string ReplaceLastExtension(std::string_view path, std::string_view extension) {
    return AddExtensions(path.ends_with(extension) ? std::string(path) : RemoveExtension(path), {extension});
}

std::string ReplaceAllExtension(std::string_view path, std::string_view extension) {
    return AddExtensions(RemoveAllExtentsion(path), {extension});
}

std::string AddExtensions(std::string_view path, const Patterns& extensions) {
    const bool needsDots = !path.empty() && !path.ends_with('.');
    std::string result(path);
    for (const std::string_view extension : extensions) {
        const bool lacksDot = needsDots && !extension.empty() && !extension.starts_with('.');
        const std::string dotted = std::string(lacksDot ? "." : "").append(extension);
        if (!Contains(result, dotted)) {
            result += dotted;
        }
    }
    return result;
}

std::string AddFileNameTag(std::string_view path, std::string_view tag) {
    std::string result(path);
    if (!HasFileNameExtension(path)) {
        LogService::Log("HotUpdate AddFileTag error: missing extension");
    } else if (!Contains(GetLastFileName(path), tag)) {
        result.insert(FirstDotOfName(path), tag);
    }
    return result;
}

bool ContainsFileNamePatterns(std::string_view fileName, const Patterns& patterns) {
    return std::ranges::any_of(patterns, [&](std::string_view pattern) {
        const bool anywhere = pattern.size() >= 2 && pattern.starts_with('*') && pattern.ends_with('*');
        return anywhere ? Contains(fileName, pattern.substr(1, pattern.size() - 2)) : fileName.ends_with(pattern);
    });
}

std::string_view GetExtension(FileDefine::FileExtension kind) {
    using enum FileDefine::FileExtension;
    switch (kind) {
        case None: return "";
        case AssetBundle: return ".assetbundle";
        case ObjectTemplate: return ".template";
        case Png: return ".png";
        case Jpg: return ".jpg";
        case Txt: return ".txt";
        case Json: return ".json";
        case Xml: return ".xml";
        case Lua: return ".lua";
        case Bytes: return ".bytes";
    }
    LogService::Log("unsupport extension type !");
    return "";
}

std::string GetFileSizeFormatString(int64_t size, int roundCount) {
    using namespace FileDefine;
    if (size < ONE_MB) {
        return size < ONE_KB ? fmt::format("{} B", size) : fmt::format("{} KB", size / ONE_KB);
    }
    const bool gigabytes = size >= ONE_GB;
    const double amount = static_cast<double>(size) / static_cast<double>(gigabytes ? ONE_GB : ONE_MB);
    return fmt::format("{} {}", plexo_ExtensionsNumber::Round(amount, roundCount), gigabytes ? "GB" : "MB");
}

std::string GetCurrentSourceFilePath(std::source_location caller) {
    std::string file = caller.file_name();
    if (file.empty()) {
        LogService::Log("FileHelper GetCurrentSourcePath error: no frame");
        return file;
    }
    std::ranges::replace(file, '\\', '/');
    return file;
}

std::string GetCurrentSourceFolderPath(std::source_location caller) {
    return GetFolderNameByPath(GetCurrentSourceFilePath(caller));
}

}  // namespace FileHelper

std::string GlobalParams::GetPlexoFrameworkRootPath(std::source_location caller) {
    return plexo_ExtensionsString::Substring(FileHelper::GetCurrentSourceFolderPath(caller), "", "/Scripts");
}

std::string GlobalParams::GetPlexoEditorResourcesPath(std::source_location caller) {
    return FileHelper::ContactPath(GetPlexoFrameworkRootPath(caller), "Base/EditorResources");
}

}  // namespace qv
