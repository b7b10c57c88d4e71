#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv::ui {
class Button;
class RectTransform;
class Text;
}  // namespace qv::ui

/// The date and region pickers and the rows of their wheels.
namespace qv::City {

/// The one text that a wheel row shows.
struct ListItemData {
    explicit ListItemData(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

    std::string m_name;
};

/// A row of a picker's wheel: a button whose node also carries a canvas group, and a label.
class ListItemUI final : public Behaviour {
public:
    /// The row's button; its node's canvas group fades the row.
    Handle<ui::Button> m_buttonUI;
    Handle<ui::Text> m_textUI;
    /// The record shown. A click only writes its text to the console: the wheels choose by scrolling.
    std::optional<ListItemData> m_data;

    void SetDisp(const ListItemData& data);
    /// Fades and shrinks the row: opacity and scale both become `scale`.
    void SetScale(float scale);

private:
    void Start() override;
    void CloneOnto(Node& copy) const override;
    /// A copy finds its parts where the original had them, once the copy is complete.
    void FindCopiedParts();

    Subscription click_;
    std::optional<std::vector<int>> buttonPath_;
    std::optional<std::vector<int>> textPath_;
};

}  // namespace qv::City

namespace qv::ui {
class SnapList;
}  // namespace qv::ui

namespace qv::City {

/// Draws each row on show of a wheel at 1 - |d| / `range`, kept within 0.4 to 1, where d is its distance from the
/// snap point.
void ScaleShownRows(ui::SnapList& wheel, float range);

/// The row for `index` of `records`, made from the template named as `original`'s node; null outside the records.
ui::RectTransform* ProvideRow(ui::SnapList& wheel, int index, const std::vector<ListItemData>& records,
                              const ListItemUI* original);

}  // namespace qv::City
