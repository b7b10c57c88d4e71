#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backend/server.h"
#include "engine/base/bytes.h"

namespace qv::backend {

/// Serves the font archive at `fonts/font_sdf.zip`: a zip of the version and of "font_sdf.ab", a bundle of font
/// files. The server information names its address and version.
class FontArchive {
public:
    static constexpr const char* kRoute = "fonts/font_sdf.zip";

    explicit FontArchive(Server& server);

    /// Offers a bundle of these fonts, each under its bundle name, as `version`. The default is the system's Noto
    /// Sans as "FontAssets/MSYH SDF.ttf" and "Fonts/MSYH.ttf", version "1".
    void Offer(std::string version, std::vector<std::pair<std::string, std::filesystem::path>> fonts);
    /// Offers any bytes at all in the archive's place, such as a broken or hostile archive.
    void OfferRaw(std::string version, Bytes archive);

    const std::string& Version() const { return version_; }

private:
    /// The archive, made at the first request.
    const Bytes& Archive();

    std::string version_ = "1";
    std::vector<std::pair<std::string, std::filesystem::path>> fonts_;
    Bytes archive_;
};

}  // namespace qv::backend
