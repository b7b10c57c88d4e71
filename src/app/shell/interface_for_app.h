#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv {

/// An app that embeds the client. On Linux none is attached.
class HostApp {
public:
    using Arguments = std::vector<std::variant<std::string, int32_t, bool>>;

    /// An Android host has an activity whose methods are called; an iOS host has a function of its own per message.
    enum class Kind { Android, Ios };

    static inline HostApp* attached = nullptr;

    /// Calls a method of the host by name.
    virtual void Call(std::string_view method, const Arguments& arguments) = 0;
    /// Which names the host answers to.
    virtual Kind GetKind() const { return Kind::Android; }

protected:
    ~HostApp() = default;
};

/// All that the program tells its host app. Unless noted, these do nothing while `AppConst().isPlatSubmit` is off.
namespace InterfaceForApp {

using Text = const std::string&;

// Start-up.
void GetServerInfoFailedForApp();
void FilePathForApp(Text originPath, Text destPath);
void toAppForVersionType(Text message);
void releaseResourcesSucceed();
void toAppForResourcesIsReadyFalse();
void toAppForResourcesIsReadyOK();
void toAppForLogOutAccount();

// Entering and leaving a game.
void DontStartGame();
void toAppForStartGame(Text gameID);
void RequestRoomSucceed();
void RequestRoomFailed(Text message);
void toAppForEnterGame();
void quitGame();
void toAppForAgoraVoiceOnOff(bool isFlag);

// The screen: "0" is portrait, "1" landscape, and anything else is not passed on.
void ChangeScreenOrientation(Text id);
void toAppForChangeEngineScreenFinished(Text screenType);

// The wardrobe and the player's own creations.
void toAppForUploadVideoDataErrorCode(int32_t style, int32_t code);
void toAppForUploadVideoDataSucceed(Text fileId, Text actionId);
void toAppForUploadVideoEntity(Text thumbData, Text danceAnimationData, Text fileId);
void toAppForLeaveDisplayWindow();
void toAppForUploadClothEntity(Text thumbData, Text clothData, Text fileId);
void toAppForBornEntityError(Text message, int32_t id);
void toAppForClothTextureData(Text clothTextureData, Text fileId);
void toAppForClothTextureDataFailed();
void toAppForGoToUserDiyPage(Text scendId);
void OutChangeCloth();
void toAppForTakePhotoSucceed();
void toAppForGetUserClothData();

// The status bar. These act only while the program is not embedded.
/// Readies the host's activity; it asks the host for nothing.
void displayPower();
void hiddenPower();
void hiddenAndroidBar();
/// The host's status bar with the network's state: shown, in style 4, or hidden. Only an iOS host has one.
void DisplayWifi();
void HidWifi();

// These act in either mode.
void VersionForApp(Text version);
void toAppForRoute(Text routePath);
/// An Android host that carries the lobby's chat hears that the user has read what `target` wrote.
void IMMsgReadForApp(Text target);
/// Whether a host app is attached.
bool toAppForJudgePlatform();
/// Without a host app, quits by itself.
void KillApplication();
/// Whether an Android host app is attached, which makes the program's speech.
bool HasSpeakingHost();
/// Asks an Android host for the audio of a speech request: its twelve texts, in the host's order.
void toAppForTextToSpeech(const std::vector<std::string>& arguments);
/// Asks whether the microphone may record. Without a host app the script event answers at once, with 0.
void QueryRecordLimit();

}  // namespace InterfaceForApp
}  // namespace qv
