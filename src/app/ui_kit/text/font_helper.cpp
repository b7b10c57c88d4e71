/*
 * Brings the cached font bundle to the version the app asks for and builds the shared fonts from
 * it. DownloadFontAsset loads a cache that is current; otherwise it starts Download, which fetches
 * the zip through wwwPostReqest, has Replace swap it into the cache folder and then calls
 * LoadFontAsset. Replace unpacks into a temporary folder and swaps by renaming, so a half-unpacked
 * archive does not reach the cache. LoadFontAsset sets the public font members, which keep their
 * earlier values when no bundle loads.
 */
#include "app/ui_kit/text/font_helper.h"

#include <cstdlib>
#include <system_error>

#include "core/helpers/files/path_utils.h"
#include "core/helpers/files/zip_helper.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/bundle.h"
#include "engine/io/files.h"
#include "engine/io/http_client.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/material.h"
#include "engine/ui/font.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kDownloadFailedText = 110363;

std::optional<std::string> FirstLine(const fs::path& file) {
    const auto text = ReadTextFile(file);
    if (!text) return std::nullopt;
    const auto lines = SplitLines(*text);
    return lines.empty() ? std::string() : std::string(lines.front());
}

/// Whether an entry's name stays inside the folder it is unpacked into.
bool StaysInside(const fs::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory()) return false;
    // Whole path parts are compared: "a/../b" is refused, while "a..b" passes.
    return std::ranges::none_of(name, [](const fs::path& part) { return part == ".."; });
}

// The bytes are copied into a buffer that the face shares, so the font can outlive the bundle,
// which LoadFontAsset lets go on return.
std::shared_ptr<ui::FontFace> FaceOf(const Bundle::Asset& asset) {
    return ui::FontFace::FromBytes(std::make_shared<const Bytes>(asset.content), asset.name);
}

// Null when the bytes make no face, so callers test the result before adding it as a fallback. The
// name drops folder and extension: "Fonts/MSYH.ttf" becomes "MSYH".
std::shared_ptr<ui::Font> FontOf(const Bundle::Asset& asset) {
    auto face = FaceOf(asset);
    if (!face) return nullptr;
    auto font = std::make_shared<ui::Font>();
    font->name = fs::path(asset.name).stem().string();
    font->regular = std::move(face);
    return font;
}

}  // namespace

FontHelper& FontHelper::Instance() {
    static FontHelper instance;
    return instance;
}

void FontHelper::InitFont() {
    LogService::Log("[Font] InitFont!!!");
}

void FontHelper::DownloadFontAsset() {
    const fs::path path = PathUtils::FontDataPath();
    const std::string wanted = AppConst().fontVersion;
    std::error_code error;
    const bool hasBundle = fs::exists(path / "font_sdf.ab", error);
    const auto version = FirstLine(path / "version");
    // Versions are compared for equality, not order, so an older wanted version also leads to a
    // download.
    if (hasBundle && version && *version == wanted) {
        LogService::Log("[Font] Font File Exist!!");
        LoadFontAsset(path);
        return;
    }
    LogService::Log("[Font]font - {0} - version - {1} - ", hasBundle ? "True" : "False", version ? "True" : "False");
    if (version) LogService::Log("Version:{0} - {1}", *version, wanted);
    // Set before the task starts, for Download clears it at its end; the other order could leave
    // it true after a download that finished at once.
    downloading_ = true;
    tasks_.Start(Download(AppConst().fontUrl));
}

Task FontHelper::Download(std::string url) {
    co_await wwwPostReqest(std::move(url), {},
                           [this](ByteView archive) {
                               if (Replace(archive)) LoadFontAsset(PathUtils::FontDataPath());
                           },
                           {});
    downloading_ = false;
}

Task FontHelper::wwwPostReqest(std::string url, Bytes /*data*/, std::function<void(ByteView)> callback,
                               std::function<void()> errorcallback) {
    LogService::Log("[Font] Url:{0}", url);
    const HttpResponse answer = co_await SendHttp(HttpRequest::Get(url));
    if (!answer.IsOk()) {
        LogService::PrintLogErrorLua({.owner = 1, .message = LanguageUtils::GetLanguage(kDownloadFailedText)});
        LogService::LogError("[Font] {0}", answer.error);
        if (errorcallback) errorcallback();
        co_return;
    }
    // The view points into `answer`, which ends with this coroutine, so a callback that needs the
    // bytes later must copy them.
    if (callback) callback(answer.body);
}

