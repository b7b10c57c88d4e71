#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/bytes.h"
#include "engine/tasks/task.h"

namespace qv::render {
class Material;
}  // namespace qv::render

namespace qv::ui {
struct Font;
}  // namespace qv::ui

namespace qv {

/// Keeps a downloadable bundle of fonts: a main font with the bundle's other fonts behind it as fallbacks. The bundle
/// is cached in "FontDataPath" below the data folder, with a "version" file, and is fetched again, as a zip archive
/// from `AppConst.fontUrl`, when it is missing or of another version than `AppConst.fontVersion`.
///
/// The archive's "font_sdf.ab" is an engine bundle whose assets below "FontAssets/" are the text fonts, the first of
/// them the main one, and whose assets below "Fonts/" are further fonts, of which all but the first become fallbacks.
/// Main thread only.
class FontHelper {
public:
    static constexpr const char* font_sdf = "/font_sdf.ab";

    static FontHelper& Instance();

    /// Logs that the fonts are set up; it loads nothing.
    void InitFont();
    /// Loads the cached bundle, or downloads and unpacks a new one beside the cache and then puts it in the cache's
    /// place, so that a failed download or a broken archive leaves the cache as it was.
    void DownloadFontAsset();
    /// Loads the bundle of the cache folder `path` and sets the fonts; nothing when it cannot be loaded.
    void LoadFontAsset(const std::filesystem::path& path);

    /// Fetches `url` with a GET over later frames and hands the bytes to `callback`. A failure is shown to the player
    /// as a script error, logged, and told to `errorcallback`. `data` is not sent.
    Task wwwPostReqest(std::string url, Bytes data, std::function<void(ByteView)> callback,
                       std::function<void()> errorcallback);

    /// Whether a download is under way.
    bool IsDownloading() const { return downloading_; }

    /// The main font of the loaded bundle, with its fallbacks; null before one is loaded.
    std::shared_ptr<ui::Font> FontsAsset;
    /// The bundle's material "MSYH SDF", for text in the main font; null when the bundle has none.
    std::shared_ptr<const render::Material> FontNoneMaterial;
    /// The bundle's font "MSYH", on its own.
    std::shared_ptr<ui::Font> MsyhFont;

private:
    Task Download(std::string url);
    /// Unpacks the archive into a new folder beside the cache and moves it into the cache's place. False, with the
    /// cache untouched, for an archive that cannot be read or names a path outside its folder.
    bool Replace(ByteView archive);

    TaskScope tasks_;
    bool downloading_ = false;
};

}  // namespace qv
