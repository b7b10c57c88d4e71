#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <random>

#include "app/session/package_points.h"
#include "app/shell/bindings/util_bindings.h"
#include "app/shell/debug_line.h"
#include "app/shell/program/options.h"
#include "app/ui_kit/lua_panels/lua_handles.h"
#include "app/ui_kit/text/ui_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/screen_rotation.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/effects/particle_system.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/image.h"
#include "engine/render/settings.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "net/web/record_point_to_server.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"

namespace qv {
namespace {

constexpr int kDefaultTargetSide = 1024;
constexpr int kLoadingImages = 6;

template <class T>
T* On(Node* node) {
    return node ? node->GetComponent<T>() : nullptr;
}

/// The node and every node below it, inactive ones included.
void ForEachBelow(Node& node, const std::function<void(Node&)>& visit) {
    visit(node);
    for (Node* child : node.Children()) ForEachBelow(*child, visit);
}

void Show(Node* node, const render::TexturePtr& texture) {
    ui::Image* image = On<ui::Image>(node);
    if (image && texture) image->SetSprite(ui::Sprite::Make(texture));
}

/// Lua: `Util.CallMethod(module, function, ...)`, with the function's results; nothing when it does not exist.
int CallMethod(lua_State* L) {
    const std::string name = fmt::format("{}.{}", lua::Get<std::string_view>(L, 1), lua::Get<std::string_view>(L, 2));
    lua::PushGlobal(L, name);
    if (!lua_isfunction(L, -1)) {
        LogService::LogError("no Lua function {0}", name);
        return 0;
    }
    lua_replace(L, 2);
    lua_remove(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

/// Lua: `Util.CallMethodEx(dottedName, ...)`, which gives back nothing.
int CallMethodEx(lua_State* L) {
    const std::string name(lua::Get<std::string_view>(L, 1));
    lua::PushGlobal(L, name);
    if (!lua_isfunction(L, -1)) {
        LogService::LogError("no Lua function {0}", name);
        return 0;
    }
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

/// The network interfaces that are up, and not the loopback one.
bool HasNetwork() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool up = false;
    for (const ifaddrs* entry = interfaces; entry && !up; entry = entry->ifa_next) {
        up = entry->ifa_addr && (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING) &&
             !(entry->ifa_flags & IFF_LOOPBACK);
    }
    freeifaddrs(interfaces);
    return up;
}

std::string GetMacAddress() {
    std::string address = AppConst().deviceUniqueIdentifier;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return address;
    std::vector<std::string> names;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (std::ranges::find(names, entry->ifa_name) == names.end()) names.emplace_back(entry->ifa_name);
    }
    freeifaddrs(interfaces);
    for (const std::string& name : names) {
        LogService::Log("the device describe :{0}", name);
        std::ifstream file("/sys/class/net/" + name + "/address");
        std::string physical;
        std::getline(file, physical);
        // The loopback interface's is all zeroes, which names no device.
        address = ToUpper(ReplaceAll(ReplaceAll(physical, ":", ""), "000000000000", ""));
        if (name == "en0" || !address.empty()) break;
    }
    return address;
}

std::string getGUID() {
    DebugTimeLog("parsing parm");
    DebugTimeLog("parsing");
    const std::vector<std::string>& arguments = ProgramOptions::Current().arguments;
    LogService::Log("--------->{0}", arguments.size());
    if (arguments.size() > 1) {
        std::string last = arguments.back();
        const std::string lower = ToLower(last);
        if (const size_t at = lower.rfind("_/brisklet"); at != std::string::npos) last = last.substr(at + 10);
        RecordPointToServer::Instance().isLaunchPull = true;
        return last;
    }
    LogService::Log("parsing is end");
    LogService::Log("gain computer ID:{0}", AppConst().deviceUniqueIdentifier);
    return AppConst().deviceUniqueIdentifier;
}

/// Calls `receiver` with true and the characters that fit in `width`, or with false and the whole text.
void CalculateLengthOfText(float width, const std::string& text, Node* node, bool /*twoRows*/,
                           const lua::Ref& receiver) {
    ui::Text* label = On<ui::Text>(node);
    if (!label) return;
    if (const ui::RectTransform* rect = ui::RectTransform::Of(*node); width == 0 && rect) width = rect->Size().x;
    const ui::FontPtr font = label->GetFont() ? label->GetFont() : ui::FontLibrary::Default();
    float sum = 0;
    std::string_view rest = text;
    std::string fitting;
    while (!rest.empty() && font) {
        const std::string_view before = rest;
        const char32_t codePoint = TakeCodePoint(rest);
        sum += font->Advance(codePoint, label->FontSize());
        if (sum > width) {
            receiver.Call(true, fitting);
            return;
        }
        fitting.append(before.substr(0, before.size() - rest.size()));
    }
    receiver.Call(false, text);
}

render::TexturePtr TargetFor(render::Camera* camera, Node* rawImage) {
    const ui::RectTransform* rect = rawImage ? ui::RectTransform::Of(*rawImage) : nullptr;
    const Vector2 size = rect ? rect->Size() : Vector2(kDefaultTargetSide, kDefaultTargetSide);
    render::TexturePtr target =
        render::Texture::MakeTarget(std::max(1, static_cast<int>(size.x)), std::max(1, static_cast<int>(size.y)));
    if (camera) {
        camera->background = render::Background::Color;
        camera->backgroundColor = Color::Black();
        camera->target = target;
    }
    Show(rawImage, target);
    return target;
}

void BindSceneNodes(lua::TableBinder& util) {
    util.Function(
            "AddCamera",
            [](Node* node) {
                if (node && !node->GetComponent<render::Camera>()) node->AddComponent<render::Camera>();
            },
            // The modules hold no cameras: the calls that take one take its node.
            "node: gives it a camera when it has none")
        .Function(
            "setTagLayer",
            [](Node* node, const std::string& tag, int32_t layer) {
                if (!node) return;
                ForEachBelow(*node, [&](Node& below) {
                    below.SetTag(tag);
                    below.SetLayer(layer);
                });
            },
            "node, tag, layer: for it and all below it")
        .Function(
            "EnableParticleSystem",
            [](Node* node, bool on) {
                if (!node) return;
                ForEachBelow(*node, [&](Node& below) {
                    if (below.GetComponent<effects::ParticleSystem>()) below.SetActive(on);
                });
            },
            "node, on: shows or hides every particle system below it")
        .Function(
            "DisableShadow",
            [](Node* node) {
                if (!node) return;
                ForEachBelow(*node, [](Node& below) {
                    for (render::Drawable* drawable : below.GetComponents<render::Drawable>()) {
                        drawable->castsShadows = drawable->receivesShadows = false;
                    }
                });
            },
            "node: nothing below it casts or receives shadows")
        .Function(
            "Drawline", [](Vector3 start, Vector3 end) { DebugLine::Draw(start, end, Color::Black()); },
            "start, end: a black line for a minute")
        .Function(
            "DrawRay",
            [](Vector3 point, Vector3 direction) { DebugLine::Draw(point, point + direction, Color::Red()); },
            "point, direction: a red line from the point along the direction, for a minute");
}

void BindRenderTextures(lua::TableBinder& util) {
    util.Function(
            "CreateRenderTextureAndSetToCameraWithRawImageRect",
            [](Node* camera, Node* rawImage) { return LuaTexture{TargetFor(On<render::Camera>(camera), rawImage)}; },
            "camera, image: a texture the image's size that the camera draws into and the image shows")
        .Function("CreateRenderTextureAndSetToCameraWithRawImage", [](lua_State*) { return 0; })
        .Function(
            "SetRenderTextureToRawImage", [](const LuaTexture& held, Node* node) { Show(node, held.texture); },
            "texture, node: its image shows the texture")
        .Function(
            "ReleaseRenderTexture",
            [](LuaTexture& held) {
                // Whatever still shows or draws into it keeps it; the memory goes with the last of them.
                held.texture.reset();
            },
            "texture: lets the texture go")
        .Function(
            "SetRawImageTextureFromBuffer",
            [](Node* node, const Bytes& bytes) {
                if (bytes.empty()) return Show(node, render::LoadBuiltinTexture("icon_map_big 1"));
                try {
                    Show(node, std::make_shared<render::Texture>(render::Image::Decode(bytes)));
                } catch (const DecodeError& error) {
                    LogService::LogError("SetRawImageTextureFromBuffer: {0}", error.what());
                }
            },
            "node, bytes: its image shows the PNG or JPEG")
        .Function(
            "SetHeadRawImageTextureFromLocal",
            [](Node* node) { Show(node, render::LoadBuiltinTexture("icon_head_02")); },
            "node: its image shows the default head")
        .Function(
            "SetLoadingImage",
            [](Node* node) {
                static std::mt19937 rand(std::random_device{}());
                ui::Image* image = On<ui::Image>(node);
                if (!image) return LogService::Log("loadingImg Is Null");
                const int number = std::uniform_int_distribution(0, kLoadingImages - 1)(rand);
                LogService::Log("loading number is:{0}", number);
                if (auto texture = render::LoadBuiltinTexture(fmt::format("LoadingSprite/loading{}", number))) {
                    image->SetSprite(ui::Sprite::Make(texture));
                }
            },
            "image: one of the loading pictures, at random");
}

void BindCanvas(lua::TableBinder& util) {
    util.Function(
            "SetCanvasRadio",
            [](Node* node) {
                ui::Canvas* canvas = On<ui::Canvas>(node);
                if (!canvas) return;
                ui::CanvasScaler scaler = canvas->Scaler();
                const Vector2Int screen = render::ScreenSize();
                if (screen.x > 0 && screen.y / screen.x > 1) {
                    scaler.referenceResolution = Vector2(screen.x, 2.0f * screen.x);
                }
                scaler.matchWidthOrHeight = 0.5f;
                canvas->SetScaler(scaler);
            },
            "node: its canvas for a screen at least twice as tall as wide")
        .Function(
            "ResetRectTransformWidthByRatio",
            [](Node* node, float ratio) {
                ui::RectTransform* rect = node ? ui::RectTransform::Of(*node) : nullptr;
                if (rect) rect->SetSizeDelta({rect->Size().y * ratio, rect->SizeDelta().y});
            },
            "node, ratio: its width becomes its height times the ratio")
        .Function(
            "RefreshViewPortElement", [](Node* node) { UIUtils::AutoLayoutElement(node, true); },
            "node: its layout element follows its content")
        .Function(
            "RefreshContentSize", [](Node* node) { UIUtils::AutoContentFitter(node, false); },
            "node: its size follows its content")
        .Function("CalculateLengthOfText", &CalculateLengthOfText,
                  "width, text, label, twoRows, receiver: receiver(true, the part that fits) or (false, text)");
}

void BindDevice(lua::TableBinder& util) {
    util.Function(
            "ChangeScreenOrientationToFree",
            [] {
                ScreenAutorotation::autorotateToPortrait = ScreenAutorotation::autorotateToPortraitUpsideDown = true;
                ScreenAutorotation::autorotateToLandscapeLeft = ScreenAutorotation::autorotateToLandscapeRight = true;
                LogService::Log("TestScreentType:Screen.orientation{0}\t", "AutoRotation");
            },
            "the screen turns every way")
        .Function("getGUID", &getGUID, "the launch parameters of the last argument, or the device's id")
        .Function("GetMacAddress", &GetMacAddress, "the first network interface's hardware address")
        .Function("SetWindowNewText",
                  [](std::string_view text) { LogService::Log("$$$receive gameName is:{0}", UrlDecode(text)); })
        .Function(
            "pullUpDependecePackagePoint",
            [](const std::string& userId) {
                LogService::Log("$$$start point userid is:{0}", userId);
                if (AppConst().isDependent) {
                    RecordPointToServer::Instance().RecordDataForDependent("PullUpAppForDependentPackage", userId, "",
                                                                           "", RecordPointToServer::SendType::Prefixed);
                }
            },
            "userId: the launcher's start point")
        .Function("NetAvailable", &HasNetwork, "whether a network is reachable")
        // A desktop's network is its local area network.
        .Function("IsWifi", &HasNetwork, "whether a local area network is reachable")
        .Function("CallMethod", &CallMethod, "module, function, ...: the results of that function of the modules")
        .Function("CallMethodEx", &CallMethodEx, "dottedName, ...: calls that function, without results");
}

}  // namespace

// GetTypeFromString is not offered: a script can hold no type, and the nodes' components are added by the interface
// templates that name them (ui::RegisterPrefabComponent), not by a script naming a type.
void BindUtilScene(lua::TableBinder& util) {
    BindSceneNodes(util);
    BindRenderTextures(util);
    BindCanvas(util);
    BindDevice(util);
}

}  // namespace qv
