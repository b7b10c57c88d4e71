#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/signal.h"
#include "engine/ui/selectable.h"

namespace qv::ui {

class Image;
class RectTransform;
class Text;

/// A caption that opens a list of options when clicked. The list is a copy of a template subtree, with one row for
/// each option copied from the template's row; picking a row sets the value and closes the list.
class Dropdown final : public Selectable, public PointerClickHandler, public SubmitHandler, public CancelHandler {
public:
    struct Option {
        std::string text;
        SpritePtr image;
    };

    /// Emitted with the new index whenever the value changes, by a pick or by the program.
    Signal<int> onValueChanged;

    const std::vector<Option>& Options() const { return options_; }
    void SetOptions(std::vector<Option> options);
    void AddOption(Option option);
    void ClearOptions();
    /// 0-based, and within the options.
    int Value() const { return value_; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    /// Shows the chosen option on the caption again.
    void RefreshShownValue();

    /// The subtree that is copied to make the list; it stays hidden itself.
    RectTransform* Template() const { return Parts().template_.Get(); }
    void SetTemplate(RectTransform* rect);
    Text* CaptionText() const { return Parts().captionText_.Get(); }
    void SetCaptionText(Text* text);
    Image* CaptionImage() const { return Parts().captionImage_.Get(); }
    void SetCaptionImage(Image* image);
    /// The text and image of the template's row, which each row's copy shows its option on.
    Text* ItemText() const { return Parts().itemText_.Get(); }
    void SetItemText(Text* text);
    Image* ItemImage() const { return Parts().itemImage_.Get(); }
    void SetItemImage(Image* image);

    bool IsExpanded() const { return static_cast<bool>(list_); }
    /// The open list, or null.
    Node* List() const { return list_.Get(); }
    /// The rows of the open list, one for each option.
    const std::vector<Handle<Node>>& Rows() const { return rows_; }
    void Show();
    void Hide();
    /// What a click on a row does.
    void Pick(int index);

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;
    void OnCancel(BaseEventData& data) override;

private:
    void CloneOnto(Node& copy) const override;
    void OnDisable() override;
    void Set(int value, bool notify);
    /// A copy finds its parts below itself once the whole copy exists, which is after its own cloning.
    const Dropdown& Parts() const;

    std::vector<Option> options_;
    int value_ = 0;
    mutable Handle<RectTransform> template_;
    mutable Handle<Text> captionText_;
    mutable Handle<Image> captionImage_;
    mutable Handle<Text> itemText_;
    mutable Handle<Image> itemImage_;
    /// Of the original's parts, below the original, until a copy has found its own.
    mutable std::optional<std::array<std::optional<std::vector<int>>, 5>> copiedParts_;
    Handle<Node> list_;
    Handle<Node> blocker_;
    std::vector<Handle<Node>> rows_;
    std::vector<Subscription> rowSubscriptions_;
};

}  // namespace qv::ui
