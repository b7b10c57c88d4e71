/*
 * Keeps live row nodes only for the part of a long list that its view covers, and moves one
 * content node to scroll them. Drag, wheel, `Update` and the public calls all change the position
 * through `SetPosition`, which moves the content and has `Fill` swap rows. Rows that leave are
 * hidden and pooled by template name, and `GetRow` hands them to the provider again. `Update`
 * stands still during a drag; otherwise it springs back from beyond an end, glides on, or eases to
 * the nearest row. Templates must be added before a provider asks for them by name.
 */
#include "engine/ui/snap_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

/// How far a list dragged past its end goes: less and less, never a whole view.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The pull nears 1 but never reaches it. In a view of 400, 100 units too far give 1 - 1 /
    // 1.1375, about 0.121, so the list shows about 48 units past its end.
    const float pulled = 1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1);
    return pulled * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform& SnapList::Content() {
    if (RectTransform* content = content_.Get()) return *content;
    GetNode().GetOrAddComponent<RectTransform>();
    Node& node = Node::Create("Content", &GetNode());
    RectTransform& content = node.AddComponent<RectTransform>();
    // Stretched over the view's width, hanging from its top: the anchored y is the scroll position.
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    content.SetAnchoredPosition({0, position_});
    content_ = &content;
    return content;
}

void SnapList::AddTemplate(RectTransform& row) {
    templates_[row.GetNode().Name()] = &row;
    row.GetNode().SetActive(false);
}

void SnapList::Init(int count, Provider provider) {
    // Provider and count must both be in place before `SetPosition`, which asks for the first rows
    // at once. Rows of the earlier run go to the pool and may serve the new provider.
    provider_ = std::move(provider);
    ReleaseAll();
    count_ = std::max(count, 0);
    velocity_ = 0;
    SetPosition(0);
}

// A pooled row comes back as its last user left it, so the provider must set everything that
// differs between items. Pool entries whose rect is gone are passed over.
RectTransform* SnapList::GetRow(std::string_view templateName) {
    const auto pooled =
        std::ranges::find_if(pool_, [&](const Row& row) { return row.templateName == templateName && row.rect.Get(); });
    if (pooled != pool_.end()) {
        RectTransform* rect = pooled->rect.Get();
        pool_.erase(pooled);
        rect->GetNode().SetActive(true);
        return rect;
    }
    const auto found = templates_.find(templateName);
    RectTransform* source = found == templates_.end() ? nullptr : found->second.Get();
    if (!source) return nullptr;
    Node& copy = source->GetNode().Clone(&Content().GetNode());
    copy.SetActive(true);
    RectTransform* rect = RectTransform::Of(copy);
    // Remembers the template's name apart from the node's, so that `Fill` can pool the row
    // correctly later.
    if (rect) made_.push_back({rect, std::string(templateName)});
    return rect;
}

float SnapList::ViewHeight() const {
    const RectTransform* view = RectTransform::Of(GetNode());
    return view ? view->Size().y : 0;
}

// With rows of 60, no spacing and a view of 300, row 5 gives 300 + 30 - 150 = 180. Row 0 gives
// -120, so callers clamp the result to the range that the list can rest in.
float SnapList::SnapPositionOf(int index) const {
    return static_cast<float>(index) * Step() + rowHeight * 0.5f - ViewHeight() * 0.5f;
}

float SnapList::MaxPosition() const {
    // The last row has no spacing after it: ten rows of 60 with spacing 10 take 690 units.
    const float content = static_cast<float>(count_) * Step() - spacing;
    return std::max(0.0f, content - ViewHeight());
}

int SnapList::SnappedIndex() const {
    if (count_ <= 0 || Step() <= 0) return -1;
    const float nearest = std::round((position_ + ViewHeight() * 0.5f - rowHeight * 0.5f) / Step());
    // Clamped as a float first, because converting a float beyond the range of int is undefined.
    return std::clamp(static_cast<int>(std::clamp(nearest, -1.0f, static_cast<float>(count_))), 0, count_ - 1);
}

