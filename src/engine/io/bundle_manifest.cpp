/*
 * Converts the list of bundles and their direct dependencies to and from tab-separated text, and
 * works out the order in which to load what a bundle needs. Entries keep the order in which they
 * were added and are not checked for duplicates; where a name is repeated, the first entry
 * supplies its dependencies.
 */
#include "engine/io/bundle_manifest.h"

#include <algorithm>

#include "engine/base/text.h"

namespace qv {

BundleManifest BundleManifest::Decode(ByteView asset) {
    BundleManifest manifest;
    for (const std::string_view line : SplitLines(AsText(asset))) {
        if (!line.empty()) {
            const auto names = SplitText(line, "\t");
            manifest.Add(std::string(names.front()), {names.begin() + 1, names.end()});
        }
    }
    return manifest;
}

// Tabs and line breaks separate the names and are not escaped, so a name must contain neither.
Bytes BundleManifest::Encode() const {
    std::string text;
    for (const Entry& entry : entries_) {
        text += entry.name;
        for (const std::string& dependency : entry.dependencies) {
            text += '\t' + dependency;
        }
        text += '\n';
    }
    return ToBytes(text);
}

void BundleManifest::Add(std::string bundle, std::vector<std::string> dependencies) {
    entries_.push_back({std::move(bundle), std::move(dependencies)});
}

std::vector<std::string> BundleManifest::AllBundles() const {
    std::vector<std::string> names;
    for (const Entry& entry : entries_) {
        names.push_back(entry.name);
    }
    return names;
}

std::vector<std::string> BundleManifest::AllDependencies(std::string_view bundle) const {
    // The bundle counts as seen from the start, so a cycle that leads back to it does not list it
    // as its own dependency.
    std::vector<std::string_view> seen{bundle};
    std::vector<std::string> order;
    Collect(bundle, seen, order);
    return order;
}

// Walks depth first and lists a dependency after the walk below it. If a needs b and c, and both
// need d, the order for a is d, b, c.
void BundleManifest::Collect(std::string_view bundle, std::vector<std::string_view>& seen,
                             std::vector<std::string>& order) const {
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == bundle; });
    if (entry == entries_.end()) {
        return;
    }
    for (const std::string& dependency : entry->dependencies) {
        if (std::find(seen.begin(), seen.end(), dependency) == seen.end()) {
            // Marked before descending, since otherwise two bundles that need each other would
            // recurse without end.
            seen.push_back(dependency);
            Collect(dependency, seen, order);
            // Reached even when the dependency has no entry of its own, so such a name is still
            // listed.
            order.push_back(dependency);
        }
    }
}

}  // namespace qv
