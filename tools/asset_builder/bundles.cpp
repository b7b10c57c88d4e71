#include "asset_builder/bundles.h"

#include "engine/io/bundle.h"
#include "engine/io/bundle_manifest.h"

namespace qv::assets {

void WriteStartUpBundles(const std::filesystem::path& contentFolder) {
    BundleManifest manifest;
    for (const char* bundle : {"font.ab", "luas.ab", "qvtemplate.ab"}) manifest.Add(bundle);
    Bundle index;
    index.Add(std::string(BundleManifest::kAssetName), manifest.Encode());

    // The fonts' bundle is empty: it only holds fonts that replace the system's.
    const std::filesystem::path folder = contentFolder / "platformresources";
    if (!index.Save(folder / "platformresources") || !Bundle().Save(folder / "font.ab")) {
        throw std::runtime_error("cannot write the bundles in " + folder.string());
    }
}

}  // namespace qv::assets
