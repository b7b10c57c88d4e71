#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace qv::test {

/// A new, empty folder that is removed with everything in it when this object dies.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Every file below a folder, by its path within it, with its bytes: two folders compare equal when a program has
/// left them byte for byte alike.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder);

}  // namespace qv::test
