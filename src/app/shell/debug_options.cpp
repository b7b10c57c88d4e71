/*
 * Backs the developer console's options page. `RegisterDebugOptions` fills the shared option list
 * once with two kinds of entries: figures, which carry a function that returns text, and actions,
 * which carry a function to run. The figures read the resource caches, the loaded bundles, the
 * physics objects and two JSON version files. The actions change live state: the log flag, the
 * visibility of canvases and terrain, or the server list address. Hiding and showing the interface
 * are tied together by `EditorUiShow` and `EditorUiCanvas`, which must change together.
 */
#include "app/shell/debug_options.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "app/shell/app_facade.h"
#include "app/shell/startup/game_manager.h"
#include "app/tools/debug_console/options_page.h"
#include "core/object_model/select_obj_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/resource_manager.h"
#include "world/terrain/octree_node.h"

namespace qv {
namespace {

/// The developer console's own canvases carry this in their objects' names, and stay when the interface hides.
constexpr std::string_view kConsoleMarker = "DebugConsole";
constexpr const char* kPasswordField = "LoginCanvas/LoginPanel/s_Content/s_contentpanel/s_loginpanel/s_passwordInput";

// Calls `visit` for the nodes below the roots of two scenes, the active one and the persistent
// one; nodes of another scene are not reached.
template <class Visit>
void ForEachLoadedNode(Visit&& visit) {
    for (Scene* scene : {&Scene::Active(), &Scene::Persistent()}) {
        for (Node* root : scene->Roots().ToVector()) root->ForEachInSubtree(visit);
    }
}

// Looks at the node itself and then at its ancestors, so a canvas nested anywhere under a marked
// object counts as the console's.
bool WithinConsole(const Node& node) {
    for (const Node* at = &node; at; at = at->Parent()) {
        if (at->Name().find(kConsoleMarker) != std::string::npos) return true;
    }
    return false;
}

/// A key of a JSON file of the content's configuration.
std::string VersionKey(std::string_view file, const char* key) {
    const std::string text = DebugOptions::GetSteamingPathStr(DebugOptions::GetPath(file));
    // Parsing without exceptions yields a discarded value for bad text, which is no object. An
    // unreadable file, broken JSON, a missing key and a value that is no string therefore all end
    // in the same std::runtime_error below.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains(key) || !parsed[key].is_string()) {
        throw std::runtime_error(fmt::format("{} has no {}", file, key));
    }
    return parsed[key].get<std::string>();
}

int CachedOf(EAssetType type) {
    return GameResourceManager::Instance().GetObjNumInCache(type);
}

}  // namespace

int DebugOptions::TransfromSyncCount() {
    return static_cast<int>(QVSelectObjService::GetAllPhysicsProperty().size());
}

void DebugOptions::PrintZoneEntity() {
    LogService::EnableLog = !LogService::EnableLog;
}

void DebugOptions::ThrowException() {
    throw std::runtime_error("Test Crash Reporter");
}

// Hiding records which canvases it switches off, and showing switches on just those. A canvas
// created while the interface is hidden is not in the list and is left as it is.
void DebugOptions::ChangeEditorUIVisible() {
    EditorUiShow = !EditorUiShow;
    if (EditorUiShow) {
        for (const Handle<Node>& canvas : EditorUiCanvas) {
            // A canvas may have been destroyed while hidden; its handle then gives null and is
            // skipped.
            if (Node* node = canvas.Get()) node->SetActive(true);
        }
        return;
    }
    // The list still holds the canvases of the previous round, since showing does not empty it.
    EditorUiCanvas.clear();
    for (ui::Canvas* canvas : ui::Canvas::InHitOrder()) {
        Node& node = canvas->GetNode();
        if (WithinConsole(node)) continue;
        EditorUiCanvas.emplace_back(node);
    }
    // A second pass, so that no canvas is switched off while the canvas list is still being
    // walked.
    for (const Handle<Node>& canvas : EditorUiCanvas) canvas->SetActive(false);
}

void DebugOptions::ChangeTerrainVisible() {
    ForEachLoadedNode([](Node& node) {
        if (!node.GetComponent<OctreeNode>()) return;
        // Flips every renderer by its own state rather than setting one common state: if one piece
        // is drawn and another is not, they swap.
        if (auto* renderer = node.GetComponent<render::MeshRenderer>()) renderer->SetEnabled(!renderer->IsEnabled());
    });
}

