#include <gmock/gmock.h>

#include "world/physics/collisions/interactions.h"

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<int32_t> Named(Interactions& table, int32_t id) {
    return table.GetInteractions(id).interactionsNew;
}

TEST(Interactions, APairIsMarkedOnBothSidesAndRemovedFromEither) {
    Interactions table;
    table.AddInteraction(3, 7);
    table.AddInteraction(3, 7);
    table.AddInteraction(3, 9);
    EXPECT_THAT(Named(table, 3), ElementsAre(7, 9));
    EXPECT_THAT(Named(table, 7), ElementsAre(3));

    table.RemoveInteraction(7, 3);
    EXPECT_THAT(Named(table, 3), ElementsAre(9));
    EXPECT_THAT(Named(table, 7), IsEmpty());
    // The entries stay, as the ones that the owner has yet to walk.
    EXPECT_EQ(table.GetAllData().Size(), 3u);
}

TEST(Interactions, RemovingAPairNeverAddedMakesNoEntries) {
    Interactions table;
    table.RemoveInteraction(1, 2);
    table.RemoveInteractionById(1);
    EXPECT_EQ(table.GetAllData().Size(), 0u);
    // A body never seen gets an empty entry, which is kept, but not as one that gained a contact.
    Interactions::Entry& entry = table.GetInteractions(5);
    EXPECT_THAT(entry.interactionsNew, IsEmpty());
    EXPECT_EQ(&table.GetInteractions(5), &entry);
    EXPECT_EQ(table.GetAllData().Size(), 0u);
}

TEST(Interactions, EmptyingOneBodyLeavesTheOthersNamingIt) {
    Interactions table;
    table.AddInteraction(3, 7);
    table.RemoveInteractionById(3);
    EXPECT_THAT(Named(table, 3), IsEmpty());
    EXPECT_THAT(Named(table, 7), ElementsAre(3));

    table.GetAllData().Clear();
    table.AddInteraction(7, 4);
    ASSERT_EQ(table.GetAllData().Size(), 2u);
    EXPECT_EQ(table.GetAllData()[7], &table.GetInteractions(7));
}

}  // namespace
}  // namespace qv
