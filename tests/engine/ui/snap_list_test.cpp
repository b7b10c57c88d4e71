#include <gmock/gmock.h>

#include "engine/ui/snap_list.h"
#include "engine/ui/text.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using ::testing::FloatNear;

/// A view of 100 by 200 at (100, 50): five rows of 40 with the snap point on the middle one. Each row shows its
/// index, and the provider counts its calls.
class SnapLists : public UiEventTest {
protected:
    SnapLists() {
        RectTransform& view = Place("Wheel", {100, 50}, {100, 200});
        view.GetNode().AddComponent<Image>();
        list = &view.GetNode().AddComponent<SnapList>();
        list->rowHeight = 40;
        RectTransform& row = Place("Row", {0, 0}, {100, 40}, &view.GetNode());
        row.GetNode().AddComponent<Image>().SetRaycastTarget(false);
        list->AddTemplate(row);
        Start(30);
    }

    void Start(int count) {
        list->Init(count, [this](SnapList& wheel, int index) -> RectTransform* {
            ++asked;
            RectTransform* row = wheel.GetRow("Row");
            if (row) row->GetNode().SetName(std::to_string(index));
            return row;
        });
        test::StepFrames(1);
    }

    void Drag(float fromY, float toY, int steps = 8) {
        MoveTo({150, fromY});
        Press();
        for (int k = 1; k <= steps; ++k) MoveTo({150, fromY + (toY - fromY) * static_cast<float>(k) / steps});
        Release();
    }

    int Rows() const { return list->Content().GetNode().ChildCount(); }

    SnapList* list = nullptr;
    int asked = 0;
};

TEST_F(SnapLists, ADragComesToRestWithARowExactlyAtTheSnapPoint) {
    EXPECT_EQ(list->SnappedIndex(), 2);
    list->inertia = false;
    // Up by 130 units: 3.25 rows, so the list settles on row 5 (2 + 3).
    Drag(100, 230);
    test::StepSeconds(2);
    EXPECT_EQ(list->SnappedIndex(), 5);
    EXPECT_THAT(list->Position(), FloatNear(120, 1e-3f));
    list->UpdateSnapDistances();
    bool atSnap = false;
    for (int k = 0; k < list->ShownCount(); ++k) {
        const SnapList::ShownRow shown = list->Shown(k);
        if (shown.index == 5) atSnap = shown.distance == 0;
        EXPECT_THAT(std::abs(shown.distance), FloatNear(std::abs(5 - shown.index) * 40.0f, 1e-3f));
    }
    EXPECT_TRUE(atSnap);
}

TEST_F(SnapLists, PulledPastAnEndItSpringsBackToTheLastPlaceThatTheViewAllows) {
    list->inertia = false;
    Drag(100, 1500);
    EXPECT_GT(list->Position(), list->rowHeight * 25);
    test::StepSeconds(2);
    // 30 rows of 40 in a view of 200: the content ends at 1000, with row 27 at the snap point.
    EXPECT_THAT(list->Position(), FloatNear(1000, 1e-3f));
    EXPECT_EQ(list->SnappedIndex(), 27);
}

TEST_F(SnapLists, OnlyTheRowsOnShowExistAndScrolledAwayRowsAreReused) {
    list->inertia = false;
    for (int k = 0; k < 4; ++k) {
        Drag(60, 240);
        test::StepSeconds(1);
    }
    EXPECT_GT(list->SnappedIndex(), 10);
    // At most the five rows of the view and one cut in two, made once and reused.
    EXPECT_LE(Rows(), 7);
    EXPECT_LE(list->ShownCount(), 6);
}

TEST_F(SnapLists, AChangedCountResetsOrKeepsWhatIsOnShow) {
    list->ScrollToRow(3, 0);
    test::StepFrames(1);
    const int before = asked;
    list->SetItemCount(30, true);
    EXPECT_EQ(asked, before) << "the same count changes nothing";
    list->SetItemCount(40, false);
    EXPECT_EQ(asked, before) << "kept, the rows on show stay";
    EXPECT_THAT(list->Position(), FloatNear(120, 1e-3f));
    list->SetItemCount(20, true);
    EXPECT_EQ(list->Position(), 0);
    EXPECT_EQ(asked, before + 5) << "reset, every row on show is asked for anew";
    list->SetItemCount(0, true);
    EXPECT_EQ(list->SnappedIndex(), -1);
}

TEST_F(SnapLists, AListShorterThanItsViewSnapsToItsOnlyRow) {
    Start(1);
    test::StepSeconds(1);
    EXPECT_EQ(list->SnappedIndex(), 0);
    EXPECT_EQ(list->Position(), 0);
}

}  // namespace
}  // namespace qv::ui
