#include "net/room/frame_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

Bytes Filled(size_t size, uint8_t value) {
    return Bytes(size, value);
}

TEST(FrameStoreTest, FramesKeepTheirBytesAndTheirPagesOnlyWhileTheyAreHeld) {
    const size_t before = FrameStore::PagesMapped();
    std::vector<FrameStore::Frame> frames;
    {
        FrameStore store;
        // Enough frames to fill more than one page, each with bytes of its own.
        for (size_t i = 0; i < 3000; ++i) frames.push_back(store.Add(Filled(100 + i % 7, static_cast<uint8_t>(i))));
        const FrameStore::Frame large = store.Add(Filled(FrameStore::kPageBytes, 9));
        EXPECT_GE(FrameStore::PagesMapped(), before + 3);
        EXPECT_EQ(large.Size(), FrameStore::kPageBytes);
        EXPECT_EQ(large.View().back(), 9);
        EXPECT_EQ(store.Add({}).Size(), 0u);
    }
    for (size_t i = 0; i < frames.size(); i += 499) {
        ASSERT_EQ(frames[i].Size(), 100 + i % 7);
        EXPECT_EQ(Bytes(frames[i].View().begin(), frames[i].View().end()),
                  Filled(100 + i % 7, static_cast<uint8_t>(i)));
    }

    // A copy keeps the bytes after the frame it was made from has gone.
    const FrameStore::Frame copy = frames.back();
    const Bytes expected(copy.View().begin(), copy.View().end());
    frames.clear();
    EXPECT_EQ(FrameStore::PagesMapped(), before + 1);
    EXPECT_EQ(Bytes(copy.View().begin(), copy.View().end()), expected);
}

TEST(FrameStoreTest, EveryPageGoesBackOnceItsFramesAndTheStoreHaveGone) {
    const size_t before = FrameStore::PagesMapped();
    {
        FrameStore store;
        for (int i = 0; i < 5000; ++i) store.Add(Filled(200, 1));
        EXPECT_EQ(FrameStore::PagesMapped(), before + 1) << "a page whose frames have all gone is given back at once";
        FrameStore moved = std::move(store);
        moved.Add(Filled(10, 2));
    }
    EXPECT_EQ(FrameStore::PagesMapped(), before);
}

TEST(FrameStoreTest, NoFrameReachesPastTheEndOfItsPage) {
    // Frames of every size that leaves the page nearly full, so that some start just before its end. Pages are
    // mapped whole, so a page begins at the boundary below its first frame.
    for (size_t size : {1u, 7u, 8u, 9u, 24u, 100u, 4095u}) {
        FrameStore store;
        std::vector<FrameStore::Frame> frames{store.Add(Filled(1, 0))};
        const auto* pageStart =
            reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(frames[0].View().data()) & ~uintptr_t{4095});
        const size_t pages = FrameStore::PagesMapped();
        while (FrameStore::PagesMapped() == pages) frames.push_back(store.Add(Filled(size, 5)));
        frames.pop_back();
        ASSERT_GT(frames.size(), 1u);
        const FrameStore::Frame& last = frames.back();
        EXPECT_LE(last.View().data() + last.Size(), pageStart + FrameStore::kPageBytes) << size;
        EXPECT_GT(last.View().data() + 2 * size, pageStart + FrameStore::kPageBytes - 16) << "the page was not filled";
        EXPECT_EQ(last.View().back(), 5);
    }
}

}  // namespace
}  // namespace qv
