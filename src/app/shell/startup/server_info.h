#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/runtime/config_records.h"

namespace qv {

/// The addresses of the platform's services. Members are named as in the document.
struct CommonInfoData {
    std::string resourceURL, platUrl, newsUrl, platformServerList, cnQvassetURL, enQvassetURL, lockUserUrl;
    std::string mvCallBackUrl, weiXinRedirectUrl, gateServerURL, imServer, serverEnv, shareUrl, openPoint;
    std::string fontUrl, fontVersion, localization, userAgreement, userPrivacyPolicy, adId;
    std::string oppositeStoreUrl, ServerUrl;
    /// Present, even empty, when the name rules run in the editor's environment.
    std::optional<std::string> editorEnv;
    int32_t serverRegion = 0;
};

/// The server information, which a client fetches before it does anything else.
struct ServersInfoData {
    /// Nothing for "null". Throws DecodeError.
    static std::optional<ServersInfoData> Parse(std::string_view json);

    /// Copies the addresses into `AppConst()`.
    void Apply() const;

    CommonInfoData common;
    PanelThirdpartyUrl panelThirdpartyUrl;
};

/// Where the server information is fetched from on `platform` (Util::kPlatformName). A phone reads the copy it was
/// shipped with, the one for the store's review servers when `AppConst().isRemandFlag` is set; any other platform asks
/// the server list's address for the version 1.0.1.
std::string ServerInfoAddress(std::string_view platform);

/// Takes the team server from the gateway's list of servers. Throws DecodeError.
void ApplyServerList(std::string_view json);

}  // namespace qv
