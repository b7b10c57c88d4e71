/*
 * Builds the Lua table through which application scripts reach the client's settings. Plain fields
 * are bound by address, build constants by getters alone, and values that need a conversion or a
 * call by pairs of functions. The table also carries the functions that change the configuration
 * files and the translation account. BindAppConst is the entry point and fills one table in that
 * order.
 */
#include "app/i18n/translation_client.h"
#include "app/shell/bindings/bindings.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

using Member = std::variant<bool*, int32_t*, float*, std::string*, std::optional<std::string>*>;

// Binds addresses and not copies, so a script and the C++ code work on the same field. This relies
// on AppConst() giving the same object each time and on that object outliving the Lua table.
void BindVariables(lua::TableBinder& table) {
// Makes the Lua name from the field's own name: QV_MEMBER(mapID) becomes the pair "mapID" and the
// address of AppConst().mapID. Renaming a field therefore renames it for scripts as well. A field
// whose type is not among the alternatives of Member does not compile until that type is added
// there.
#define QV_MEMBER(name) \
    { #name, &AppConst().name }
    // clang-format off
    const std::pair<const char*, Member> members[] = {
        QV_MEMBER(DebugMode), QV_MEMBER(IsDebugTest), QV_MEMBER(IsVerticalScreen), QV_MEMBER(isRemandFlag),
        QV_MEMBER(canPointHeart), QV_MEMBER(isDependent), QV_MEMBER(isMyGame), QV_MEMBER(bindingWeixin),
        QV_MEMBER(bindingQQ), QV_MEMBER(bindingEmail), QV_MEMBER(bindingPhone), QV_MEMBER(isLoginorLobby),
        QV_MEMBER(loadPrefab), QV_MEMBER(isConnectNet), QV_MEMBER(isLaunchStudioScene), QV_MEMBER(isPlatSubmit),
        QV_MEMBER(isPlatform), QV_MEMBER(iosReview), QV_MEMBER(isInPlatformScene),
        QV_MEMBER(isCheckAntiAddiction), QV_MEMBER(IsGm), QV_MEMBER(IsChangeScene), QV_MEMBER(isMatching),
        QV_MEMBER(SocketThreadNeedSleep), QV_MEMBER(AppBundleVersion), QV_MEMBER(StudioVersion),
        QV_MEMBER(RemandPackageVersion), QV_MEMBER(PlatVersion), QV_MEMBER(WebAppResVersion),
        QV_MEMBER(fontVersion), QV_MEMBER(CurFontversion), QV_MEMBER(CurEntityVersion),
        QV_MEMBER(CurMapAppBundleVersion), QV_MEMBER(CurMapSerializerVersion),
        QV_MEMBER(CurStudioMapMiddleVersion), QV_MEMBER(CurStudioMapSmallVersion),
        QV_MEMBER(CurNewStudioMapBigVersion), QV_MEMBER(CurNewStudioMapMiddleVersion),
        QV_MEMBER(CurNewStudioMapSmallVersion), QV_MEMBER(KcpWndsize), QV_MEMBER(KcpMtuSize),
        QV_MEMBER(SockRecvBufferLen), QV_MEMBER(SockSendBufferLen), QV_MEMBER(SendBufferCount),
        QV_MEMBER(RecvBufferCount), QV_MEMBER(MaxExceCount), QV_MEMBER(MaxBufferLen),
        QV_MEMBER(UserLoadMapMaxLength), QV_MEMBER(ServerSyncMaxLength), QV_MEMBER(DebugCmdPort),
        QV_MEMBER(LocalNetPort), QV_MEMBER(SocketPort), QV_MEMBER(SocketAddress), QV_MEMBER(teamServerId),
        QV_MEMBER(teamServerPort), QV_MEMBER(WebUrl), QV_MEMBER(WebResourceStartsWith),
        QV_MEMBER(StatisticalDataUrl), QV_MEMBER(mutilPointUrl), QV_MEMBER(platUrl), QV_MEMBER(newsUrl),
        QV_MEMBER(serverListUrl), QV_MEMBER(serverChangeListUrl), QV_MEMBER(userAgreementUrl),
        QV_MEMBER(privacyPolicyUrl), QV_MEMBER(locaUserUrl), QV_MEMBER(errorReportUrl),
        QV_MEMBER(movraCallBackUrl), QV_MEMBER(weiXinRedirectUrl), QV_MEMBER(GatewayUrl), QV_MEMBER(shareUrl),
        QV_MEMBER(fontUrl), QV_MEMBER(IMServerUrl), QV_MEMBER(bindingUrl), QV_MEMBER(QVAssetUrl),
        QV_MEMBER(QVAssetUrlCN), QV_MEMBER(QVAssetUrlEN), QV_MEMBER(QVAssetResDetailUrl),
        QV_MEMBER(QVDataStoreUrl), QV_MEMBER(URL), QV_MEMBER(UserPwd), QV_MEMBER(UserToken), QV_MEMBER(Token),
        QV_MEMBER(platToken), QV_MEMBER(initKey), QV_MEMBER(IMToken), QV_MEMBER(UserId), QV_MEMBER(Account),
        QV_MEMBER(NickName), QV_MEMBER(Icon), QV_MEMBER(playerSex), QV_MEMBER(GM), QV_MEMBER(hasStore),
        QV_MEMBER(loginPlat), QV_MEMBER(IMUserId), QV_MEMBER(IMClientId), QV_MEMBER(IMInvitedJsonData),
        QV_MEMBER(antiAddictionLevel), QV_MEMBER(antiAddictionPost), QV_MEMBER(antiAddictionTimeInterval),
        QV_MEMBER(AuthorAccount), QV_MEMBER(mapID), QV_MEMBER(roomID), QV_MEMBER(privateRoomOwner),
        QV_MEMBER(roomName), QV_MEMBER(minimapFileName), QV_MEMBER(gameStartTime),
        QV_MEMBER(pointHeartInterval), QV_MEMBER(channelNum), QV_MEMBER(adId), QV_MEMBER(openPoint),
        QV_MEMBER(deviceUniqueIdentifier), QV_MEMBER(uuid), QV_MEMBER(area), QV_MEMBER(country),
        QV_MEMBER(serverEnv), QV_MEMBER(serverRegion), QV_MEMBER(Lan), QV_MEMBER(currentLanguage),
        QV_MEMBER(EditionType), QV_MEMBER(ScreenDirection), QV_MEMBER(OriginScreenWidth),
        QV_MEMBER(OriginScreenHeight),
    };
    // clang-format on
#undef QV_MEMBER
    for (const auto& member : members) {
        // The visit restores the pointer's real type, so Variable is called with a bool*, an
        // int32_t* or whichever alternative the entry holds.
        std::visit([&](auto* variable) { table.Variable(member.first, variable); }, member.second);
    }
}

}  // namespace

