/*
 * Checks the byte budget for entities and tags made while a script is entered: a request that
 * would pass the limit throws and changes nothing, and a destroyed entity gives its bytes back.
 */
#include "core/object_model/map_budget.h"

#include "stand_ins.h"

namespace qv::test {
namespace {

class MapBudgetTest : public ObjectModelTest {
protected:
    // The limit and the entered scripts are static state, so a test that stops early must not
    // leave them changed for the next one.
    ~MapBudgetTest() override {
        MapBudget::LeaveAllScripts();
        MapBudget::SetLimit(usualLimit_);
    }

private:
    size_t usualLimit_ = MapBudget::Limit();
};

TEST_F(MapBudgetTest, MapCodeFillsItsBudgetToTheByteAndNoFurther) {
    constexpr size_t kLimit = MapBudget::kEntityBytes + MapBudget::kTagBytes + 3;
    MapBudget::SetLimit(kLimit);
    const QVEntity& workspace = Workspace();
    MapBudget::EnterScript();
    QVEntity& folder = Spawn<Folder>(workspace);
    const int32_t owner = folder.owner;
    ASSERT_EQ(MapBudget::Held(owner), MapBudget::kEntityBytes);

    EXPECT_NO_THROW(MapBudget::Require(owner, MapBudget::kTagBytes + 3));
    // SIZE_MAX would wrap to a small sum if it were added to the bytes held, and so pass the
    // limit.
    for (const size_t over : {MapBudget::kTagBytes + 4, kLimit + 1, SIZE_MAX}) {
        EXPECT_THROW(MapBudget::Require(owner, over), std::length_error) << over;
    }
    folder.AddTag("abc");
    EXPECT_EQ(MapBudget::Held(owner), kLimit);
    // Refused before anything changes.
    EXPECT_THROW(folder.AddTag("d"), std::length_error);
    EXPECT_FALSE(folder.HasTag("d"));
    EXPECT_EQ(MapBudget::Held(owner), kLimit);

    // What the program does by itself is not counted; what the entity held is given back when it goes.
    MapBudget::LeaveScript();
    EXPECT_NO_THROW(folder.AddTag("d"));
    EXPECT_EQ(MapBudget::Held(owner), kLimit);
    folder.Destroy();
    StepFrames(1);
    EXPECT_EQ(MapBudget::Held(owner), 0u);
}

}  // namespace
}  // namespace qv::test
