/*
 * Fills, fades and copies the rows of a picker's wheel. ProvideRow takes a row from the wheel by
 * the template's name and hands it a record, and ScaleShownRows sets its size by its distance from
 * the snap point. A copied row first holds only sibling-index paths to its button and label; the
 * methods that use these parts turn the paths into handles beforehand, whichever of them runs
 * first.
 */
#include "app/ui_kit/pickers/list_item.h"

#include "engine/base/console.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/snap_list.h"
#include "engine/ui/text.h"

namespace qv::City {
namespace {

/// The sibling indexes from `root` down to `target`; none when `target` is not below it.
std::optional<std::vector<int>> PathBelow(const Node& root, const Node* target) {
    // The walk climbs from the target, so each index goes in at the front: the second child of the
    // root's first child gives {0, 1}, and the root itself an empty path.
    std::vector<int> path;
    for (; target && target != &root; target = target->Parent()) path.insert(path.begin(), target->SiblingIndex());
    if (target != &root) return std::nullopt;
    return path;
}

Node* Follow(Node& root, const std::vector<int>& path) {
    Node* node = &root;
    for (const int index : path) {
        Node* next = nullptr;
        int k = 0;
        for (Node* child : node->Children()) {
            if (k++ == index) next = child;
        }
        // An index past the last child leaves `next` null, and the walk ends without a node.
        if (!(node = next)) return nullptr;
    }
    return node;
}

template <class T>
void Resolve(Node& row, std::optional<std::vector<int>>& path, Handle<T>& part) {
    if (!path) return;
    Node* found = Follow(row, *path);
    if (T* component = found ? found->GetComponent<T>() : nullptr) {
        // The path is dropped only once the component is found; until then a later call tries
        // again.
        part = component;
        path.reset();
    }
}

}  // namespace

void ListItemUI::SetDisp(const ListItemData& data) {
    m_data = data;
    FindCopiedParts();
    if (ui::Text* text = m_textUI.Get()) text->SetText(data.m_name);
}

void ListItemUI::SetScale(float scale) {
    FindCopiedParts();
    ui::Button* button = m_buttonUI.Get();
    if (!button) return;
    Node& node = button->GetNode();
    node.GetOrAddComponent<ui::CanvasGroup>().SetAlpha(scale);
    node.SetLocalScale({scale, scale, 1});
}

void ListItemUI::CloneOnto(Node& copy) const {
    ListItemUI& clone = copy.AddComponent<ListItemUI>();
    // Handles would still name the original's parts, so the copy gets paths instead.
    if (const ui::Button* button = m_buttonUI.Get()) clone.buttonPath_ = PathBelow(GetNode(), &button->GetNode());
    if (const ui::Text* text = m_textUI.Get()) clone.textPath_ = PathBelow(GetNode(), &text->GetNode());
    clone.m_data = m_data;
}

void ListItemUI::FindCopiedParts() {
    Resolve(GetNode(), buttonPath_, m_buttonUI);
    Resolve(GetNode(), textPath_, m_textUI);
}

void ListItemUI::Start() {
    FindCopiedParts();
    if (ui::Button* button = m_buttonUI.Get()) {
        click_ = button->onClick.Connect([this] { console::Info("{}", m_data ? m_data->m_name : std::string()); });
    }
}

}  // namespace qv::City

namespace qv::City {

void ScaleShownRows(ui::SnapList& wheel, float range) {
    wheel.UpdateSnapDistances();
    for (int k = 0; k < wheel.ShownCount(); ++k) {
        const ui::SnapList::ShownRow shown = wheel.Shown(k);
        ListItemUI* row = shown.row->GetNode().GetComponent<ListItemUI>();
        // With a range of 200, a row 50 away gets 0.75, and one 180 away would get 0.1 but stays
        // at 0.4.
        if (row) row->SetScale(std::clamp(1 - std::abs(shown.distance) / range, 0.4f, 1.0f));
    }
}

ui::RectTransform* ProvideRow(ui::SnapList& wheel, int index, const std::vector<ListItemData>& records,
                              const ListItemUI* original) {
    if (index < 0 || index >= static_cast<int>(records.size()) || !original) return nullptr;
    ui::RectTransform* row = wheel.GetRow(original->GetNode().Name());
    ListItemUI* item = row ? row->GetNode().GetComponent<ListItemUI>() : nullptr;
    if (item) item->SetDisp(records[index]);
    return row;
}

}  // namespace qv::City
