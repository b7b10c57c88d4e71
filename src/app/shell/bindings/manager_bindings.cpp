/*
 * Makes the application's managers reachable from its Lua. Managers the facade knows become
 * classes whose Instance property asks the facade for the live object, and the resource manager
 * becomes a plain table whose functions go to its singleton. Engine objects such as sounds,
 * textures and materials cross over inside small handle types rather than as bare pointers. Work
 * that ends later reports through a callback, and the lambdas here copy what they need, because
 * they can run after the binding call has returned.
 */
#include "app/shell/app_facade.h"
#include "app/shell/app_need_interface.h"
#include "app/shell/bindings/bindings.h"
#include "app/shell/framework/open_scene_animation.h"
#include "app/shell/framework/sound_manager.h"
#include "app/shell/framework/thread_manager.h"
#include "app/shell/startup/game_manager.h"
#include "app/ui_kit/lua_panels/lua_handles.h"
#include "engine/audio/clip.h"
#include "engine/base/byte_buffer.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "net/web/network_manager.h"
#include "resources/store/resource_manager.h"
#include "scripting/host/events/script_value.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"

namespace qv {
namespace {

/// The manager's class, whose `Instance` is the one that the facade knows by that name.
template <class Manager>
lua::ClassBinder<Manager> ManagerClass(lua::Binder& binder, const char* name) {
    // One string serves as both the Lua class name and the key for the facade's lookup, so it has
    // to match the name under which the manager is registered there.
    auto bound = binder.Class<Manager>(name, lua::Audience::Application);
    // The lambda keeps the pointer, not a copy of the text, so name must outlive the binding, as
    // the string literals passed below do. The lookup runs on each read, so the class can be bound
    // before its manager exists.
    bound.StaticProperty("Instance", [name] { return AppFacade::Instance().GetManager<Manager>(name); });
    return bound;
}

// Initialize has no setter, so scripts can read it but not change it. browserObj takes a node or
// nil. The cast on wwwError picks the signature with a node and a flag, since a bare member
// pointer cannot choose between overloads.
void BindGameManager(lua::Binder& binder) {
    ManagerClass<GameManager>(binder, "GameManager")
        .Property("Initialize", [](const GameManager& manager) { return manager.Initialize; })
        .Property(
            "browserObj", [](const GameManager& manager) { return manager.browserObj.Get(); },
            [](GameManager& manager, Node* node) { manager.browserObj = node; },
            "a transform that the application's Lua keeps here")
        .Method("Init", &GameManager::Init)
        .Method("Delay", &GameManager::Delay)
        .Method("StartGetServerInfo", &GameManager::StartGetServerInfo)
        .Method("wwwError", static_cast<void (GameManager::*)(Node*, bool)>(&GameManager::wwwError),
                "anim, maintenance: the notice that the server information cannot be had; nil for no animation")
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

// wwwRequest and wwwPost are each bound twice, with and without errorCallback. The short form
// needs a lambda because a pointer to a member function does not carry default arguments. The long
// form of RequestVideoList takes eight arguments and forwards the first and the last.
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
        .Method("SendMessage", &NetworkManager::SendMessage,
                "msgId, server, buffer: sends the buffer's bytes and closes it")
        .Method("RequestNewsList", &NetworkManager::RequestNewsList)
        .Method("RequestVideoList", &NetworkManager::RequestVideoList)
        .Method(
            "RequestVideoList",
            [](NetworkManager& manager, const std::string& url, const std::string& /*adId*/,
               const std::string& /*appVer*/, const std::string& /*osType*/, const std::string& /*osVer*/,
               const std::string& /*deviceName*/, const std::string& /*deviceId*/,
               const std::string& callBack) { manager.RequestVideoList(url, callBack); },
            "url, adId, appVer, osType, osVer, deviceName, deviceId, callBack: the device's fields are not sent")
        // The push server's notices, with the fields of their records.
        .Function("WWWOnShopNotify",
                  [](int32_t /*notifyType*/, const std::string& /*nickName*/, int32_t /*operateType*/,
                     int32_t /*operateSubType*/, const std::string& /*className*/,
                     int64_t /*operateTime*/) { NetworkManager::WWWOnShopNotify(); })
        .Function("WWWOnSystemNotify", [](const std::string& /*text*/) { NetworkManager::WWWOnSystemNotify(); })
        .Function("WWWOnShopNotifyCurrency",
                  [](const std::string& /*account*/, int32_t currencyType, int32_t value) {
                      // The account is accepted, because it is one of the record's fields, and
                      // then dropped: ("someone", 2, 50) is passed on as (2, 50). The other
                      // notices that take unnamed parameters pass on nothing but the fact that
                      // they came.
                      NetworkManager::WWWOnShopNotifyCurrency(currencyType, value);
                  })
        .Function("WWWOnNotifyBind",
                  [](const std::string& /*account*/, int64_t /*isBind*/) { NetworkManager::WWWOnNotifyBind(); })
        .Function("WWWOnPublicityNotify", &NetworkManager::WWWOnPublicityNotify);
}

/// A sound as the application's Lua holds it: shared with the manager's store and whatever plays it.
struct LuaAudioClip {
    // Must not be null: the name and length properties dereference it without a test.
    // LoadAudioClip below keeps this rule by wrapping only a clip it has found.
    audio::ClipPtr clip;
};

void BindSoundManager(lua::Binder& binder) {
    binder.Class<LuaAudioClip>("AudioClip", lua::Audience::Application)
        .Property("name", [](const LuaAudioClip& held) { return held.clip->Name(); })
        .Property("length", [](const LuaAudioClip& held) { return held.clip->Length(); });
    // CanPlayBackSound and CanPlaySoundEffect are functions of the class and need no instance;
    // LoadAudioClip, PlayBacksound and Play are called on one.
    ManagerClass<SoundManager>(binder, "SoundManager")
        .Method(
            "LoadAudioClip",
            [](SoundManager& manager, const std::string& path) -> std::optional<LuaAudioClip> {
                // The pointer is tested before it is moved into the handle, so a script gets
                // either a usable clip or nil, never an empty handle.
                if (audio::ClipPtr clip = manager.LoadAudioClip(path)) return LuaAudioClip{std::move(clip)};
                return std::nullopt;
            },
            "path: the built-in sound, kept once loaded; nil when there is none")
        .Function("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .Function("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        .Method("PlayBacksound", &SoundManager::PlayBacksound)
        .Method("Play", [](SoundManager& manager, const std::string& path, Vector3 position) {
            // The sound is fetched through the same store as LoadAudioClip, so a path that has
            // been loaded before is not loaded again. Calling LoadAudioClip early therefore spares
            // the first Play the loading.
            SoundManager::Play(manager.LoadAudioClip(path), position);
        });
}

void BindThreadManager(lua::Binder& binder) {
    ManagerClass<ThreadManager>(binder, "ThreadManager")
        .Method(
            "AddEvent",
            [](ThreadManager& manager, const std::string& key, std::vector<std::string> params,
               std::function<void(std::string, std::string)> callback) {
                // The key names the job and the parameters are its operands, so
                // AddEvent("UpdateExtract", {"a", "b"}, f) copies file a to file b. Lua's
                // params[1] is element 0 of the vector. The callback is captured by copy because
                // the job ends after this call has returned.
                manager.AddEvent({key, std::move(params)}, [callback](const NotiData& data) {
                    // A script may pass nil for the callback. The test is needed because calling
                    // an empty std::function throws.
                    if (callback) callback(data.evName, data.evParam);
                });
            },
            "key, params, callback: \"UpdateExtract\" copies the file params[1] to params[2], \"UpdateDownload\" "
            "fetches the address params[1] into the file params[2], off the main thread; then callback(key, text) "
            "and the facade message key with the text");
}

void BindOpenSceneAnimation(lua::Binder& binder) {
    using Animation = OpenSceneAnimation;
    // Calling Add again on the same node returns the animation it already has, and a nil node
    // gives nil. frameEvent can only be assigned: reading it gives false whether a handler is set
    // or not. mask and loadingText accept a node but store its Image or Text component, while text
    // stores the node itself.
    binder.Class<Animation>("OpenSceneAnimation", lua::Audience::Application)
        .Function(
            "Add", [](Node* node) { return node ? &node->GetOrAddComponent<Animation>() : nullptr; },
            "node: its opening animation, added when it has none; it starts at the next frame")
        .Function("displayLogin", &Animation::displayLogin, "every opening animation removes itself")
        .Field("playAwake", &Animation::playAwake)
        .Field("speed", &Animation::speed)
        .Field("actionFrame", &Animation::actionFrame)
        .Field("flashingEnd", &Animation::flashingEnd)
        .Property("ticked", [](const Animation& animation) { return animation.ticked; })
        .Property("doAnim", [](const Animation& animation) { return animation.doAnim; })
        .Property(
            "spr", [](const Animation& animation) { return static_cast<int32_t>(animation.spr.size()); },
            [](Animation& animation, const std::vector<LuaTexture>& frames) {
                // Assigning replaces the whole list. After a script assigns three textures,
                // reading spr gives the number 3 and not the textures; an empty table brings it
                // back to 0.
                animation.spr.clear();
                for (const LuaTexture& frame : frames) animation.spr.push_back(ui::Sprite::Make(frame.texture));
            })
        .Property(
            "frameEvent", [](const Animation&) { return false; },
            [](Animation& animation, lua::Ref handler) { animation.frameEvent = [handler] { handler.Call(); }; })
        .Property(
            "mask", [](const Animation& animation) { return animation.mask ? &animation.mask->GetNode() : nullptr; },
            [](Animation& animation, Node* node) { animation.mask = node ? node->GetComponent<ui::Image>() : nullptr; })
        .Property(
            "text", [](const Animation& animation) { return animation.text.Get(); },
            [](Animation& animation, Node* node) { animation.text = node; })
        .Property(
            "loadingText",
            [](const Animation& animation) {
                // The component is held, so its node is looked up again for the script, which sees
                // the same kind of value that it assigned.
                return animation.loadingText ? &animation.loadingText->GetNode() : nullptr;
            },
            [](Animation& animation, Node* node) {
                // Assigning nil lets go of the text. The node is tested first because GetComponent
                // is called through it.
                animation.loadingText = node ? node->GetComponent<ui::Text>() : nullptr;
            })
        .Method("Play", &Animation::Play)
        .Method("Pause", &Animation::Pause)
        .Method("Resume", &Animation::Resume)
        .Method("Stop", &Animation::Stop);
}

void BindResourceManager(lua::Binder& binder) {
    using Words = std::vector<std::string>;
    using Templates = std::vector<UiTemplate>;
    // Both LoadPrefab bindings share this lambda, so a single name and a list follow the same
    // path. The second binding captures it by value, since this local is gone once the function
    // returns.
    const auto loadPrefab = [](const std::string& bundle, Words names, std::function<void(Templates)> onLoaded) {
        // The names are passed to the loader and also copied into the completion lambda, which
        // needs them later to label the results.
        ResourceManager::Instance().LoadPrefab(bundle, names,
                                               [names, onLoaded](const std::vector<ResourceManager::Asset>& found) {
                                                   Templates templates;
                                                   // Results are matched to names by position, and
                                                   // assets that were not found are skipped. With names
                                                   // A, B, C and no asset for B, the script gets two
                                                   // templates, A and C, so it should go by a
                                                   // template's name and not by its index. The second
                                                   // bound keeps the loop inside the shorter list.
                                                   for (size_t k = 0; k < found.size() && k < names.size(); ++k) {
                                                       if (found[k]) templates.push_back({names[k], found[k]});
                                                   }
                                                   // The callback also runs when nothing was found, and
                                                   // then gets an empty list, so a waiting script
                                                   // always hears back once the load completes.
                                                   if (onLoaded) onLoaded(std::move(templates));
                                               });
    };
    binder.Table("ResourceManager", lua::Audience::Application)
        .Function("LoadPrefab", loadPrefab, "bundle, names, onLoaded: onLoaded(templates) once the bundle is there")
        .Function(
            "LoadPrefab",
            [loadPrefab](const std::string& bundle, const std::string& name, std::function<void(Templates)> onLoaded) {
                // The name becomes a list of one, and the callback still receives a list, which
                // holds one template or none.
                loadPrefab(bundle, {name}, std::move(onLoaded));
            },
            "bundle, name, onLoaded: the same for one template")
        .Function(
            "LoadTexture",
            [](const std::string& bundle, const std::string& name, std::function<void(LuaTexture)> onLoaded) {
                // The texture is wrapped in LuaTexture, the same handle type that the spr property
                // of OpenSceneAnimation takes, so a loaded texture can be assigned there directly.
                ResourceManager::Instance().LoadTexture(bundle, name, [onLoaded](render::TexturePtr texture) {
                    if (onLoaded) onLoaded(LuaTexture{std::move(texture)});
                });
            },
            "bundle, name, onLoaded: onLoaded(texture) once the bundle is there")
        .Function("LoadPbcData",
                  [](const std::string& bundle, const std::string& asset, std::function<void(Words)> onLoaded) {
                      // The result is a list of strings, which needs no handle type, so the
                      // script's callback is passed on without a wrapper.
                      ResourceManager::Instance().LoadPbcData(bundle, asset, std::move(onLoaded));
                  })
        .Function("UnloadAssetBundle",
                  [](const std::string& bundle) { ResourceManager::Instance().UnloadAssetBundle(bundle); })
        .Function(
            "Initialize",
            [](const std::string& manifest, std::function<void()> initOK) {
                // Nothing is returned here; the end of the work is reported through initOK.
                ResourceManager::Instance().Initialize(manifest, std::move(initOK));
            },
            "manifest, initOK: initOK() once the manifest and the fonts are there")
        .Function("IsInitialized", [] { return ResourceManager::Instance().IsInitialized(); })
        .Function("HasRequestToFinish", [] { return ResourceManager::Instance().HasRequestToFinish(); })
        .Function(
            "GetLoadedAssetBundles",
            [](lua_State* L) {
                // Builds a snapshot: bundles loaded or released later do not change the table a
                // script already holds. A bundle with two references appears as its key with the
                // value 2.
                ScriptValue::Record counts;
                for (const auto& [key, bundle] : ResourceManager::Instance().GetLoadedAssetBundles()) {
                    counts.emplace_back(key, bundle.m_ReferencedCount);
                }
                ScriptValue(std::move(counts)).Push(L);
                // A raw Lua function returns how many results it left on the stack, here the one
                // table.
                return 1;
            },
            "the references held to each loaded bundle, by its key")
        .Function("CleanUp", [] { ResourceManager::Instance().CleanUp(); })
        .Function("ClearAreadyLoadedBundle", [] { ResourceManager::Instance().ClearAreadyLoadedBundle(); })
        .Function("AsyncLoadStudioScene", [] { ResourceManager::Instance().AsyncLoadStudioScene(); })
        .Function(
            "DynamicCreateMatForShaderName",
            [](const std::string& shaderName) {
                // The material is new on each call, so two calls with one shader name give two
                // materials that can be changed apart.
                return LuaMaterial{ResourceManager::DynamicCreateMatForShaderName(shaderName)};
            },
            "shaderName: a new material of that shader, or of the lit one when there is none of that name")
        .Function(
            "LoadLocalAsset",
            [](const std::string& path) -> std::optional<LuaNodeTemplate> {
                // The load serves only to learn whether the template exists. The handle keeps the
                // path and not the asset.
                if (!ResourceManager::LoadLocalAsset(path)) return std::nullopt;
                return LuaNodeTemplate{path};
            },
            "path: the built-in template of nodes there, or nil");
    // The shader's name is copied into a string of its own, so the value stays good after the
    // material is gone.
    binder.Class<LuaMaterial>("Material", lua::Audience::Application).Property("shader", [](const LuaMaterial& held) {
        return std::string(held.material->GetShader().name);
    });
    // The handle is just a path, and Instantiate can be called on it repeatedly, each time for a
    // separate copy of the nodes.
    binder.Class<LuaNodeTemplate>("NodeTemplate", lua::Audience::Application)
        .Property("path", [](const LuaNodeTemplate& held) { return held.path; })
        .Method("Instantiate", &LuaNodeTemplate::Instantiate, "parent: a new copy of its nodes under parent");
}

}  // namespace

// The only function here that is visible outside. A new manager needs its own bind function and a
// call in this list, or Lua will not know its class.
void BindManagers(lua::Binder& binder) {
    BindGameManager(binder);
    BindAppNeedInterface(binder);
    BindNetworkManager(binder);
    BindSoundManager(binder);
    BindThreadManager(binder);
    BindOpenSceneAnimation(binder);
    BindResourceManager(binder);
}

}  // namespace qv
