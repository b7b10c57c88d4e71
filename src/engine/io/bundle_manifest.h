#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/bytes.h"

namespace qv {

/// Lists the shipped bundles and what each needs loaded first. It travels as an asset of a bundle of its own.
class BundleManifest {
public:
    static constexpr std::string_view kAssetName = "AssetBundleManifest";

    /// Reads one line per bundle: its name, then its direct dependencies, separated by tabs.
    static BundleManifest Decode(ByteView asset);
    Bytes Encode() const;

    void Add(std::string bundle, std::vector<std::string> dependencies = {});
    std::vector<std::string> AllBundles() const;
    /// The direct and indirect dependencies, each once and after its own. Empty for an unknown bundle.
    std::vector<std::string> AllDependencies(std::string_view bundle) const;

private:
    struct Entry {
        std::string name;
        std::vector<std::string> dependencies;
    };

    void Collect(std::string_view bundle, std::vector<std::string_view>& seen, std::vector<std::string>& order) const;

    std::vector<Entry> entries_;
};

}  // namespace qv
