/*
 * Opens a list by cloning a hidden template, fills it with a row for each option, and closes it
 * when a row or the blocker behind it is clicked. Show builds both subtrees and connects the
 * clicks; Pick stores the index through Set and then calls Hide, which takes everything down
 * again. Changes to the options or the value reach the caption through RefreshShownValue. A
 * dropdown made by cloning at first points at the original's parts, so code that reads those
 * handles calls Parts beforehand, which swaps in its own.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_support.h"

namespace qv::ui {
namespace {

/// The open list and the blocker behind it draw over everything else of their canvas.
constexpr int kListSortingOrder = 30000;

// Returns the node of the outermost canvas: the walk goes on past each canvas it meets, so the
// last one found wins. With no canvas on the way up, the node itself comes back.
Node& RootCanvasNode(Node& node) {
    Node* found = &node;
    for (Node* step = &node; step; step = step->Parent()) {
        if (step->GetComponent<Canvas>()) {
            found = step;
        }
    }
    return *found;
}

}  // namespace

// The handles are read through Parts because this dropdown may itself be a copy that has not found
// its parts yet; the next copy would otherwise get handles and paths that belong to the first
// original.
void Dropdown::CloneOnto(Node& copy) const {
    Dropdown& clone = copy.AddComponent<Dropdown>();
    clone.CopySelectable(*this);
    clone.options_ = options_;
    clone.value_ = value_;
    // Parts below the original are the copy's own parts in the same places; parts elsewhere are shared.
    const Dropdown& parts = Parts();
    const auto path = [&](const auto& handle) -> std::optional<std::vector<int>> {
        return handle ? ChildIndexPath(GetNode(), handle->GetNode()) : std::nullopt;
    };
    clone.template_ = parts.template_;
    clone.captionText_ = parts.captionText_;
    clone.captionImage_ = parts.captionImage_;
    clone.itemText_ = parts.itemText_;
    clone.itemImage_ = parts.itemImage_;
    clone.copiedParts_ = {path(parts.template_), path(parts.captionText_), path(parts.captionImage_),
                          path(parts.itemText_), path(parts.itemImage_)};
}

const Dropdown& Dropdown::Parts() const {
    if (copiedParts_) {
        // The paths are copied out before the reset destroys them, and the reset makes this run
        // once. A path that is empty or leads nowhere leaves its handle as it was.
        const auto paths = *copiedParts_;
        copiedParts_.reset();
        Node& own = GetNode();
        if (Node* node = FollowChildPath(own, paths[0])) template_ = RectTransform::Of(*node);
        if (Node* node = FollowChildPath(own, paths[1])) captionText_ = node->GetComponent<Text>();
        if (Node* node = FollowChildPath(own, paths[2])) captionImage_ = node->GetComponent<Image>();
        if (Node* node = FollowChildPath(own, paths[3])) itemText_ = node->GetComponent<Text>();
        if (Node* node = FollowChildPath(own, paths[4])) itemImage_ = node->GetComponent<Image>();
    }
    return *this;
}

void Dropdown::OnDisable() {
    // The blocker hangs from the root canvas, not from this node, so it would stay and catch
    // clicks if the list were not closed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::SetOptions(std::vector<Option> options) {
    options_ = std::move(options);
    // This only pulls the old index into the new range, silently. It returns early when the index
    // still fits, though the option there may be a different one, so the caption is refreshed in
    // any case.
    Set(value_, false);
    RefreshShownValue();
}

void Dropdown::AddOption(Option option) {
    options_.push_back(std::move(option));
    // When the list was empty the value is 0, so the first option added shows on the caption at
    // once.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
    // With three options, 7 becomes 2 and -4 becomes 0. The empty case is split off because
    // std::clamp must not get an upper bound below its lower one, and here that bound would be -1.
    const int clamped = options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    if (clamped == value_) {
        return;
    }
    // Stored and shown before the signal goes out, so listeners already read the new value.
    value_ = clamped;
    RefreshShownValue();
    if (notify) {
        onValueChanged.Emit(value_);
    }
}

void Dropdown::RefreshShownValue() {
    Parts();
    // Null when there are no options, which empties the caption text and turns its image off.
    const Option* shown = value_ >= 0 && value_ < static_cast<int>(options_.size()) ? &options_[value_] : nullptr;
    if (Text* caption = captionText_.Get()) {
        caption->SetText(shown ? shown->text : "");
    }
    if (Image* image = captionImage_.Get()) {
        image->SetSprite(shown ? shown->image : nullptr);
        image->SetEnabled(shown && shown->image);
    }
}

void Dropdown::SetTemplate(RectTransform* rect) {
    template_ = rect;
    if (rect && !IsExpanded()) {
        rect->GetNode().SetActive(false);
    }
}

void Dropdown::SetCaptionText(Text* text) {
    captionText_ = text;
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* image) {
    captionImage_ = image;
    RefreshShownValue();
}

void Dropdown::SetItemText(Text* text) {
    itemText_ = text;
}

void Dropdown::SetItemImage(Image* image) {
    itemImage_ = image;
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left) {
        Show();
    }
}

void Dropdown::OnSubmit(BaseEventData&) {
    Show();
}

void Dropdown::OnCancel(BaseEventData&) {
    Hide();
}

void Dropdown::Show() {
    Parts();
    RectTransform* templateRect = template_.Get();
    if (IsExpanded() || !templateRect || !IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    Node& original = templateRect->GetNode();
    // The row is the template's toggle, or else what holds the item text.
    const Toggle* rowToggle = original.GetComponentInChildren<Toggle>(Inactive::Include);
    const Node* rowNode = rowToggle
                              ? &rowToggle->GetNode()
                              : (itemText_ && itemText_->GetNode().Parent() ? itemText_->GetNode().Parent() : nullptr);
    // Places are kept as child indexes, since the same indexes find the matching nodes in a clone.
    // Text and image are counted from the row, not from the template, because each row is cloned
    // by itself.
    const auto rowPath = rowNode ? ChildIndexPath(original, *rowNode) : std::nullopt;
    const auto textPath = rowNode && itemText_ ? ChildIndexPath(*rowNode, itemText_->GetNode()) : std::nullopt;
    const auto imagePath = rowNode && itemImage_ ? ChildIndexPath(*rowNode, itemImage_->GetNode()) : std::nullopt;

    // A transparent blocker over the whole canvas closes the list when something else is clicked.
    Node& root = RootCanvasNode(GetNode());
    Node& blocker = Node::Create("Blocker", &root);
    blocker.SetLayer(GetNode().Layer());
    RectTransform& blockerRect = blocker.AddComponent<RectTransform>();
    // Anchors in opposite corners with no extra size stretch the blocker over the whole root
    // canvas.
    blockerRect.SetAnchorMin({0, 0});
    blockerRect.SetAnchorMax({1, 1});
    blockerRect.SetSizeDelta({0, 0});
    blockerRect.SetAnchoredPosition({0, 0});
    blocker.AddComponent<Canvas>().SetSortingOrder(kListSortingOrder - 1);
    // Rays hit graphics only, so the blocker needs an image even though nothing of it shows.
    blocker.AddComponent<Image>().SetColor(Color::Clear());
    Button& close = blocker.AddComponent<Button>();
    close.SetTransition(Transition::None);
    rowSubscriptions_.push_back(close.onClick.Connect([this] { Hide(); }));
    blocker_ = &blocker;

    Node& list = original.Clone(original.Parent());
    list.SetName("Dropdown List");
    list.SetActive(true);
    list.GetOrAddComponent<Canvas>().SetSortingOrder(kListSortingOrder);
    list_ = &list;

    Node* row = FollowChildPath(list, rowPath);
    if (!row) {
        return;
    }
    RectTransform* rowRect = RectTransform::Of(*row);
    const float height = rowRect ? rowRect->Size().y : 0;
    Node* content = row->Parent();
    rows_.clear();
    for (int index = 0; index < static_cast<int>(options_.size()); ++index) {
        Node& copy = row->Clone(content);
        copy.SetName(fmt::format("Item {}: {}", index, options_[index].text));
        copy.SetActive(true);
        if (RectTransform* rect = RectTransform::Of(copy); rect && rowRect) {
            // With rows 30 high, the row of index 2 sits 60 below the first.
            rect->SetAnchoredPosition(rowRect->AnchoredPosition() - Vector2(0, height * static_cast<float>(index)));
        }
        if (Node* textNode = FollowChildPath(copy, textPath)) {
            if (Text* text = textNode->GetComponent<Text>()) text->SetText(options_[index].text);
        }
        if (Node* imageNode = FollowChildPath(copy, imagePath)) {
            if (Image* image = imageNode->GetComponent<Image>()) {
                image->SetSprite(options_[index].image);
                image->SetEnabled(options_[index].image != nullptr);
            }
        }
        if (Toggle* toggle = copy.GetComponent<Toggle>()) {
            // The current option is marked before the handler is connected, so marking it is no
            // pick.
            toggle->SetIsOnWithoutNotify(index == value_);
            // A click on the row already chosen turns its toggle off, so the new state is ignored:
            // either change is a pick and closes the list.
            rowSubscriptions_.push_back(toggle->onValueChanged.Connect([this, index](bool) { Pick(index); }));
        } else if (Button* button = copy.GetComponent<Button>()) {
            rowSubscriptions_.push_back(button->onClick.Connect([this, index] { Pick(index); }));
        }
        rows_.emplace_back(&copy);
    }
    // The row that the copies came from stays in the list, hidden, and is not among rows_.
    row->SetActive(false);
    // The content grows to hold the rows below the first.
    if (RectTransform* contentRect = content ? RectTransform::Of(*content) : nullptr; contentRect && height > 0) {
        // Four options with rows 30 high add 90, as the content already has room for one row.
        const float extra = height * static_cast<float>(std::max<int>(static_cast<int>(options_.size()) - 1, 0));
        contentRect->SetSizeDelta(contentRect->SizeDelta() + Vector2(0, extra));
    }
}

void Dropdown::Pick(int index) {
    if (!IsExpanded()) {
        return;
    }
    // Listeners of the value run while the list is still open. Picking the current value emits
    // nothing but still closes the list.
    SetValue(index);
    Hide();
}

void Dropdown::Hide() {
    // Subscriptions end first: destroying the rows must not pick anything.
    std::vector<Subscription> ended = std::move(rowSubscriptions_);
    rowSubscriptions_.clear();
    if (Node* list = list_.Get()) {
        list->Destroy();
    }
    if (Node* blocker = blocker_.Get()) {
        blocker->Destroy();
    }
    list_.Reset();
    blocker_.Reset();
    rows_.clear();
    if (IsActiveAndEnabled()) {
        Select();
    }
}

}  // namespace qv::ui
