#include <random>

#include "app/session/map_archive.h"
#include "app/session/package_points.h"
#include "app/shell/bindings/bindings.h"
#include "app/shell/bindings/util_bindings.h"
#include "app/shell/device/desktop.h"
#include "app/shell/device/native_tools.h"
#include "app/shell/device/screen_resolution.h"
#include "app/shell/util.h"
#include "app/ui_kit/lua_panels/lua_handles.h"
#include "core/helpers/digest.h"
#include "core/helpers/language_utils.h"
#include "core/helpers/text/conversions.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/editor_rows.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/preferences.h"
#include "engine/math/scalar.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tasks/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

constexpr int32_t kFirstStringId = 60000;
constexpr size_t kShortMapName = 5, kShortCreatorName = 8, kLongestNickName = 16;

std::mt19937& Generator() {
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

std::string AfterLast(std::string_view text, char separator) {
    return std::string(text.substr(text.rfind(separator) + 1));
}

std::string FirstCharacters(std::string_view text, size_t count) {
    return ToUtf8(ToUtf16(text).substr(0, count));
}

std::string GetEightMapCreaterName(const std::string& name) {
    return Utf16Length(name) <= kShortCreatorName ? name : FirstCharacters(name, kShortCreatorName) + "...";
}

bool CheckNeckName(std::string_view text) {
    const auto isAllowed = [](char16_t c) {
        return c == u'_' || (c >= u'一' && c <= u'龥') || (c <= u'z' && std::isalnum(c));
    };
    const std::u16string name = ToUtf16(text);
    return !name.empty() && name.size() <= kLongestNickName && name[0] != u'_' && std::ranges::all_of(name, isAllowed);
}

std::string RGBA2Hex(float red, float green, float blue, float alpha) {
    std::string digits;
    for (const float channel : {red, green, blue, alpha}) {
        digits += fmt::format("{:02X}", RoundToInt(Clamp01(channel) * UINT8_MAX));
    }
    return digits;
}

/// Takes a table of texts. Letters are compared without regard to case first, and then lower case comes first.
int UrlKeySort(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (lua_pushnil(L); lua_next(L, 1); lua_pop(L, 1)) {
        luaL_checktype(L, -2, LUA_TSTRING);
        pairs.emplace_back(lua::Get<std::string>(L, lua_gettop(L) - 1), lua::Get<std::string>(L, lua_gettop(L)));
    }
    std::ranges::sort(pairs, [](const auto& a, const auto& b) {
        return std::pair(ToLower(a.first), b.first) < std::pair(ToLower(b.first), a.first);
    });
    std::string text;
    for (const auto& [key, value] : pairs) text += (text.empty() ? "" : "&") + key + "=" + value;
    return lua::Return(L, text);
}

void GetTages(uint64_t bits, const lua::Ref& receiver) {
    std::vector<int32_t> tags;
    const auto addIfSet = [&](int32_t tag) {
        if (tag >= 1 && tag <= std::numeric_limits<uint64_t>::digits && (bits >> (tag - 1) & 1)) tags.push_back(tag);
    };
    const auto& rows = ConfigMgr::GetList<config::Tag_config>();
    for (const auto& row : rows) addIfSet(row.TagID);
    if (!rows.empty()) addIfSet(rows.back().TagID + 1);
    receiver.Call(tags, static_cast<int32_t>(tags.size()));
}

int32_t GetScendMenuId(int32_t id) {
    static const std::map<int32_t, int32_t> kMenus{{120001, 127}, {120000, 129}, {110003, 109}};
    return kMenus.contains(id) ? kMenus.at(id) : id;
}

/// A device id of 32 digits, which stays the same while the user logs in automatically.
std::string Get32Byte() {
    if (!preferences::Has("byte32State") || preferences::GetInt("isAutoLogin") != 1) {
        std::random_device random;
        const auto word = [&] { return static_cast<uint16_t>(random()); };
        preferences::SetString("byte32State", fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:04x}{:08x}", random(), word(),
                                                          word(), word(), word(), random()));
    }
    return ReplaceAll(preferences::GetString("byte32State"), "-", "");
}