// Takes a snapshot that `Fill` does not renew, so call this after the list has moved and before
// reading `Shown`. The map is sorted by index, which gives the order from top to bottom.
void SnapList::UpdateSnapDistances() {
    shownOrder_.clear();
    const float snap = position_ + ViewHeight() * 0.5f;
    for (const auto& [index, row] : shown_) {
        RectTransform* rect = row.rect.Get();
        if (!rect) continue;
        const float middle = static_cast<float>(index) * Step() + rowHeight * 0.5f;
        shownOrder_.push_back({rect, index, snap - middle});
    }
}

SnapList::ShownRow SnapList::Shown(int k) const {
    return k >= 0 && k < ShownCount() ? shownOrder_[k] : ShownRow{};
}

void SnapList::SetItemCount(int count, bool resetPosition) {
    count = std::max(count, 0);
    if (count == count_) return;
    count_ = count;
    if (resetPosition) {
        ReleaseAll();
        velocity_ = 0;
        SetPosition(0);
        return;
    }
    for (auto it = shown_.begin(); it != shown_.end();) {
        // Steps on before `Release` erases the entry; the other iterators of a map stay valid.
        const int index = (it++)->first;
        if (index >= count_) Release(index);
    }
    SetPosition(position_);
}

// The position is not clamped, and `Update` still snaps afterwards. With 20 rows of 60 in a view
// of 300, row 5 with offset 20 goes to 320 and then eases back to 300.
void SnapList::ScrollToRow(int index, float offset) {
    velocity_ = 0;
    SetPosition(static_cast<float>(index) * Step() + offset);
}

void SnapList::Reset() {
    ReleaseAll();
    velocity_ = 0;
    // Drag events that are still coming are ignored until a new drag begins.
    dragging_ = false;
    SetPosition(0);
}

void SnapList::RefreshShown() {
    ReleaseAll();
    Fill();
}

void SnapList::SetPosition(float position) {
    // `Fill` converts the position to row indices, which NaN or infinity would make undefined.
    if (!std::isfinite(position)) return;
    position_ = position;
    RectTransform& content = Content();
    // As tall as its rows, so that a clip above the list sees where they lie.
    content.SetSizeDelta({0, std::max(0.0f, static_cast<float>(count_) * Step() - spacing)});
    content.SetAnchoredPosition({0, position_});
    Fill();
}

void SnapList::PlaceRow(RectTransform& row, int index) const {
    row.SetAnchorMin({0, 1});
    row.SetAnchorMax({1, 1});
    row.SetPivot({0.5f, 1});
    row.SetSizeDelta({0, rowHeight});
    // Rows are fixed within the content, so scrolling moves just the content. A pooled row still
    // has its old place and needs this each time.
    row.SetAnchoredPosition({0, -static_cast<float>(index) * Step()});
}

void SnapList::Fill() {
    if (Step() <= 0) return;
    const float view = ViewHeight();
    const int first = std::max(0, static_cast<int>(std::floor(position_ / Step())));
    // A row that merely touches the lower edge is left out. With a step of 60 and a view of 300,
    // position 0 gives rows 0 to 4, and position 90 gives rows 1 to 6.
    const int last = std::min(count_ - 1, static_cast<int>(std::ceil((position_ + view) / Step())) - 1);
    // Releasing comes before asking, so that the provider can reuse the rows that just left.
    for (auto it = shown_.begin(); it != shown_.end();) {
        const int index = (it++)->first;
        if (index < first || index > last) Release(index);
    }
    for (int index = first; index <= last && provider_; ++index) {
        if (shown_.contains(index)) continue;
        RectTransform* row = provider_(*this, index);
        // An index without a row is not recorded, so the next `Fill` asks for it again.
        if (!row) continue;
        PlaceRow(*row, index);
        // Providers may rename their rows: the pool goes by the template that a row was made from.
        const auto made = std::ranges::find_if(made_, [&](const Row& known) { return known.rect.Get() == row; });
        shown_[index] = {row, made == made_.end() ? row->GetNode().Name() : made->templateName};
    }
}

