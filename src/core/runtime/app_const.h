#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/runtime/config_records.h"

namespace qv {

enum class Localization : int32_t { MainLand = 0, EastAsia = 1, WestAsia = 2 };

/// The constants of the build and the values of the current session, reached through `AppConst()`.
///
/// Main thread only, except that connection threads read the network sizes and add to the two traffic counts. The Lua
/// modules know the members by these names; some are only kept for them.
struct AppConstants {
    static constexpr bool ExampleMode = true;
    static constexpr bool UpdateMode = true;
    static constexpr bool LuaByteMode = true;
    static constexpr bool LuaBundleMode = false;
    static constexpr int32_t TimerInterval = 1;
    static constexpr int32_t GameFrameRate = 60;
    static constexpr int32_t GameDeviceFrameRate = 35;  ///< The client's target frame rate.
    static constexpr std::string_view AppName = "QuoVale";
    static constexpr std::string_view LuaTempDir = "Lua/";
    static constexpr std::string_view AppPrefix = "QuoVale_";  ///< Of preference keys.
    static constexpr std::string_view ExtName = ".ab";         ///< Of bundle files.
    static constexpr std::string_view AssetDir = "StreamingAssets";
    static constexpr std::string_view DirectoryDir = "platformresources";
    static constexpr std::string_view ManifestDir = "platformresources/platformresources";
    static constexpr std::string_view EntityVersion = "6";  ///< The version of the entity files that we write.

    // The keys of a map's version file.
    static constexpr std::string_view AppBundleVersionName = "AppBundleVersion";
    static constexpr std::string_view AppResVersionName = "AppResVersion";
    static constexpr std::string_view StudioVersionName = "StudioVersion";
    static constexpr std::string_view StudioNewVersionName = "StudioNewVersion";
    static constexpr std::string_view SerializerVersionName = "SerializerVersion";
    static constexpr std::string_view EntityVersionName = "EntityVersion";

    // Mode flags.
    bool DebugMode = false;
    bool IsDebugTest = false;  ///< The login controller supplies the room server's address and the server list.
    bool IsVerticalScreen = false;
    bool isRemandFlag = false;   ///< The update server is the one for store reviews.
    bool canPointHeart = false;  ///< Heartbeat analytics may be sent.
    bool isDependent = false;    ///< Started by a launcher: leaving the game quits the program.
    bool isMyGame = false;       ///< The local player made the current map.
    bool bindingWeixin = false, bindingQQ = false, bindingEmail = false, bindingPhone = false;
    bool isLoginorLobby = false;
    bool loadPrefab = false;
    bool isConnectNet = false;
    bool isLaunchStudioScene = false;
    bool isPlatSubmit = false;  ///< Embedded in a host app.
    bool isPlatform = false;    ///< The application's Lua state runs the lobby.
    bool iosReview = false;
    bool isInPlatformScene = false;
    bool isCheckAntiAddiction = false;   ///< Play time is limited.
    bool IsGm = false;                   ///< The user is a game master.
    bool IsChangeScene = false;          ///< The next room entry is a change of game.
    bool isMatching = false;             ///< A game start is under way; further requests are ignored.
    bool SocketThreadNeedSleep = false;  ///< All of the map's entities have arrived.

    // Versions of the program.
    std::string AppBundleVersion = "1.0.1";
    std::string StudioVersion = "1.0.1";
    std::string RemandPackageVersion = "1001";
    std::string PlatVersion = "2019.10.26.14";
    std::optional<std::string> WebAppResVersion;
    std::string fontVersion;           ///< Of the font bundle on offer.
    std::string CurFontversion = "1";  ///< Of the installed font bundle.

    // Versions of the current map.
    int32_t CurEntityVersion = 0;  ///< Chooses the deserialiser and the script rules.
    std::string CurMapAppBundleVersion = "1.0.1";
    int32_t CurMapSerializerVersion = 1;
    int32_t CurStudioMapMiddleVersion = -1, CurStudioMapSmallVersion = -1;
    int32_t CurNewStudioMapBigVersion = -1, CurNewStudioMapMiddleVersion = -1, CurNewStudioMapSmallVersion = -1;

    const std::string& CurStudioMapVersion() const { return curStudioMapVersion_; }
    const std::string& CurNewStudioMapVersion() const { return curNewStudioMapVersion_; }

    /// These also set the numbers above: to 0 if there are fewer than three parts. They throw DecodeError, changing
    /// nothing, if a part that they need is no number.
    void SetCurStudioMapVersion(std::string_view version);
    void SetCurNewStudioMapVersion(std::string_view version);

