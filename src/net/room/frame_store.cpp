/*
 * Packs frames into mapped pages that count their users. Add copies the bytes into the store's
 * open page, or into a page of their own if they are large, and returns a Frame that shares the
 * page. The store is one user of its open page and each Frame another, so frames may outlive the
 * store; Release unmaps a page when its last user leaves. The counts are plain integers, so stores
 * and frames must not be used from several threads at once.
 */
#include "net/room/frame_store.h"

#include <sys/mman.h>

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace qv {

struct FrameStore::Page {
    size_t mapped;
    size_t used;
    size_t users;
};

namespace {

size_t pagesMapped = 0;

// Rounds three size_t up to the strictest alignment: with 8-byte size_t and an alignment of 16, 24
// becomes 32. It must cover the whole of Page.
constexpr size_t kHeader =
    (sizeof(size_t) * 3 + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

std::byte* BytesOf(void* page) {
    return static_cast<std::byte*>(page) + kHeader;
}

}  // namespace

FrameStore::Frame::Frame(Page* page, uint32_t offset, uint32_t size) : page_(page), offset_(offset), size_(size) {
    ++page_->users;
}

FrameStore::Frame::Frame(const Frame& other) : page_(other.page_), offset_(other.offset_), size_(other.size_) {
    if (page_) ++page_->users;
}

FrameStore::Frame::Frame(Frame&& other) noexcept
    : page_(std::exchange(other.page_, nullptr)),
      offset_(std::exchange(other.offset_, 0)),
      size_(std::exchange(other.size_, 0)) {}

// The old page leaves in other, whose destructor releases it.
FrameStore::Frame& FrameStore::Frame::operator=(Frame other) noexcept {
    std::swap(page_, other.page_);
    std::swap(offset_, other.offset_);
    std::swap(size_, other.size_);
    return *this;
}

FrameStore::Frame::~Frame() {
    if (page_) Release(page_);
}

ByteView FrameStore::Frame::View() const {
    if (!page_) return {};
    return {reinterpret_cast<const uint8_t*>(BytesOf(page_) + offset_), size_};
}

FrameStore::FrameStore(FrameStore&& other) noexcept : open_(std::exchange(other.open_, nullptr)) {}

FrameStore& FrameStore::operator=(FrameStore&& other) noexcept {
    if (this != &other) {
        if (open_) Release(open_);
        open_ = std::exchange(other.open_, nullptr);
    }
    return *this;
}

FrameStore::~FrameStore() {
    if (open_) Release(open_);
}

FrameStore::Frame FrameStore::Add(ByteView bytes) {
    const size_t size = bytes.size();
    if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("A frame of over 4 GiB cannot be queued");
    Page* page = nullptr;
    // A large frame gets its own mapping and leaves the open page to the small ones.
    if (kHeader + size > kPageBytes / 2) {
        page = MapPage(kHeader + size);
    } else {
        if (!open_ || open_->used + size > open_->mapped - kHeader) {
            if (open_) Release(open_);
            open_ = MapPage(kPageBytes);
            // The store's own hold keeps the page mapped for further frames even when those
            // already in it are gone.
            ++open_->users;
        }
        page = open_;
    }
    // Offsets count from behind the header: after a first frame of 13 bytes, the next one starts
    // at 16.
    const size_t offset = page->used;
    if (size > 0) std::memcpy(BytesOf(page) + offset, bytes.data(), size);
    // Keeps each frame's start aligned, though frames are only ever read as bytes.
    page->used += (size + 7) & ~size_t{7};
    return {page, static_cast<uint32_t>(offset), static_cast<uint32_t>(size)};
}

size_t FrameStore::PagesMapped() {
    return pagesMapped;
}

FrameStore::Page* FrameStore::MapPage(size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    ++pagesMapped;
    return new (memory) Page{bytes, 0, 0};
}

void FrameStore::Release(Page* page) {
    if (--page->users > 0) return;
    // Copied out first, since the header goes away with the mapping.
    const size_t mapped = page->mapped;
    page->~Page();
    munmap(page, mapped);
    --pagesMapped;
}

}  // namespace qv
