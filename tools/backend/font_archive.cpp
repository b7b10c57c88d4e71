/*
 * Builds a zip of fonts on demand and answers the server's font route with it. Offer and OfferRaw
 * replace the source and the version, and Archive turns a list of fonts into bytes that are kept
 * until the next offer. The route reports an empty archive as a server error.
 */
#include "backend/font_archive.h"

#include "core/helpers/files/zip_helper.h"
#include "engine/io/bundle.h"
#include "engine/io/files.h"

namespace qv::backend {

FontArchive::FontArchive(Server& server)
    : fonts_{{"FontAssets/MSYH SDF.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
             {"Fonts/MSYH.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"}} {
    server.On(kRoute, [this](const Request&) {
        const Bytes& archive = Archive();
        if (archive.empty()) return Reply{Reply::kServerError, "the fonts cannot be read"};
        return Reply{.body = std::string(AsText(archive)), .contentType = "application/zip"};
    });
}

void FontArchive::Offer(std::string version, std::vector<std::pair<std::string, std::filesystem::path>> fonts) {
    version_ = std::move(version);
    fonts_ = std::move(fonts);
    // Without this the next request would still get the old fonts.
    archive_.clear();
}

void FontArchive::OfferRaw(std::string version, Bytes archive) {
    version_ = std::move(version);
    fonts_.clear();
    archive_ = std::move(archive);
}

const Bytes& FontArchive::Archive() {
    if (!archive_.empty() || fonts_.empty()) return archive_;
    Bundle bundle;
    for (const auto& [name, file] : fonts_) {
        std::optional<Bytes> content = ReadFile(file);
        // One unusable font leaves the archive empty, so the next request tries all the fonts
        // again.
        if (!content || !bundle.Add(name, std::move(*content))) return archive_;
    }
    archive_ =
        ZipHelper::ZipEntries({{"version", Bytes(version_.begin(), version_.end())}, {"font_sdf.ab", bundle.Encode()}});
    return archive_;
}

}  // namespace qv::backend
