/*
 * Turns each function into one message to the attached host, sent only when that host is an iOS
 * one. Every function goes through the same helper, which holds the check, so callers need none of
 * their own. The message carries the function's own name and its arguments in the order of the
 * parameters, and nothing comes back to the caller.
 */
#include "app/shell/host/status_bar_manager.h"

#include "app/shell/interface_for_app.h"

namespace qv::StatusBarManager {
namespace {

/// Only an iOS host has the function.
void CallIos(std::string_view function, const HostApp::Arguments& arguments = {}) {
    // Looked up on every call, so a host that is attached or detached later is taken into account
    // without any registration here.
    HostApp* host = HostApp::attached;
    if (host && host->GetKind() == HostApp::Kind::Ios) host->Call(function, arguments);
}

}  // namespace

void Show(bool isShow) {
    CallIos("Show", {isShow});
}

void BarStyle(int32_t style) {
    CallIos("BarStyle", {style});
}

void BarAnim(int32_t anim) {
    CallIos("BarAnim", {anim});
}

void PathForApp(Text originPath, Text destPath) {
    CallIos("PathForApp", {originPath, destPath});
}

void GetServerInfoFailedForApp() {
    CallIos("GetServerInfoFailedForApp");
}

void VersionForApp(Text version) {
    CallIos("VersionForApp", {version});
}

// The string is the name the host receives, so its spelling is part of the protocol: correcting it
// here alone would send a different message.
void ReleasResourcesSucceed() {
    CallIos("ReleasResourcesSucceed");
}

void ToAppForOpenSelectImagePanel() {
    CallIos("ToAppForOpenSelectImagePanel");
}

void OutChangeClothForApp() {
    CallIos("OutChangeClothForApp");
}

void ForTakePhotoSucceed() {
    CallIos("ForTakePhotoSucceed");
}

void ForQuitGameHandle() {
    CallIos("ForQuitGameHandle");
}

void GameIDForApp(Text GameID) {
    CallIos("GameIDForApp", {GameID});
}

void ErrorCodeForApp(Text errorCode) {
    CallIos("ErrorCodeForApp", {errorCode});
}

void GameFailedForApp(Text message) {
    CallIos("GameFailedForApp", {message});
}

// Starts with a small letter in the message too, unlike most of its neighbours.
void versionTypeStrForApp(Text message) {
    CallIos("versionTypeStrForApp", {message});
}

void ForBeLogoutMsg() {
    CallIos("ForBeLogoutMsg");
}

void EnterGame() {
    CallIos("EnterGame");
}

void QuitGameForApp(Text roomId) {
    CallIos("QuitGameForApp", {roomId});
}

// Both arguments are int32_t, so the compiler would not notice them swapped; the host gets style
// first, then code.
void UploadVideoDataErrorCode(int32_t style, int32_t code) {
    CallIos("UploadVideoDataErrorCode", {style, code});
}

void UploadVideoDataSucceed(Text fileId, Text actionId) {
    CallIos("UploadVideoDataSucceed", {fileId, actionId});
}

// Same shape as UploadClothEntity, three texts with the file's id last; only the message name and
// the second text's role tell them apart.
void UploadVideoEntity(Text thumbData, Text animationData, Text fileId) {
    CallIos("UploadVideoEntity", {thumbData, animationData, fileId});
}

void LeaveDisplayWindow() {
    CallIos("LeaveDisplayWindow");
}

void UploadClothEntity(Text thumbData, Text entityData, Text fileId) {
    CallIos("UploadClothEntity", {thumbData, entityData, fileId});
}

void BornEntityError(Text message, int32_t Id) {
    CallIos("BornEntityError", {message, Id});
}

void ClothTextureData(Text clothTextureData, Text fileId) {
    CallIos("ClothTextureData", {clothTextureData, fileId});
}

void ClothTextureDataFailed() {
    CallIos("ClothTextureDataFailed");
}

void GoToUserDiyPage(Text scendId) {
    CallIos("GoToUserDiyPage", {scendId});
}

void QueryRecordLimit() {
    CallIos("QueryRecordLimit");
}

// All twelve values travel as text, speed, volume and pitch included, so no number is parsed or
// checked on the way. Their order alone says which is which in the list, so a parameter added in
// the middle would shift those after it.
void TextToSpeechIphone(Text text, Text engine_type, Text voice_name, Text speed, Text volume, Text pitch, Text rdn,
                        Text text_encoding, Text sample_rate, Text background_sound, Text aue, Text ttp) {
    CallIos("TextToSpeechIphone", {text, engine_type, voice_name, speed, volume, pitch, rdn, text_encoding, sample_rate,
                                   background_sound, aue, ttp});
}

// The route goes out as one string, not split at "?" or "&" here.
void Route(Text RoutePath) {
    CallIos("Route", {RoutePath});
}

void GetUserClothData() {
    CallIos("GetUserClothData");
}

}  // namespace qv::StatusBarManager
