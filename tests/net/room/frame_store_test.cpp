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

}  // namespace
}  // namespace qv