void DebugOptions::ChangeIpConfig() {
    const Node* field = Scene::FindNode(kPasswordField);
    const auto* input = field ? field->GetComponent<ui::InputField>() : nullptr;
    // Outside the login screen the field is not found, and the action does nothing.
    if (!input) return;
    std::string address = input->GetText();
    // Turns each capital "D" into a dot; dots typed as such pass unchanged.
    std::ranges::replace(address, 'D', '.');
    // The field is the login's password: only a dotted address, which no password is taken for, leaves it.
    static const std::regex kDotted(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))");
    std::smatch parts;
    if (!std::regex_match(address, parts, kDotted)) return;
    // Group 0 is the whole match, so the four numbers start at 1. The pattern admits up to three
    // digits, which keeps `std::stoi` in range but lets 300 through; this check refuses it.
    for (size_t i = 1; i < parts.size(); ++i) {
        if (std::stoi(parts[i].str()) > 255) return;
    }
    console::Error("configIp = {}", address);
    // Set before the manager is asked for the server information, and it stays set even when there
    // is no manager.
    AppConst().serverChangeListUrl = "http://" + address;
    if (GameManager* manager = AppFacade::Instance().GetManager<GameManager>("GameManager")) {
        // The callback may run after the manager is gone, so it holds a handle and asks again
        // instead of keeping the pointer. The resource check starts from the callback, after the
        // server information.
        const Handle<GameManager> handle(manager);
        manager->StartGetServerInfo([handle] {
            if (GameManager* again = handle.Get()) again->StartCheckExtractRes();
        });
    }
}

int DebugOptions::Mesh() {
    return CachedOf(EAssetType::Mesh);
}

int DebugOptions::Texture() {
    return CachedOf(EAssetType::Texture2D);
}

int DebugOptions::AnimClip() {
    return CachedOf(EAssetType::AnimationClip);
}

int DebugOptions::AudioClip() {
    return CachedOf(EAssetType::AudioClip);
}

std::string DebugOptions::AB() {
    std::string text;
    // A bundle "ui" with three users gives the line "ui -- 3".
    for (const auto& [name, info] : ResourceManager::Instance().GetLoadedAssetBundles()) {
        text += fmt::format("{0} -- {1}  \n", name, info.m_ReferencedCount);
    }
    return text;
}

std::string DebugOptions::Textures() {
    std::string text;
    // The order is the one `GetTextureInfos` gives, nothing is sorted here; null entries are
    // skipped.
    for (const render::TexturePtr& texture : GameResourceManager::Instance().GetTextureInfos()) {
        if (texture) text += fmt::format("{0} -- {1} * {2} \n", texture->name, texture->Width(), texture->Height());
    }
    return text;
}

// Throws std::runtime_error when either version file lacks its key, so there is no text with just
// one half.
std::string DebugOptions::Version() {
    return GetStudioVersion() + "\n\nTime :\n" + GetStudioVersionTime();
}

std::string DebugOptions::GetStudioVersion() {
    return "V" + VersionKey("StudioVersionConfig.json", "StudioVersion");
}

std::string DebugOptions::GetStudioVersionTime() {
    return VersionKey("BuildTime.json", "StudioVersionTime");
}

std::filesystem::path DebugOptions::GetPath(std::string_view filename) {
    return ContentFolder() / filename;
}

// An empty file and an unreadable one both give an empty text; the log entry tells them apart.
std::string DebugOptions::GetSteamingPathStr(const std::filesystem::path& path) {
    const std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        LogService::LogError("MenuSecondItem request.error {0}", path.string());
        return "";
    }
    return *text;
}

void RegisterDebugOptions() {
    std::vector<DebugOption>& options = DebugOptionList();
    // A second call adds nothing. The test is for any entry at all, so options put into the list
    // earlier by other code would also keep these out.
    if (!options.empty()) return;
    const auto figure = [&](const char* category, const char* name, std::function<std::string()> read) {
        options.push_back({.category = category, .name = name, .read = std::move(read)});
    };
    const auto count = [&](const char* category, const char* name, int (*read)()) {
        // `read` is copied into the inner lambda because the list keeps that lambda after this
        // function has returned.
        figure(category, name, [read] { return std::to_string(read()); });
    };
    // Takes a plain function pointer, so a lambda passed here must capture nothing.
    const auto action = [&](const char* name, void (*act)()) {
        options.push_back({.category = "Debug", .name = name, .act = act});
    };
    count("Debug", "TransfromSyncCount", DebugOptions::TransfromSyncCount);
    action("PrintZoneEntity", DebugOptions::PrintZoneEntity);
    action("ThrowException", [] { DebugOptions::ThrowException(); });
    action("ChangeEditorUIVisible", DebugOptions::ChangeEditorUIVisible);
    action("ChangeTerrainVisible", DebugOptions::ChangeTerrainVisible);
    action("ChangeIpConfig", DebugOptions::ChangeIpConfig);
    figure("ECS", "SceneObjectInfo", DebugOptions::SceneObjectInfo);
    count("Resource", "Mesh", DebugOptions::Mesh);
    count("Resource", "Texture", DebugOptions::Texture);
    count("Resource", "AnimClip", DebugOptions::AnimClip);
    count("Resource", "AudioClip", DebugOptions::AudioClip);
    figure("AB", "AB", DebugOptions::AB);
    figure("Resources", "Textures", DebugOptions::Textures);
    figure("Version", "StudioVersion", DebugOptions::Version);
}

}  // namespace qv
