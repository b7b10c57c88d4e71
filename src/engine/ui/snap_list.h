#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/ui/pointer_events.h"

namespace qv::ui {

class RectTransform;

/// A vertical list of rows of one height that makes only the rows on show, takes back the rows that scroll away for
/// the next ones, and comes to rest with one row at its snap point, the middle of its view.
///
/// The list's own rectangle is the view; the rows hang under `Content()`, a child made at the first use. Rows come
/// from the item provider, which takes a row from `GetRow` and fills it. Positions are in the view's units, y up: the
/// scroll position 0 shows row 0 at the view's top, and each row further down adds `rowHeight` + `spacing`.
class SnapList final : public Behaviour,
                       public InitializePotentialDragHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler,
                       public ScrollHandler {
public:
    /// The row for an index, or null to leave its place empty.
    using Provider = std::function<RectTransform*(SnapList& list, int index)>;

    /// A row on show, with its index and the distance of its middle from the snap point (positive above it).
    struct ShownRow {
        RectTransform* row = nullptr;
        int index = -1;
        float distance = 0;
    };

    /// Height of every row, in the view's units.
    float rowHeight = 60;
    /// Room between two rows.
    float spacing = 0;
    /// Whether a let-go list glides on before it snaps.
    bool inertia = true;
    /// The share of its speed that a gliding list keeps each second.
    float decelerationRate = 0.135f;
    /// Below this speed, in units a second, a glide ends and the snap begins.
    float snapSpeedThreshold = 50;
    /// Seconds that a snap takes to settle, about.
    float snapDuration = 0.15f;
    /// Units moved per notch of the wheel.
    float scrollStep = 40;

    /// Makes `row` a template under its own name. It is hidden and never shown itself.
    void AddTemplate(RectTransform& row);
    /// Starts the list afresh with `count` rows taken from `provider`, at scroll position 0.
    void Init(int count, Provider provider);
    /// A row made from the template of that name, one that scrolled away when there is one. Null without such a
    /// template.
    RectTransform* GetRow(std::string_view templateName);

    int ItemCount() const { return count_; }
    /// The row nearest to the snap point, -1 while the list has no rows.
    int SnappedIndex() const;
    /// Works out again where the rows on show lie against the snap point.
    void UpdateSnapDistances();
    int ShownCount() const { return static_cast<int>(shownOrder_.size()); }
    /// The k-th row on show, from the top, as of the last `UpdateSnapDistances`.
    ShownRow Shown(int k) const;
    /// Changes the number of rows; nothing when it is the same. Reset, the list goes back to position 0 and takes
    /// every row on show anew; kept, the rows on show keep what they show and only rows that come into view later
    /// are asked for.
    void SetItemCount(int count, bool resetPosition);
    /// Moves at once so that row `index` stands at the view's top, `offset` units further down.
    void ScrollToRow(int index, float offset);
    /// Back to position 0, at rest, with every row on show taken anew.
    void Reset();
    /// Asks the provider again for every row on show.
    void RefreshShown();

    /// The scroll position, in units from row 0 at the top.
    float Position() const { return position_; }
    /// The content node below the view that holds the rows.
    RectTransform& Content();

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    struct Row {
        Handle<RectTransform> rect;
        std::string templateName;
    };

    void Update() override;
    void OnDestroy() override;

    float Step() const { return rowHeight + spacing; }
    float ViewHeight() const;
    /// The position at which row `index` stands at the snap point.
    float SnapPositionOf(int index) const;
    /// The positions that the list may rest at: the first row at the top to the last at the bottom.
    float MaxPosition() const;
    void SetPosition(float position);
    /// Takes back the rows that left the view and asks for those that came into it.
    void Fill();
    void Release(int index);
    void ReleaseAll();
    void PlaceRow(RectTransform& row, int index) const;

    Provider provider_;
    int count_ = 0;
    float position_ = 0;
    float velocity_ = 0;
    bool dragging_ = false;
    float pointerStart_ = 0;
    float positionStart_ = 0;
    std::map<std::string, Handle<RectTransform>, std::less<>> templates_;
    std::map<int, Row> shown_;
    std::vector<Row> pool_;
    /// Every row that a template made, with that template's name.
    std::vector<Row> made_;
    std::vector<ShownRow> shownOrder_;
    Handle<RectTransform> content_;
};

}  // namespace qv::ui