/// `md5(bytes)` or `md5(bytes, offset, count)`: a range past the bytes is the caller's error.
int Md5(lua_State* L) {
    size_t size = 0;
    const char* data = luaL_checklstring(L, 1, &size);
    if (lua_gettop(L) < 3) return lua::Return(L, Md5Hex(std::string_view(data, size)));
    const lua_Integer offset = luaL_checkinteger(L, 2), count = luaL_checkinteger(L, 3);
    if (offset < 0 || count < 0 || static_cast<size_t>(offset) > size || static_cast<size_t>(count) > size - offset) {
        lua::Raise(L, fmt::format("md5(byte[] buffer, int offset, int count) fail, error:the range {}+{} is outside "
                                  "the {} bytes",
                                  offset, count, size));
    }
    return lua::Return(L, Md5Hex(std::string_view(data + offset, static_cast<size_t>(count))));
}

std::optional<std::string> Md5File(const std::string& path) {
    auto digest = Md5HexOfFile(path);
    if (!digest) LogService::Log("md5file() fail, error:cannot read {0}", path);
    return digest;
}

void BindFoldersAndDigests(lua::TableBinder& util) {
    util.StaticProperty("DataPath", [] { return Util::DataPath().string() + "/"; })
        .StaticProperty("SceneFolderName", &SceneFolderName)
        .StaticProperty("StreamingPath", [] { return ContentFolder().string() + "/"; })
        .Function("AppContentPath", [] { return ContentFolder().string() + "/"; })
        .Function("GetRelativePath", [] { return ContentFolder().string() + "/"; })
        .Function("GetFileText", [](const std::string& path) { return ReadTextFile(path); })
        .Function("md5", &Md5, "bytes[, offset, count]: lower-case hexadecimal")
        .Function("md5file", &Md5File, "path: nil, with a line in the log, for a file that cannot be read");
}

void BindNumbers(lua::TableBinder& util) {
    util.Function("GetTime", &Clock::UnixMilliseconds)
        .Function("Int", [](double value) { return SaturatingCast<int32_t>(std::nearbyint(value)); })
        .Function("Long", [](int64_t value) { return value; })
        .Function("Float", [](float value) { return plexo_ExtensionsNumber::Round(value, 2); })
        .Function("Random",
                  [](double min, double max) {
                      // Lua has one kind of number, so whole bounds choose the form for integers.
                      const double drawn = std::lerp(min, max, std::uniform_real_distribution()(Generator()));
                      return min == std::floor(min) && max == std::floor(max) ? std::floor(drawn) : drawn;
                  })
        .Function("RGBA2Hex", &RGBA2Hex)
        .Function("GetTages", &GetTages)
        .Function("GetScendMenuId", &GetScendMenuId);
}

void BindTexts(lua::TableBinder& util) {
    util.Function("Uid", [](std::string_view text) { return AfterLast(text, '_'); })
        .Function("GetFileNameForURL", [](std::string_view url) { return AfterLast(url, '/'); })
        .Function(
            "GetStringLength",
            [](const std::optional<std::string>& text) { return static_cast<int32_t>(text ? Utf16Length(*text) : 0); })
        .Function("GetUrlDecodeName", &Util::GetUrlDecodeName)
        .Function("DisplayGameName", &Util::DisplayGameName)
        .Function("DisplayGameCreaterName", &Util::DisplayGameCreaterName)
        .Function("UrlKeySort", &UrlKeySort)
        .Function("GetString",
                  [](int32_t id) {
                      return LanguageUtils::GetLanguage(SaturatingCast<int32_t>(int64_t{id} + kFirstStringId));
                  })
        .Function("GetStringById", &Util::GetStringById)
        .Function("GetChName",
                  [](int32_t id, const lua::Ref& receiver) { receiver.Call(LanguageUtils::GetLanguage(id)); })
        .Function("GetMapName",
                  [](std::string_view name, const lua::Ref& receiver) {
                      receiver.Call(static_cast<int32_t>(Utf16Length(name)), FirstCharacters(name, kShortMapName));
                  })
        .Function("GetEightMapCreaterName", &GetEightMapCreaterName)
        .Function("CheckNeckName", &CheckNeckName)
        .Function("Log", [](std::string_view text) { LogService::Log(text); })
        .Function("LogWarning", [](std::string_view text) { LogService::LogWarning(text); })
        .Function("LogError", [](std::string_view text) { LogService::LogError(text); })
        .Function("DebugTimeLog", &DebugTimeLog);
}