bool FontHelper::Replace(ByteView archive) {
    const fs::path path = PathUtils::FontDataPath();
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // A sibling of the cache folder, since a rename cannot move a folder to another file system.
    // mkdtemp writes the unique name over the six X's in this string.
    std::string aside = (path.parent_path() / ".FontDataPath-XXXXXX").string();
    if (!mkdtemp(aside.data())) {
        LogService::LogError("[Font] no room to unpack the fonts: {0}",
                             std::error_code(errno, std::generic_category()).message());
        return false;
    }
    try {
        ZipHelper::UnZip(archive, [&](const std::string& name, Bytes data) {
            LogService::Log("unZip File Name {0}", name);
            // Checked before anything of the entry is written; the throw ends the unpacking, and
            // the handler below deletes what was unpacked so far.
            if (!StaysInside(fs::path(name))) throw DecodeError("the font archive names " + name);
            // An entry without a dot is the version.
            const fs::path file = fs::path(aside) / (name.find('.') == std::string::npos ? "version" : name);
            fs::create_directories(file.parent_path());
            if (!WriteFileAtomically(file, data)) throw std::runtime_error("cannot write " + file.string());
        });
    } catch (const std::exception& failure) {
        LogService::LogError("[Font] the font archive cannot be unpacked: {0}", failure.what());
        fs::remove_all(aside, error);
        return false;
    }
    const fs::path old = path.string() + ".old";
    // A leftover from an earlier run would block the rename below, which cannot replace a folder
    // that has content.
    fs::remove_all(old, error);
    const bool hadCache = fs::exists(path, error);
    if (hadCache) fs::rename(path, old, error);
    // Covers the two calls above: exists resets `error`, so a failed remove_all does not count
    // here, and without a cache the rename is skipped.
    if (error) {
        LogService::LogError("[Font] the font cache cannot be moved aside: {0}", error.message());
        fs::remove_all(aside, error);
        return false;
    }
    fs::rename(aside, path, error);
    if (error) {
        LogService::LogError("[Font] the new fonts cannot take the cache's place: {0}", error.message());
        // The old cache goes back, so that a failure leaves the fonts as they were.
        if (hadCache) fs::rename(old, path, error);
        fs::remove_all(aside, error);
        return false;
    }
    fs::remove_all(old, error);
    return true;
}

void FontHelper::LoadFontAsset(const fs::path& path) {
    if (path.empty()) return;
    const std::shared_ptr<const Bundle> bundle = Bundle::Load(path / "font_sdf.ab");
    if (!bundle) return;
    std::vector<const Bundle::Asset*> textFonts, fonts;
    for (const Bundle::Asset& asset : bundle->Assets()) {
        const bool isText = asset.name.starts_with("FontAssets/");
        const bool isFont = asset.name.starts_with("Fonts/");
        LogService::Log("[Font]:{0}\t{1}", asset.name, isText ? "FontAsset" : isFont ? "Font" : "Asset");
        if (isText) textFonts.push_back(&asset);
        if (isFont) fonts.push_back(&asset);
    }
    std::shared_ptr<ui::Font> main = textFonts.empty() ? nullptr : FontOf(*textFonts.front());
    if (main) {
        for (size_t k = 1; k < textFonts.size(); ++k) {
            if (auto fallback = FontOf(*textFonts[k])) main->fallbacks.push_back(std::move(fallback));
        }
        // Starts at 1 here too: text fonts A, B and further fonts C, D give main A with B, D
        // behind it.
        for (size_t k = 1; k < fonts.size(); ++k) {
            if (auto fallback = FontOf(*fonts[k])) main->fallbacks.push_back(std::move(fallback));
        }
    }
    // Cleared first, so that a bundle without MSYH does not keep the font of the bundle before it.
    // If several stems match, the last wins.
    MsyhFont = nullptr;
    for (const Bundle::Asset* font : fonts) {
        if (fs::path(font->name).stem() == "MSYH") MsyhFont = FontOf(*font);
    }
    FontNoneMaterial = nullptr;
    if (const Bytes* material = bundle->Find("MSYH SDF.material")) {
        try {
            FontNoneMaterial = render::DecodeMaterial(*material, "MSYH SDF");
        } catch (const DecodeError& failure) {
            LogService::LogError("[Font] the material MSYH SDF does not read: {0}", failure.what());
        }
    }
    // Null when there is no text font or the first one has no usable face, even if an earlier load
    // had set a font.
    FontsAsset = std::move(main);
}

}  // namespace qv