/// The build's constants, which Lua reads and cannot change.
void BindConstants(lua::TableBinder& table) {
    using Constant = std::variant<bool, int32_t, std::string_view>;
    using App = AppConstants;
// Pairs the name with the constant's value, where the macro above took an address. App is the
// class and not the running object, so only static members fit here.
#define QV_CONSTANT(name) \
    { #name, App::name }
    // Each entry is stored as a bool, a 32-bit integer or a view of text. The views own nothing,
    // so the text behind them must last as long as the getters made below; constants of the
    // program do.
    const std::pair<const char*, Constant> constants[] = {
        QV_CONSTANT(ExampleMode),
        QV_CONSTANT(UpdateMode),
        QV_CONSTANT(LuaByteMode),
        QV_CONSTANT(LuaBundleMode),
        QV_CONSTANT(TimerInterval),
        QV_CONSTANT(GameFrameRate),
        QV_CONSTANT(GameDeviceFrameRate),
        QV_CONSTANT(AppName),
        QV_CONSTANT(LuaTempDir),
        QV_CONSTANT(AppPrefix),
        QV_CONSTANT(ExtName),
        QV_CONSTANT(AssetDir),
        QV_CONSTANT(DirectoryDir),
        QV_CONSTANT(ManifestDir),
        QV_CONSTANT(EntityVersion),
        QV_CONSTANT(AppBundleVersionName),
        QV_CONSTANT(AppResVersionName),
        QV_CONSTANT(StudioVersionName),
        QV_CONSTANT(StudioNewVersionName),
        QV_CONSTANT(SerializerVersionName),
        QV_CONSTANT(EntityVersionName),
    };
#undef QV_CONSTANT
    for (const auto& [name, constant] : constants) {
        // Each getter captures its value by copy, because the array of constants is gone once this
        // function returns. No setter is passed, which is what makes the entries read-only.
        std::visit(
            [&](auto value) {
                // The branch is chosen at compile time for each alternative. Text is turned into
                // an owned string for Lua on each read; a bool or a number is returned as it is.
                if constexpr (std::same_as<decltype(value), std::string_view>) {
                    table.StaticProperty(name, [value] { return std::string(value); });
                } else {
                    table.StaticProperty(name, [value] { return value; });
                }
            },
            constant);
    }
}

// Registers the table for application scripts, a different audience from the one that map scripts
// get for navigation.
void BindAppConst(lua::Binder& binder) {
    auto table = binder.Table("Luvrak.AppConst", lua::Audience::Application);
    BindVariables(table);
    BindConstants(table);
    // These entries cannot be bound by address. The map versions, Diamond and Gold go through
    // their accessors, the localization setting crosses as its enum number, and the two test
    // counters are read with an atomic load and have no setter, so scripts can only watch them.
    table
        .StaticProperty(
            "CurStudioMapVersion", [] { return AppConst().CurStudioMapVersion(); },
            [](const std::string& version) { AppConst().SetCurStudioMapVersion(version); })
        .StaticProperty(
            "CurNewStudioMapVersion", [] { return AppConst().CurNewStudioMapVersion(); },
            [](const std::string& version) { AppConst().SetCurNewStudioMapVersion(version); })
        .StaticProperty(
            "LocalizationSetting", [] { return static_cast<int32_t>(AppConst().LocalizationSetting); },
            [](int32_t setting) { AppConst().LocalizationSetting = static_cast<Localization>(setting); })
        .StaticProperty("TestKcpCount", [] { return AppConstants::TestKcpCount.load(); })
        .StaticProperty("TestSocketCount", [] { return AppConstants::TestSocketCount.load(); })
        .StaticProperty(
            "Diamond", [] { return AppConst().Diamond(); }, [](int32_t value) { AppConst().SetDiamond(value); })
        .StaticProperty(
            "Gold", [] { return AppConst().Gold(); }, [](int32_t value) { AppConst().SetGold(value); })
        .Function("ChangeConfigFunc", &ConfigFiles::ChangeConfigFunc)
        .Function("ChangeConfigEnFunc", &ConfigFiles::ChangeConfigEnFunc)
        .Function("ChangeConfigPointFunc", &ConfigFiles::ChangeConfigPointFunc)
        .Function("ChangeConfigNetPackFunc", &ConfigFiles::ChangeConfigNetPackFunc)
        .Function("ChangeConfigPlatFunc", &ConfigFiles::ChangeConfigPlatFunc)
        .Function("StudioVersionConfig", &ConfigFiles::StudioVersionConfig)
        .Function("ChangeThirdpartyUrl",
                  [](std::string inland, std::string overseas, std::string faceBook, std::string discord) {
                      // The four texts fill one record by position, so the order in the braces has
                      // to match the order of the record's fields. All four are strings, and the
                      // compiler would not notice two of them swapped.
                      return ConfigFiles::ChangeThirdpartyUrl(
                          {std::move(inland), std::move(overseas), std::move(faceBook), std::move(discord)});
                  })
        .Function("ChangeKConfigFunc",
                  [](std::string gameKey, std::string gameSecret, std::string uploadingUrl, std::string requestUrl) {
                      // Filled by position as well: key, secret, uploading address, request
                      // address. Each parameter is the call's own copy and can be moved from.
                      return ConfigFiles::ChangeKConfigFunc(
                          {std::move(gameKey), std::move(gameSecret), std::move(uploadingUrl), std::move(requestUrl)});
                  })
        // The translation account changes for this run only: its secret is written nowhere.
        .Function("ChangeConfigBaiDuFunc",
                  [](std::string appId, std::string secretKey) {
                      // Starts from a copy of the account in use and replaces only the id and the
                      // secret, so its other fields keep their present values. Building a new
                      // account here would reset them.
                      MachineTranslationAccount account = BaiduTranslationHelper::Account();
                      account.AppId = std::move(appId);
                      account.SecretKey = std::move(secretKey);
                      // The account takes effect only with this call; until then the changes are
                      // in the local copy.
                      BaiduTranslationHelper::ChangeConfigBaiDuFunc(std::move(account));
                  })
        .StaticProperty("FrameworkRoot", [] { return ConfigFiles::FrameworkRoot().string(); });
    // Both names are bound to functions that do nothing, so a script that calls them carries on.
    // Without the entries the name would be missing from the table, and calling a nil value is an
    // error in Lua.
    for (const char* ignored : {"ChangeConfigXunFeiFunc", "BuildTimeConfig"}) {
        table.Function(ignored, [](std::monostate) {});
    }
}

}  // namespace qv