void BindProcess(lua::TableBinder& util) {
    util.Function("ClearMemory", &Util::ClearMemory)
        .Function("ChangeScreenOrientationToPortrait", &Util::ChangeScreenOrientationToPortrait)
        .Function("ChangeScreenOrientationToLandscape", &Util::ChangeScreenOrientationToLandscape)
        .Function("ChangeScreenOrientationForEngine", &Util::ChangeScreenOrientationToLandscape)
        .Function("Get32Byte", &Get32Byte)
        .Function("GetChannelNum", &Util::GetChannelNum)
        .Function("getAccount",
                  [](std::string account, std::string password) {
                      AppConst().UserId = std::move(account);
                      AppConst().UserPwd = std::move(password);
                  })
        .Function("AddSceneLoadedEvent",
                  [](lua::Ref listener) {
                      Scene::Loaded().Connect([listener](Scene& scene) { listener.Call(scene.Name()); }).Detach();
                  })
        .Function("StudioStartDownLoadResources", &Util::StudioStartDownLoadResources,
                  "bytes: the main server's answer of the user's items; keeps them and updates the library")
        .Function("CheckEnvironment", [] { return true; })
        .Function("GetMac", [] { return false; })
        .Function("CheckRuntimeFile", [] { return 0; });
}

/// The child at a path below `node`, else the first found at that path below each descendant, depth first.
Node* FindDeep(const Node& node, const std::string& path) {
    if (Node* found = node.Find(path)) return found;
    for (Node* child : node.Children()) {
        if (Node* found = FindDeep(*child, path)) return found;
    }
    return nullptr;
}

template <class T>
T* On(Node* node) {
    return node ? node->GetComponent<T>() : nullptr;
}

void BindNodes(lua::TableBinder& util) {
    const auto findDeep = [](Node* node, const std::string& name) { return node ? FindDeep(*node, name) : nullptr; };
    util.Function(
            "Child", [](Node* node, const std::string& path) { return node ? node->Find(path) : nullptr; },
            "node, path: the node at that path of names below, or nil")
        .Function(
            "Peer",
            [](Node* node, const std::string& path) {
                Node* parent = node ? node->Parent() : nullptr;
                return parent ? parent->Find(path) : nullptr;
            },
            "node, path: the same below its parent")
        .Function("RecursionFindChild", findDeep, "node, path: the first node at that path below it, depth first")
        .Function("findChildEx", findDeep)
        .Function(
            "setLayer",
            [](Node* node, int32_t layer) {
                if (node) node->SetLayerRecursively(layer);
            },
            "node, layer: for it and all below it")
        .Function(
            "ClearChild",
            [](Node* node) {
                if (!node) return;
                for (int k = node->ChildCount() - 1; k >= 0; --k) node->Children().At(k)->Destroy();
            },
            "node: destroys its children, the last first")
        .Function(
            "ignoreUI", [] { ui::EventSystem::Current().SetSelected(nullptr); }, "nothing is selected any more");
}

