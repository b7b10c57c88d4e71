#include "engine/ui/ui_prefab.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/console.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_support.h"

namespace qv::ui {
namespace {

using Json = nlohmann::json;

/// The nodes of a description stop at this depth, so that a broken file cannot exhaust the stack.
constexpr int kMaxDepth = 32;

Vector2 ToVector2(const Json& value, Vector2 fallback) {
    if (!value.is_array() || value.size() != 2) return fallback;
    return {value[0].get<float>(), value[1].get<float>()};
}

Color ToColor(const Json& value, Color fallback) {
    if (!value.is_array() || value.size() != 4) return fallback;
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

/// `top` learns the first node made, so that a description that breaks halfway leaves nothing behind.
Node& Build(const Json& description, Node* parent, int depth, Node*& top) {
    if (!description.is_object()) throw std::runtime_error("a node is no object");
    Node& node = Node::Create(description.value("name", std::string()), parent);
    if (!top) top = &node;
    RectTransform& rect = node.AddComponent<RectTransform>();
    rect.SetAnchorMin(ToVector2(description.value("anchorMin", Json()), rect.AnchorMin()));
    rect.SetAnchorMax(ToVector2(description.value("anchorMax", Json()), rect.AnchorMax()));
    rect.SetPivot(ToVector2(description.value("pivot", Json()), rect.Pivot()));
    rect.SetSizeDelta(ToVector2(description.value("size", Json()), rect.SizeDelta()));
    rect.SetAnchoredPosition(ToVector2(description.value("position", Json()), rect.AnchoredPosition()));
    if (const auto found = description.find("image"); found != description.end() && found->is_object()) {
        Image& image = node.AddComponent<Image>();
        image.SetColor(ToColor(found->value("color", Json()), image.GetColor()));
        if (found->value("fill", std::string()) == "horizontal") {
            image.SetType(Image::Type::Filled);
            image.SetFillMethod(Image::FillMethod::Horizontal);
        }
        image.SetRaycastTarget(false);
    }
    if (const auto found = description.find("text"); found != description.end() && found->is_object()) {
        Text& text = node.AddComponent<Text>();
        text.SetFont(TextFont());
        text.SetText(found->value("text", std::string()));
        text.SetFontSize(found->value("size", 14.0f));
        text.SetColor(ToColor(found->value("color", Json()), text.GetColor()));
        text.SetAlignment(static_cast<TextAlignment>(std::clamp(found->value("alignment", 4), 0, 8)));
        text.SetRaycastTarget(false);
    }
    if (const auto found = description.find("children"); found != description.end() && found->is_array()) {
        if (depth >= kMaxDepth) throw std::runtime_error("nested too deep");
        for (const Json& child : *found) Build(child, &node, depth + 1, top);
    }
    return node;
}

}  // namespace

Node* LoadUiPrefab(std::string_view name, Node* parent) {
    const std::filesystem::path path = ContentFolder() / "builtin" / (std::string(name) + ".json");
    const std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        console::Error("No interface description {}", name);
        return nullptr;
    }
    Node* top = nullptr;
    try {
        return &Build(Json::parse(*text), parent, 0, top);
    } catch (const std::exception& error) {
        if (top) top->DestroyImmediate();
        console::Error("The interface description {} is broken: {}", name, error.what());
        return nullptr;
    }
}

}  // namespace qv::ui