void SnapList::Release(int index) {
    const auto found = shown_.find(index);
    if (found == shown_.end()) return;
    if (RectTransform* rect = found->second.rect.Get()) {
        rect->GetNode().SetActive(false);
        pool_.push_back(std::move(found->second));
    }
    shown_.erase(found);
}

void SnapList::ReleaseAll() {
    while (!shown_.empty()) Release(shown_.begin()->first);
}

void SnapList::Update() {
    if (dragging_ || count_ <= 0) return;
    const float dt = Clock::UnscaledDeltaTime();
    if (dt <= 0) return;
    const float max = MaxPosition();
    float position = position_;
    if (position < 0 || position > max) {
        // Back inside, springing like an elastic scroll view.
        velocity_ = 0;
        const float edge = std::clamp(position, 0.0f, max);
        // The exponential makes the easing independent of the frame rate. At the default duration
        // the time constant is 0.075 s, so a frame of 0.016 s leaves about 81% of the overshoot.
        // The lower bound avoids dividing by zero.
        position = edge + (position - edge) * std::exp(-dt / std::max(snapDuration * 0.5f, 1e-3f));
        if (std::abs(position - edge) < 0.5f) position = edge;
    } else if (inertia && std::abs(velocity_) > snapSpeedThreshold) {
        // Compounds to `decelerationRate` over a full second, whatever the frame rate: 1000 units
        // a second become 135.
        velocity_ *= std::pow(decelerationRate, dt);
        position += velocity_ * dt;
    } else {
        velocity_ = 0;
        const float target = std::clamp(SnapPositionOf(SnappedIndex()), 0.0f, max);
        if (position == target) return;
        position = target + (position - target) * std::exp(-dt / std::max(snapDuration * 0.25f, 1e-3f));
        // Landing exactly on the target ends the endless tail and lets the equality test above
        // stop the work at rest.
        if (std::abs(position - target) < 0.5f) position = target;
    }
    SetPosition(position);
}

void SnapList::OnDestroy() {
    shown_.clear();
    pool_.clear();
    made_.clear();
}

void SnapList::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left) velocity_ = 0;
}

void SnapList::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left || !IsActiveAndEnabled()) return;
    // Measured from where the press began, so the distance moved before the drag was recognised
    // counts too.
    const std::optional<Vector2> local = ScreenPointToLocal(GetNode(), data.pressPosition);
    if (!local) return;
    pointerStart_ = local->y;
    positionStart_ = position_;
    dragging_ = true;
}

void SnapList::OnDrag(PointerEventData& data) {
    if (!dragging_ || data.button != PointerEventData::Button::Left) return;
    const std::optional<Vector2> local = ScreenPointToLocal(GetNode(), data.position);
    if (!local) return;
    const float previous = position_;
    // Worked out from the start of the drag rather than added up, so the rubber band does not
    // build up over events.
    float position = positionStart_ + (local->y - pointerStart_);
    const float max = MaxPosition();
    const float edge = std::clamp(position, 0.0f, max);
    if (position != edge) position = edge + RubberDelta(position - edge, ViewHeight());
    SetPosition(position);
    const float dt = Clock::UnscaledDeltaTime();
    // Averages the newest speed with the earlier ones: from rest, 16 units in 0.016 s give 500,
    // not 1000. `Update` glides on with this value after the drag.
    if (dt > 0) velocity_ = std::lerp(velocity_, (position_ - previous) / dt, 0.5f);
}

void SnapList::OnEndDrag(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left) dragging_ = false;
}

void SnapList::OnScroll(PointerEventData& data) {
    if (!IsActiveAndEnabled() || count_ <= 0) return;
    // A notch away from the user shows the rows above.
    const int target = std::clamp(SnappedIndex() - static_cast<int>(std::round(data.scrollDelta.y)), 0, count_ - 1);
    velocity_ = 0;
    SetPosition(std::clamp(SnapPositionOf(target), 0.0f, MaxPosition()));
}

}  // namespace qv::ui
