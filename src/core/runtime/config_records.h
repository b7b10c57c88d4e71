#pragma once

#include <cstdint>
#include <string>

// The JSON configuration files that ship in the content folder. Members are named as in the files.
namespace qv {

/// "config.json", or "config_en.json" on English systems.
struct ConfigSetting {
    std::string ServerListUrl;
    bool GpuSwitch = false;
    bool ClientEnableLog = false;
    bool ParticleInstanceSwitch = false;
};

/// "config-Edition.json"
struct ConfigEditionSetting {
    std::string EditionType;  ///< "0" to "4": development, trial, release, overseas release, overseas beta.
};

/// "config_point.json": where analytics go.
struct pointAddress {
    std::string PointUrl;
};

/// "config_netPackage.json"
struct NetPagePackageSetting {
    bool NetpagePackage = false;
};

/// "config_KConfig.json": the account at the video-to-animation service.
struct KServerInfos {
    std::string GAME_KEY, GAME_SECRET, UPLOADING_URL, REQUEST_URL;
};

/// "config_plat.json"
struct PlatPackageSetting {
    bool BuildPackageForPlat = false;  ///< This build is embedded in a host app.
};

/// "PanelThirdpartyUrl.json": community pages.
struct PanelThirdpartyUrl {
    std::string InlandQuovaleUrl, OverseasQuovaleUrl, OverseasFaceBookUrl, OverseasDiscordUrl;
};

/// "StudioVersionConfig.json"
struct StudioVersionConfigSetting {
    std::string StudioVersion;
};

/// "BuildTime.json"
struct BuildTimeSetting {
    std::string StudioVersionTime;
};

/// "config_webSite.json"
struct webSiteSetting {
    /// What a launcher opens when it is started without a game.
    std::string WebSiteUrl;
    /// The product's site, which the lobby's links open; its tutorial page is below it, at "school/".
    std::string ProductSiteUrl = "https://www.quovale.com/";
};

/// "config_userProfile.json": how the file service's look-ups of other accounts are signed.
struct userProfileSetting {
    /// The text that follows the account in the signed MD5 of a name or head-portrait look-up; the file service
    /// expects the same.
    std::string OutfitSignSuffix = "quovale.outfits.1";
};

/// "config_diyShop.json": how the uploads of player-made items prove to the service that they come from this program.
struct diyShopSetting {
    /// The application's number at the service, six decimal digits.
    int32_t DiyAppKey = 548231;
    /// Sixteen upper-case hexadecimal characters that the service checks; never logged. It comes from the shipped
    /// setting alone: without one nothing is signed, and no upload is sent.
    std::string DiySign;
};

}  // namespace qv
