/*
 * Checks the select box component's defaults, its change tag and its loading of an older record,
 * on a component built by hand over a plain image.
 */
#include "core/scene_format/legacy/ui_widget_records.h"
#include "ui/widgets/image.h"
#include "ui/widgets/select_box_component.h"
#include "widget_test.h"

namespace qv::test {
namespace {

class SelectBoxTest : public WidgetTest {};

TEST_F(SelectBoxTest, ItKeepsItsValuesAndMarksOnlyRealChanges) {
    auto& holder = Spawn<QVUiImage>(Workspace());
    QVSelectBoxComponent box(holder);
    EXPECT_EQ(box.LineColor(), Vector3());
    EXPECT_EQ(box.LineWidth(), 1);
    EXPECT_EQ(box.ParentID(), -1);
    EXPECT_TRUE(box.isShow());
    EXPECT_EQ(box.selectBoxType(), SelectBoxType::Box);
    EXPECT_EQ(box.Tag(), 0);

    box.LineColor.Set({0.000005f, 0, 0});
    EXPECT_EQ(box.Tag(), 0) << "within the vectors' tolerance";
    // A plain number is compared more strictly than a vector: a change of 0.0001 sets bit 2.
    box.LineWidth.Set(1.0001f);
    EXPECT_EQ(box.Tag(), int64_t{1} << 2);

    legacy::SelectBoxComponent old;
    old.selectBoxType = SelectBoxType::Surface;
    old.ParentID = 7;
    old.LineWidth = 1.0001f;
    old.isShow = true;
    // The type, the parent and two opacities differ from what is stored and add four bits; the
    // equal width and isShow add none. Bit 2 remains from the earlier write.
    box.OnIcomponentToQVComponent(old);
    EXPECT_EQ(box.selectBoxType(), SelectBoxType::Surface);
    EXPECT_EQ(box.ParentID(), 7);
    EXPECT_EQ(box.Tag(),
              (int64_t{1} << 2) | (int64_t{1} << 6) | (int64_t{1} << 9) | (int64_t{1} << 3) | (int64_t{1} << 4))
        << "the record's opacities of 0 differ from 1";
}

}  // namespace
}  // namespace qv::test
