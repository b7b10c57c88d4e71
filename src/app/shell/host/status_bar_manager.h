#pragma once

#include <cstdint>
#include <string>

// The functions of an iOS host app, one per message, which `InterfaceForApp` calls where an Android host's method
// would be called. Wherever the program does not run inside an iOS host (an Android host, none, the room server)
// each does nothing and returns at once.
namespace qv::StatusBarManager {

using Text = const std::string&;

void Show(bool isShow);
void BarStyle(int32_t style);
void BarAnim(int32_t anim);
void PathForApp(Text originPath, Text destPath);
void GetServerInfoFailedForApp();
void VersionForApp(Text version);
void ReleasResourcesSucceed();
void ToAppForOpenSelectImagePanel();
void OutChangeClothForApp();
void ForTakePhotoSucceed();
void ForQuitGameHandle();
void GameIDForApp(Text GameID);
void ErrorCodeForApp(Text errorCode);
void GameFailedForApp(Text message);
void versionTypeStrForApp(Text message);
void ForBeLogoutMsg();
void EnterGame();
void QuitGameForApp(Text roomId);
void UploadVideoDataErrorCode(int32_t style, int32_t code);
void UploadVideoDataSucceed(Text fileId, Text actionId);
void UploadVideoEntity(Text thumbData, Text animationData, Text fileId);
void LeaveDisplayWindow();
void UploadClothEntity(Text thumbData, Text entityData, Text fileId);
void BornEntityError(Text message, int32_t Id);
void ClothTextureData(Text clothTextureData, Text fileId);
void ClothTextureDataFailed();
void GoToUserDiyPage(Text scendId);
void QueryRecordLimit();
void TextToSpeechIphone(Text text, Text engine_type, Text voice_name, Text speed, Text volume, Text pitch, Text rdn,
                        Text text_encoding, Text sample_rate, Text background_sound, Text aue, Text ttp);
void Route(Text RoutePath);
void GetUserClothData();

}  // namespace qv::StatusBarManager
