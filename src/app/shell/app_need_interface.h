#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"

namespace qv {

namespace proto {
struct Match2C_RespMatch;
}

/// Receives the host app's messages about the account, the wallet, the wardrobe, the room, navigation and the screen.
/// Those marked embedded are ignored unless the client runs inside a host app (`AppConst().isPlatSubmit`).
class AppNeedInterface final : public Behaviour {
public:
    /// Locks the screen to portrait, then closes the quit-loading panel as `CloseLodingPanel` does.
    void ChangeScreenOrientationToPortraitForEngine();
    /// Embedded: hides the quit-loading panel of the start-up view, when there is one.
    void CloseLodingPanel();
    /// Embedded: the host has signed the user in. ";"-separated fields: the token second, the chat id next to last,
    /// and the device's parameters last, joined by "&".
    void UserDataForEngine(const std::string& userData);
    /// Embedded: the user's balance, as text.
    void UserMoneyForEngine(const std::string& money);
    /// Embedded: the host opens the wardrobe.
    void ChangeClothForEngine();
    /// Embedded: back to the clothes from a page above them.
    void ReturnClothPage();
    /// Embedded: the picture that the user chose for a garment, for the dressing room: six ";"-separated fields.
    void toEngineForClothData(const std::string& clothData);
    /// Embedded: a garment's texture made from the user's picture, for the dressing room: resource, part and file id.
    void toEngineForClothTextureData(const std::string& clothTextureData);
    /// A video for the dressing room to turn into a dance, as JSON.
    void toEngineForVideoData(const std::string& videoData);
    /// The dance that the service made of a video, as JSON, for the dressing room.
    void toEngineForVideoUploadData(const std::string& videoUploadData);
    /// Embedded: the host leaves the page of people on display.
    void toEngineForLeaveDisplayPeoplePage();
    /// Embedded: the room that the host chose. ";"-separated: map id, room name, ..., the screen's sides 12th and 13th.
    void RoomDataForEngine(const std::string& roomData);
    /// Embedded: starts the game once; further messages while `AppConst().isMatching` is set only log.
    void EnterGameForEngine();
    /// Embedded: the host's resources are ready.
    void QueryResourceInitOK();
    /// Embedded: the host has signed the user out.
    void LoginOutForEngine();
    /// Locks the screen to portrait and shows the host's status bar; the direction is not read.
    void FixedVerticalScreen(const std::string& direction);
    /// The host leaves the page of changing clothes.
    void toEngineForLeaveChangeClothPage();
    /// The user's language as a table code; an unknown code chooses Chinese.
    void toEngineForChangeLanguage(const std::string& code);
    /// Opens the in-game debug console.
    void OpenLogForEngine();
    /// Switches the log on.
    void StartShowLogForEngine();
    /// The host's answer to a route of the program: a path, then "?" and arguments joined by "&".
    void toEngineForRoute(const std::string& route);
    /// Hands a match server's answer to the application's Lua code as the record's bytes. It takes no text, so a
    /// host cannot send it.
    void ForJumpGameScene(const proto::Match2C_RespMatch& answer);
};

/// Receives the analytics parameters that the host app hands over in game.
class AppNeedInterfaceInGame final : public Behaviour {
public:
    /// The 17 parameters joined by "&".
    static void ReceivePointerParms(const std::string& parameters);
    /// Sets the analytics recorder's device and session fields from the parameters joined by "&".
    static void GetThePointParam(const std::string& parameters);
};

/// The host's analytics parameters, in the order in which it sends them: the device fields, then `ts` and `_sid`.
/// Sets as many of the recorder's fields as there are pieces.
void SetDevicePointParameters(const std::vector<std::string_view>& pieces);

/// Sets the recorder's fields from the first 17 pieces and logs them, leaving out the credentials.
void ApplyPointParameters(std::vector<std::string_view> pieces);

/// The user data as it may be recorded and logged: the platform token and the device's sign and token blanked out.
std::string MaskedUserData(std::string_view userData);

}  // namespace qv
