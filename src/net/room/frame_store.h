#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/bytes.h"

namespace qv {

/// Room for the frames that wait in the players' queues, in pages mapped apart from the heap. A joiner's snapshot is
/// thousands of small frames that drain over many steps while the joiner's avatar and much else is being made; kept in
/// the heap, they would leave it fragmented and large long after they were sent. Here a page goes back to the system
/// as soon as its last frame has gone. Single-threaded, as the queues are.
class FrameStore {
    struct Page;

public:
    /// A stored frame. Copies share the bytes; the page lives while any copy of any of its frames does.
    class Frame {
    public:
        Frame() = default;
        Frame(const Frame& other);
        /// Leaves `other` empty, and the page's count of users as it was.
        Frame(Frame&& other) noexcept;
        Frame& operator=(Frame other) noexcept;
        ~Frame();

        ByteView View() const;
        size_t Size() const { return size_; }

    private:
        friend class FrameStore;
        Frame(Page* page, uint32_t offset, uint32_t size);

        Page* page_ = nullptr;
        uint32_t offset_ = 0;
        uint32_t size_ = 0;
    };

    FrameStore() = default;
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;
    FrameStore(FrameStore&& other) noexcept;
    FrameStore& operator=(FrameStore&& other) noexcept;
    ~FrameStore();

    /// A copy of the bytes in the store.
    Frame Add(ByteView bytes);

    /// Bytes of each page that frames are added to; a larger frame gets a mapping of its own.
    static constexpr size_t kPageBytes = 256 * 1024;
    /// The pages mapped at present, in the whole process.
    static size_t PagesMapped();

private:
    static Page* MapPage(size_t bytes);
    static void Release(Page* page);

    /// The page that frames are added to; it counts as one of its own users.
    Page* open_ = nullptr;
};

}  // namespace qv