    // Network sizes, in bytes unless noted.
    int32_t KcpWndsize = 100;  ///< Packets.
    int32_t KcpMtuSize = 543;
    int32_t SockRecvBufferLen = 65535;
    int32_t SockSendBufferLen = 65535;
    int32_t SendBufferCount = 65535;    ///< A session's staging buffer.
    int32_t RecvBufferCount = 1048576;  ///< A session's receive ring.
    int32_t MaxExceCount = 1000;        ///< Received messages handled in one frame.
    int32_t MaxBufferLen = 51200;       ///< The largest block that the room server hands to KCP.
    int32_t UserLoadMapMaxLength = 10240;
    int32_t ServerSyncMaxLength = 20480;                                       ///< For one user in one send pass.
    static inline std::atomic<int64_t> TestKcpCount = 0, TestSocketCount = 0;  ///< Received so far.

    // Ports and socket addresses.
    int32_t DebugCmdPort = 15447;
    int32_t LocalNetPort = DrawLocalNetPort();
    int32_t SocketPort = 0;
    std::string SocketAddress;
    std::string teamServerId;  ///< The address of the collaborative-editing server.
    int32_t teamServerPort = 0;

    // Web addresses, filled from the server list, the configuration files and the launch parameters.
    std::string WebUrl = "http://localhost:6688/";
    std::string WebResourceStartsWith;
    std::string StatisticalDataUrl, mutilPointUrl;  ///< Analytics: single and collected points.
    std::string platUrl, newsUrl, serverListUrl, serverChangeListUrl;
    std::string userAgreementUrl, privacyPolicyUrl;
    std::string locaUserUrl;
    std::string errorReportUrl = "/webop/studio/error/log";
    std::string movraCallBackUrl, weiXinRedirectUrl;
    std::string GatewayUrl;  ///< The base of the web services.
    std::string shareUrl, fontUrl, IMServerUrl, bindingUrl;
    std::string QVAssetUrl, QVAssetUrlCN, QVAssetUrlEN;  ///< The file server; domestic and overseas content.
    std::string QVAssetResDetailUrl, QVDataStoreUrl;
    std::string URL;
    std::optional<PanelThirdpartyUrl> ThirdpartyUrl;

    // Secrets: never logged, and never offered to map scripts.
    std::string UserPwd, UserToken, Token, platToken, initKey, IMToken;

    // The user.
    std::string UserId, Account, NickName, Icon;
    int32_t playerSex = 0;
    int32_t GM = 0;
    int32_t hasStore = 5;
    std::string loginPlat;
    std::string IMUserId, IMClientId, IMInvitedJsonData;
    std::any m2C_RespUserItem;  ///< The web services' record of the user's outfit and expressions, once received.
    int32_t antiAddictionLevel = 0;
    int32_t antiAddictionPost = 11000;      ///< The port of the play-time check.
    float antiAddictionTimeInterval = 600;  ///< Seconds between play-time checks.

    int32_t Diamond() const { return diamond_; }
    int32_t Gold() const { return gold_; }

    /// A changed balance raises `MoneyInfoChange`.
    void SetDiamond(int32_t balance);
    void SetGold(int32_t balance);

    // The game.
    std::string AuthorAccount;  ///< Of the room's map.
    std::string mapID, roomID, privateRoomOwner, roomName;
    std::string minimapFileName;
    float gameStartTime = 0;        ///< Seconds since the program started.
    float pointHeartInterval = 60;  ///< Seconds between heartbeat analytics.

    // The device and the edition.
    std::string channelNum = "0";
    std::string adId;
    std::string openPoint;  ///< "true" adds time differences to analytics points.
    std::string deviceUniqueIdentifier, uuid, area, country;
    std::string serverEnv;
    int32_t serverRegion = -1;
    int32_t Lan = 6;
    std::string currentLanguage;
    Localization LocalizationSetting = Localization::MainLand;
    std::string EditionType;
    std::string ScreenDirection = "0";
    int32_t OriginScreenWidth = 0, OriginScreenHeight = 0;  ///< Before the resolution was lowered.

private:
    static int32_t DrawLocalNetPort();

    std::string curStudioMapVersion_ = "1.0.1";
    std::string curNewStudioMapVersion_ = "1.0.1";
    int32_t diamond_ = 0;
    int32_t gold_ = 0;
};

/// The one record of the process. Assign `{}` to get the start-up values back.
AppConstants& AppConst();

}  // namespace qv
