/*
 * Checks four independent helpers: the bounded map list, the search history, the object pool and
 * the image and colour functions. Each test builds its own objects.
 */
#include <gmock/gmock.h>

#include "resources/store/cache_server_data_util.h"
#include "resources/store/simple_object_pool.h"
#include "resources/store/texture_utils.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using testing::ElementsAre;
using UtilitiesTest = test::EngineTest;

TEST_F(UtilitiesTest, TheMapListIsBoundedAndPagedFromItsNewestEntry) {
    CacheServerDataUtil lists;
    EXPECT_FALSE(lists.IsStoreMapData("0,a"));
    for (int i = 0; i <= 300; ++i) lists.StoreData(fmt::format("{},a", i));
    EXPECT_EQ(lists.FetchDataNum(), 300);
    // Index 0 is the newest entry, "300,a", so index 3 is "297,a" and the last index, 299, is
    // "1,a". The entry "0,a" is beyond the pages, yet it still has to be reported as stored.
    EXPECT_TRUE(lists.IsStoreMapData("0,a"));
    EXPECT_FALSE(lists.IsStoreMapData("1,b"));
    EXPECT_THAT(*lists.FetchData(3, 2), ElementsAre("297,a", "296,a"));
    EXPECT_THAT(*lists.FetchData(299, 5), ElementsAre("1,a"));
    EXPECT_EQ(lists.FetchData(300, 5), std::nullopt);
}

TEST_F(UtilitiesTest, TheHistoryKeepsEightDistinctTexts) {
    CacheServerDataUtil lists;
    EXPECT_EQ(lists.FetchSearchData(), std::nullopt);
    for (const char text : std::string_view("abcdefghic")) lists.StoreSearchData({text});
    // Storing "i" as the ninth text pushes out "a". Storing "c" again moves it to the end and
    // removes nothing else.
    EXPECT_THAT(*lists.FetchSearchData(), ElementsAre("b", "d", "e", "f", "g", "h", "i", "c"));
    lists.CleanLocalData();
    // A cleaned history is an empty list, unlike one never written, which is an empty optional.
    EXPECT_THAT(*lists.FetchSearchData(), testing::IsEmpty());
}

TEST_F(UtilitiesTest, APoolHandsOutItsOldestInstanceAsItWasReleased) {
    SimpleObjectPool<std::vector<int>> pool;
    auto first = pool.GetObject();
    auto second = pool.GetObject();
    ASSERT_TRUE(first && second);
    first->push_back(1);
    second->push_back(2);
    // Kept only to compare addresses; the pool takes over ownership with the release below.
    const std::vector<int>* kept = first.get();
    pool.Release(std::move(first));
    pool.Release(std::move(second));
    pool.Release(nullptr);
    // Releasing null adds nothing, so only the two real instances are counted.
    EXPECT_EQ(pool.Count(), 2u);

    auto again = pool.GetObject();
    EXPECT_EQ(again.get(), kept);
    EXPECT_THAT(*again, ElementsAre(1)) << "nothing is reset";
    EXPECT_THAT(*pool.GetObject(), ElementsAre(2));
    EXPECT_THAT(*pool.GetObject(), testing::IsEmpty()) << "a new one once none waits";
    pool.Release(std::move(again));
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0u);

    struct Unmakeable {
        Unmakeable() { throw std::runtime_error("cannot be made"); }
    };
    // An exception from the constructor does not leave GetObject; the caller gets null and has to
    // check for it.
    EXPECT_EQ(SimpleObjectPool<Unmakeable>().GetObject(), nullptr);
}

TEST_F(UtilitiesTest, ColourBleedsNinePixelsIntoTransparency) {
    render::Image image(11, 2);
    image.At(0, 0) = {255, 0, 0, 255};
    FloodProcessImage(image);
    EXPECT_EQ(image.At(9, 0), (Color32{255, 0, 0, 0}));
    // This pixel is nine steps across and one down from the red one, ten in total, so it stays
    // blank. The pixel above is reached at nine and takes the colour but keeps alpha 0.
    EXPECT_EQ(image.At(9, 1), Color32{});
    EXPECT_NEAR(GammaToLinearSpace(0.5f), 0.214f, 0.001f);
    // An input above 1 must survive the round trip, so neither function may clamp to 1.
    EXPECT_FLOAT_EQ(LinearToGammaSpace(GammaToLinearSpace(2)), 2);
}

}  // namespace
}  // namespace qv
