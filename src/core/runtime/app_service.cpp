#include "core/runtime/app_service.h"

namespace qv {
namespace {

constinit QVAppService theApp;

}  // namespace

IAppController::~IAppController() {
    if (theApp.AppController == this) {
        theApp.AppController = nullptr;
    }
}

QVAppService& QVAppService::sharedInstance() {
    return theApp;
}

void QVAppService::SetApp(ApplicationType appType, bool localMode, bool debugMode, bool active,
                          bool physicsSimulationEnabled, IAppController* controller, DebugType debugerType,
                          PlayingMode playingMode) {
    AppType = appType;
    IsLocalMode = localMode;
    IsDebugMode = debugMode;
    IsActive = active;
    PhysicsSimulationEnabled = physicsSimulationEnabled;
    AppController = controller;
    DebugerType = debugerType;
    IsPlayingMode = playingMode;
}

namespace CoreFunction {

bool IsClientAppType() {
    return theApp.IsClientAppType();
}

bool IsServerAppType() {
    return theApp.IsServerAppType();
}

bool IsStudioAppType() {
    return theApp.IsStudioAppType();
}

bool IsRunPlay() {
    return theApp.IsRunPlay();
}

bool IsStudioRunPlay() {
    return theApp.IsStudioRunPlay();
}

bool IsStudioAndNonRun() {
    return theApp.IsStudioAndNonePlay();
}

bool IsStudioPlayingModeRunPlay() {
    return theApp.IsStudioPlayingModeRunPlay();
}

bool IsLocalClientAppType() {
    return theApp.IsLocalClientAppType();
}

bool IsNetWorkClientAppType() {
    return theApp.IsNetWorkClientAppType();
}

bool IsStudioOrLocalClientApp() {
    return theApp.IsStudioOrLocalClientApp();
}

bool IsGameServer() {
    return theApp.IsGameServer();
}

bool IsStudioServer() {
    return theApp.IsStudioServer();
}

bool IsGameSingle() {
    return theApp.IsGameSingle();
}

bool IsStudioClient() {
    return theApp.IsStudioClient();
}

void SetAppLocalMode(bool value) {
    theApp.IsLocalMode = value;
}

void SetAppDebugMode(bool value) {
    theApp.IsDebugMode = value;
}

}  // namespace CoreFunction

}  // namespace qv
