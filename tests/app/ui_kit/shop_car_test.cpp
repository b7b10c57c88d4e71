/*
 * Checks how a shopping cart panel sizes itself to its items and slides in and out from below.
 * Each hand-built cart is made under an inactive holder, so a test can still change it before
 * SetActive starts the opening, which measures the rows, sets the height and begins the slide.
 * CloseShopCar runs the slide the other way and hides the holder at its end. Both slides are over
 * within the 0.3 seconds the tests allow.
 */
#include <gmock/gmock.h>

#include "app/ui_kit/behaviours/shop_car_scroll_view.h"
#include "app/ui_kit/ui_kit_prefabs.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_event_test.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

/// Carts of 300 by 100 at the bottom of a hidden parent, on a canvas whose reference is the screen, each with a grid
/// of cells 60 high and 10 apart.
class ShopCars : public ui::UiEventTest {
protected:
    struct Cart {
        Node* holder;
        ui::RectTransform* panel;
        Node* mask;
        ShopCarScrollView* view;
    };

    ShopCars() { canvas->SetScaler({.referenceResolution = {400, 300}}); }

    /// `items` named with digits, `others` without, and `hidden` inactive ones, `perRow` a row.
    Cart Make(int items, int perRow, int others = 0, int hidden = 0) {
        Node& holder = Place("Holder", {0, 0}, {400, 300}).GetNode();
        holder.SetActive(false);
        ui::RectTransform& panel = Place("Cart", {0, 0}, {300, 100}, &holder);
        Node& gridNode = Place("Grid", {0, 0}, {300, 100}, &panel.GetNode()).GetNode();
        auto& grid = gridNode.AddComponent<ui::GridLayoutGroup>();
        grid.SetCellSize({60, 60});
        grid.SetSpacing({10, 10});
        grid.SetConstraint(2);
        grid.SetConstraintCount(perRow);
        const auto add = [&](const std::string& name, bool active) {
            Node& item = Place(name, {0, 0}, {60, 60}, &gridNode).GetNode();
            // Headers get a layout element as well, so the name alone sets them apart from the
            // items.
            item.AddComponent<ui::LayoutElement>();
            item.SetActive(active);
        };
        for (int k = 0; k < items; ++k) add("Item" + std::to_string(k), true);
        for (int k = 0; k < others; ++k) add("Header", true);
        // Hidden items have digits in their names too, so their being inactive is the one reason
        // not to count them.
        for (int k = 0; k < hidden; ++k) add("Item" + std::to_string(100 + k), false);
        Node& mask = Place("Mask", {0, 0}, {400, 300}, &holder).GetNode();
        auto& view = panel.GetNode().AddComponent<ShopCarScrollView>(&grid, &mask);
        return {&holder, &panel, &mask, &view};
    }
};

TEST_F(ShopCars, ThePanelTakesTheHeightOfItsRowsAtMostFour) {
    struct Case {
        int items, perRow, others, hidden, rows;
        float height;
    };
    // The heights follow 100 - 60 + 70 * rows: the design height less one cell, plus a cell and
    // its gap for each row. Six items at four a row give 2 rows and 180; nine at two would need 5
    // rows but stop at 4, which gives 320. In the last two cases, counting the two extra nodes
    // would make three items, so 2 rows and 180 instead of 110.
    const Case cases[] = {
        {6, 4, 0, 0, 2, 10 + 70 + 100.0f},
        {9, 2, 0, 0, 4, 10 + 3 * 70 + 100.0f},
        {1, 4, 0, 0, 1, 10 + 100.0f},
        {0, 4, 0, 0, 0, 100 - 60.0f},
        // Neither a name without a digit nor an inactive item takes a cell.
        {1, 2, 2, 0, 1, 10 + 100.0f},
        {1, 2, 0, 2, 1, 10 + 100.0f},
    };
    for (const Case& expected : cases) {
        const Cart cart = Make(expected.items, expected.perRow, expected.others, expected.hidden);
        cart.holder->SetActive(true);
        EXPECT_EQ(cart.view->_curRowCount, expected.rows) << expected.items;
        EXPECT_EQ(cart.panel->SizeDelta().y, expected.height) << expected.items;
        cart.holder->Destroy();
    }
}

TEST_F(ShopCars, WithoutAMaskItIsSizedAndPlacedJustBelowButDoesNotMove) {
    const Cart cart = Make(5, 4);
    // Cleared while the holder is inactive, so the opening already finds no mask.
    cart.view->mask = nullptr;
    cart.holder->SetActive(true);
    test::StepSeconds(0.3);
    EXPECT_EQ(cart.panel->SizeDelta().y, 10 + 70 + 100.0f);
    // Two rows make it 180 high, so at -180 its top edge is where its bottom edge would be when
    // open. It stays there after the time a slide would take.
    EXPECT_EQ(cart.panel->AnchoredPosition(), Vector2(0, -180));
    cart.view->CloseShopCar();
    test::StepSeconds(0.3);
    EXPECT_TRUE(cart.holder->IsActiveSelf());
}

TEST_F(ShopCars, ItSlidesUpOntoItsPlaceAndDownOutOfViewHidingItsParent) {
    const Cart cart = Make(1, 4);
    cart.holder->SetActive(true);
    EXPECT_LT(cart.panel->AnchoredPosition().y, -80) << "from just below, 110 high";
    EXPECT_TRUE(cart.mask->IsActiveSelf());
    test::StepSeconds(0.3);
    EXPECT_EQ(cart.panel->AnchoredPosition(), Vector2(0, 0));

    // A close during an opening starts from where the panel is.
    cart.view->CloseShopCar();
    // The mask goes at once, while the panel is still sliding.
    EXPECT_FALSE(cart.mask->IsActiveSelf());
    test::StepFrames(2);
    cart.view->OpenShopCar();
    test::StepFrames(2);
    // Close, open and close follow two frames apart, before a slide can finish. The last must win:
    // an opening still running would draw the panel back up and leave the holder shown.
    cart.view->CloseShopCar();
    test::StepSeconds(0.3);
    EXPECT_FALSE(cart.holder->IsActiveSelf());
    // It ends lower by its open height of 110, although its size is back at 100 by then.
    EXPECT_EQ(cart.panel->AnchoredPosition(), Vector2(0, -110));
    EXPECT_EQ(cart.panel->SizeDelta().y, 100) << "back to its design size";
}

TEST_F(ShopCars, TheTemplateIsACartOfOneRowThatOpensWhenShown) {
    RegisterUiKitPrefabs();
    Node& holder = Place("Holder", {0, 0}, {400, 300}).GetNode();
    // Inactive before the load, so the template's cart opens when the holder is shown and not
    // while it is being built.
    holder.SetActive(false);
    ASSERT_TRUE(ui::LoadUiPrefab("UIPrefabs/ShopCar", &holder));
    holder.SetActive(true);
    test::StepSeconds(0.3);
    const auto* view = holder.GetComponentInChildren<ShopCarScrollView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->_curItemCount, 4);
    EXPECT_EQ(view->_curRowCount, 1);
    EXPECT_EQ(ui::RectTransform::Of(view->GetNode())->AnchoredPosition(), Vector2(0, 0));
}

}  // namespace
}  // namespace qv
