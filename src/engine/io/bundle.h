#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/tasks/future.h"

namespace qv {

/// Named assets that are shipped as one file. The layout is in docs/engine-core.md.
class Bundle {
public:
    struct Asset {
        std::string name;
        Bytes content;
    };

    /// Throws `DecodeError`.
    static Bundle Decode(ByteView file);
    /// Null if the file is missing or damaged, which is logged.
    static std::shared_ptr<const Bundle> Load(const std::filesystem::path& path);
    /// `Load`, on a worker thread.
    static Future<std::shared_ptr<const Bundle>> LoadAsync(std::filesystem::path path);

    /// `name` is a path such as "ui/Button.png". Returns false if it is taken, in any case.
    bool Add(std::string name, Bytes content);
    Bytes Encode() const;
    [[nodiscard]] bool Save(const std::filesystem::path& path) const;

    /// The asset with that path or else the first with that file name, with or without its extension; in any case.
    /// Null if there is none.
    const Bytes* Find(std::string_view name) const;
    /// In the order in which they were added.
    const std::vector<Asset>& Assets() const { return assets_; }

private:
    std::vector<Asset> assets_;
    std::map<std::string, size_t> byPath_;
    std::map<std::string, size_t> byShortName_;
};

}  // namespace qv
