/*
 * Lists the shared debug entries as rows cloned from a hidden pattern. Creation finds the list and
 * the pattern; showing the page or clicking a row's button runs Refresh, which reads the figures
 * again and reuses the rows. Row and entry are tied by index, so entries should only be appended
 * once rows exist.
 */
#include "app/tools/debug_console/options_page.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/tasks/guarded_call.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text.h"

namespace qv {
namespace {

/// The height of one line of a row, in interface units.
constexpr float kLineHeight = 24;

void SetText(Node& row, std::string_view part, std::string text) {
    if (Node* node = row.Find(part)) {
        if (auto* shown = node->GetComponent<ui::Text>()) shown->SetText(std::move(text));
    }
}

}  // namespace

std::vector<DebugOption>& DebugOptionList() {
    // Built on the first call, so entries can be added from any start-up code whatever its order.
    static std::vector<DebugOption> options;
    return options;
}

void OptionsPage::OnCreate() {
    if (Node* list = GetNode().FindDescendant("List")) {
        list_ = *list;
        if (Node* row = list->Find("Item")) {
            pattern_ = *row;
            // The pattern is no entry itself, so it is hidden; Refresh turns each filled row on.
            row->SetActive(false);
        }
    }
}

void OptionsPage::OnEnable() {
    Refresh();
}

void OptionsPage::Refresh() {
    const Node* pattern = pattern_.Get();
    if (!pattern || !list_.Get()) return;
    const std::vector<DebugOption>& options = DebugOptionList();
    for (size_t i = 0; i < options.size(); ++i) {
        if (rows_.size() <= i) {
            Node& row = pattern->Clone(list_.Get());
            rows_.emplace_back(row);
            if (auto* button = row.Find("Button") ? row.Find("Button")->GetComponent<ui::Button>() : nullptr) {
                // The index is captured, not a reference to the entry, because adding entries can
                // move the vector's storage. Refresh follows the action since it may have changed
                // any figure.
                clicks_.push_back(button->onClick.Connect([this, i] {
                    GuardedCall("an option of the developer console", [i] { DebugOptionList().at(i).act(); });
                    Refresh();
                }));
            }
        }
        Node& row = *rows_[i].Get();
        const DebugOption& option = options[i];
        std::string value;
        if (option.read) GuardedCall("an option of the developer console", [&] { value = option.read(); });
        // A figure of many lines, such as the list of textures, makes its row as tall as it needs.
        while (value.ends_with('\n') || value.ends_with(' ')) value.pop_back();
        // "a\nb\n" is trimmed to "a\nb" and counts as two lines, 54 units high; an empty value
        // still counts as one, 30 units.
        const auto lines = static_cast<float>(std::ranges::count(value, '\n') + 1);
        if (auto* layout = row.GetComponent<ui::LayoutElement>()) layout->SetPreferredHeight(kLineHeight * lines + 6);
        SetText(row, "Label", option.category + " · " + option.name);
        SetText(row, "Value", std::move(value));
        if (Node* button = row.Find("Button")) button->SetActive(static_cast<bool>(option.act));
        row.SetActive(true);
    }
}

}  // namespace qv