void BindLayouts(lua::TableBinder& util) {
    util.Function(
            "RectTransformStretch",
            [](Node* node) {
                ui::RectTransform* rect = On<ui::RectTransform>(node);
                if (!rect) return;
                rect->SetAnchorMin({0, 0});
                rect->SetAnchorMax({1, 1});
                rect->SetOffsetMin({0, 0});
                rect->SetOffsetMax({0, 0});
            },
            "node: stretches it over its parent")
        .Function(
            "SetContentToTop",
            [](Node* node) {
                if (ui::RectTransform* rect = On<ui::RectTransform>(node)) rect->SetOffsetMax({rect->OffsetMax().x, 0});
            },
            "node: its top edge at its anchors'")
        .Function("SetLayoutElementHeight",
                  [](Node* node, float height) {
                      if (ui::LayoutElement* element = On<ui::LayoutElement>(node)) element->SetPreferredHeight(height);
                  })
        .Function(
            "SetVerticalLayoutHeight",
            [](Node* node, bool control) {
                if (auto* group = On<ui::VerticalLayoutGroup>(node)) group->SetChildControlHeight(control);
            },
            "node, on: whether its column sets the heights of its rows")
        .Function(
            "RefeshHorizon",
            [](Node* node) {
                if (ui::RectTransform* rect = On<ui::RectTransform>(node)) ui::LayoutRebuilder::ForceRebuild(*rect);
            },
            "node: lays it out now")
        .Function(
            "ChangeCanvasScaler",
            [](Node* node, bool vertical) {
                ui::Canvas* canvas = On<ui::Canvas>(node);
                if (!canvas) return;
                ui::CanvasScaler scaler = canvas->Scaler();
                scaler.referenceResolution = vertical ? Vector2(1080, 1920) : Vector2(1920, 1080);
                canvas->SetScaler(scaler);
            },
            "node, vertical: the reference of its canvas for that orientation")
        .Function(
            "DisposeTextSpace",
            [](Node* node, const std::string& text) {
                ui::Text* label = On<ui::Text>(node);
                if (!label) return;
                std::string unbroken;
                for (const char c : text) unbroken += c == ' ' ? "\u00A0" : std::string(1, c);
                label->SetText(unbroken);
            },
            "node, text: shows the text with no break at its spaces");
}

void BindImages(lua::TableBinder& util) {
    const auto show = [](Node* node, const render::TexturePtr& texture) {
        ui::Image* image = On<ui::Image>(node);
        if (image && texture) image->SetSprite(ui::Sprite::Make(texture));
    };
    util.Function(
            "SetRawImageTextureFromTexture", [show](Node* node, const LuaTexture& held) { show(node, held.texture); },
            "node, texture: its image shows the whole texture")
        .Function(
            "SetRawImageTextureFromLocal",
            [show](Node* node, const std::string& name) { show(node, render::LoadBuiltinTexture(name)); },
            "node, name: the same with a built-in texture, if there is one");
}

}  // namespace

void BindUtil(lua::Binder& binder) {
    auto util = binder.Table("Luvrak.Util", lua::Audience::Application);
    BindFoldersAndDigests(util);
    BindNumbers(util);
    BindTexts(util);
    BindProcess(util);
    BindNodes(util);
    BindLayouts(util);
    BindImages(util);
    BindUtilScene(util);
    binder.Table("SetWindowText", lua::Audience::Application)
        .Function("changeWindowTitle", &SetWindowText::changeWindowTitle);
    binder.Table("ScreenResolutionHelper", lua::Audience::Application)
        .Function(
            "GetScreenResolutionStr",
            [](Node* label) { return ScreenResolutionHelper::GetScreenResolutionStr(On<ui::Text>(label)); },
            "label: the screen's size, refresh rate and density as a text, shown in the label when it changed")
        .Function("SetScreenSmallerImp", &ScreenResolutionHelper::SetScreenSmallerImp,
                  "multiple: records the screen's size, and lowers a phone's resolution by the multiple")
        .Function("ResetScreenSize", &ScreenResolutionHelper::ResetScreenSize,
                  "the resolution back to the recorded size")
        .Function("SHOWMAXIMIZED", &ScreenResolutionHelper::SHOWMAXIMIZED)
        .Function("SHOWMINMIZED", &ScreenResolutionHelper::SHOWMINMIZED)
        .Function("SHOWWindowed", &ScreenResolutionHelper::SHOWWindowed, "the window out of full screen");
}

}  // namespace qv
