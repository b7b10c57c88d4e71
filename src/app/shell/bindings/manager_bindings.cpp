#include "app/shell/app_facade.h"
#include "app/shell/app_need_interface.h"
#include "app/shell/bindings/bindings.h"
#include "app/shell/framework/sound_manager.h"
#include "app/shell/startup/game_manager.h"
#include "app/ui_kit/lua_panels/lua_handles.h"
#include "net/web/network_manager.h"
#include "resources/store/resource_manager.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

/// The manager's class, whose `Instance` is the one that the facade knows by that name.
template <class Manager>
lua::ClassBinder<Manager> ManagerClass(lua::Binder& binder, const char* name) {
    auto bound = binder.Class<Manager>(name, lua::Audience::Application);
    bound.StaticProperty("Instance", [name] { return AppFacade::Instance().GetManager<Manager>(name); });
    return bound;
}

void BindGameManager(lua::Binder& binder) {
    ManagerClass<GameManager>(binder, "GameManager")
        .Property("Initialize", [](const GameManager& manager) { return manager.Initialize; })
        .Method("Init", &GameManager::Init)
        .Method("Delay", &GameManager::Delay)
        .Method("StartGetServerInfo", &GameManager::StartGetServerInfo)
        .Method("wwwError", static_cast<void (GameManager::*)(bool)>(&GameManager::wwwError))
        .Method("toEngineForReConnetOrQuit", &GameManager::toEngineForReConnetOrQuit)
        .Method("StartCheckExtractRes", &GameManager::StartCheckExtractRes)
        .Method("CheckExtractResource", &GameManager::CheckExtractResource)
        .Method("toEngineForResourceExtractSucceed", &GameManager::toEngineForResourceExtractSucceed)
        .Method("toEngineForScreenShot", &GameManager::toEngineForScreenShot)
        .Method("toEngineForShare", &GameManager::toEngineForShare)
        .Method("UpdateResourceQuit", &GameManager::UpdateResourceQuit)
        .Method("OnResourceInited", &GameManager::OnResourceInited)
        .Method("initClientSucceed", &GameManager::initClientSucceed);
}

void BindAppNeedInterface(lua::Binder& binder) {
    ManagerClass<AppNeedInterface>(binder, "AppNeedInterface")
        .Method("ChangeScreenOrientationToPortraitForEngine",
                &AppNeedInterface::ChangeScreenOrientationToPortraitForEngine)
        .Method("CloseLodingPanel", &AppNeedInterface::CloseLodingPanel);
}

void BindNetworkManager(lua::Binder& binder) {
    ManagerClass<NetworkManager>(binder, "NetworkManager")
        .Method("wwwRequest", [](NetworkManager& manager, const std::string& url,
                                 const std::string& callback) { manager.wwwRequest(url, callback); })
        .Method("wwwRequest", &NetworkManager::wwwRequest,
                "url, callback, errorCallback: errorCallback(error) of the module Network when no good answer comes")
        .Method("wwwPost", [](NetworkManager& manager, const std::string& url, Bytes body,
                              const std::string& callback) { manager.wwwPost(url, std::move(body), callback); })
        .Method("wwwPost", &NetworkManager::wwwPost,
                "url, body, callback, errorCallback: errorCallback(error) of the module Network when no good answer "
                "comes")
        .Method("CreateSocket", &NetworkManager::CreateSocket)
        .Method("SendMessage", &NetworkManager::SendMessage)
        .Method("RequestNewsList", &NetworkManager::RequestNewsList)
        .Method("RequestVideoList", &NetworkManager::RequestVideoList);
}

void BindSoundManager(lua::Binder& binder) {
    ManagerClass<SoundManager>(binder, "SoundManager")
        .Function("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .Function("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        .Method("PlayBacksound", &SoundManager::PlayBacksound)
        .Method("Play", [](SoundManager& manager, const std::string& path, Vector3 position) {
            SoundManager::Play(manager.LoadAudioClip(path), position);
        });
}

void BindResourceManager(lua::Binder& binder) {
    using Words = std::vector<std::string>;
    using Templates = std::vector<UiTemplate>;
    const auto loadPrefab = [](const std::string& bundle, Words names, std::function<void(Templates)> onLoaded) {
        ResourceManager::Instance().LoadPrefab(bundle, names,
                                               [names, onLoaded](const std::vector<ResourceManager::Asset>& found) {
                                                   Templates templates;
                                                   for (size_t k = 0; k < found.size() && k < names.size(); ++k) {
                                                       if (found[k]) templates.push_back({names[k], found[k]});
                                                   }
                                                   if (onLoaded) onLoaded(std::move(templates));
                                               });
    };
    binder.Table("ResourceManager", lua::Audience::Application)
        .Function("LoadPrefab", loadPrefab, "bundle, names, onLoaded: onLoaded(templates) once the bundle is there")
        .Function(
            "LoadPrefab",
            [loadPrefab](const std::string& bundle, const std::string& name, std::function<void(Templates)> onLoaded) {
                loadPrefab(bundle, {name}, std::move(onLoaded));
            },
            "bundle, name, onLoaded: the same for one template")
        .Function(
            "LoadTexture",
            [](const std::string& bundle, const std::string& name, std::function<void(LuaTexture)> onLoaded) {
                ResourceManager::Instance().LoadTexture(bundle, name, [onLoaded](render::TexturePtr texture) {
                    if (onLoaded) onLoaded(LuaTexture{std::move(texture)});
                });
            },
            "bundle, name, onLoaded: onLoaded(texture) once the bundle is there")
        .Function("LoadPbcData",
                  [](const std::string& bundle, const std::string& asset, std::function<void(Words)> onLoaded) {
                      ResourceManager::Instance().LoadPbcData(bundle, asset, std::move(onLoaded));
                  })
        .Function("UnloadAssetBundle",
                  [](const std::string& bundle) { ResourceManager::Instance().UnloadAssetBundle(bundle); });
}

}  // namespace

void BindManagers(lua::Binder& binder) {
    BindGameManager(binder);
    BindAppNeedInterface(binder);
    BindNetworkManager(binder);
    BindSoundManager(binder);
    BindResourceManager(binder);
}

}  // namespace qv
