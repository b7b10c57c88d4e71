#include "engine/base/chunk_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>

namespace qv::ChunkMemory {
namespace {

/// A chunk is as large as a huge page, and aligned to its size, so that a block finds its chunk by its address.
constexpr size_t kChunkBytes = size_t{2} << 20;
/// Larger objects are few; they come from the heap.
constexpr size_t kLargestBlock = 16 * 1024;
constexpr size_t kHeaderBytes = 64;

struct Pool;

struct FreeBlock {
    FreeBlock* next;
};

/// The head of a chunk, at its start; its blocks follow.
struct Chunk {
    Pool* pool = nullptr;
    /// Among the chunks of its pool that have room.
    Chunk* previousWithRoom = nullptr;
    Chunk* nextWithRoom = nullptr;
    /// Among all chunks.
    Chunk* previous = nullptr;
    Chunk* next = nullptr;
    FreeBlock* freed = nullptr;
    /// Blocks in use.
    uint32_t live = 0;
    /// Blocks taken from the untouched end so far; the rest of the room is in `freed`.
    uint32_t carved = 0;
    bool huge = false;
};
static_assert(sizeof(Chunk) <= kHeaderBytes);

/// The chunks of one block size.
struct Pool {
    size_t blockBytes = 0;
    uint32_t capacity = 0;
    Chunk* withRoom = nullptr;
    size_t chunks = 0;
    /// An empty chunk kept beside others, for the next object of the size: it is all the room that the size had as
    /// its last object went.
    Chunk* spare = nullptr;
};

struct State {
    std::mutex mutex;
    std::array<Pool, kLargestBlock / kAlignment + 1> pools{};
    Chunk* chunks = nullptr;
    size_t mapped = 0;
};

/// Never destroyed: an object that outlives the others may be freed while statics are torn down.
State& TheState() {
    static State* const state = new State;
    return *state;
}

size_t PageBytes() {
    static const auto bytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

size_t RoundUp(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

std::byte* BytesOf(Chunk* chunk) {
    return reinterpret_cast<std::byte*>(chunk);
}

Chunk* ChunkOf(void* block) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) & ~(kChunkBytes - 1));
}

void LinkWithRoom(Pool& pool, Chunk* chunk) {
    chunk->previousWithRoom = nullptr;
    chunk->nextWithRoom = pool.withRoom;
    if (pool.withRoom) pool.withRoom->previousWithRoom = chunk;
    pool.withRoom = chunk;
}

void UnlinkWithRoom(Pool& pool, Chunk* chunk) {
    (chunk->previousWithRoom ? chunk->previousWithRoom->nextWithRoom : pool.withRoom) = chunk->nextWithRoom;
    if (chunk->nextWithRoom) chunk->nextWithRoom->previousWithRoom = chunk->previousWithRoom;
    chunk->previousWithRoom = chunk->nextWithRoom = nullptr;
}

Chunk* MapChunk(State& state, Pool& pool) {
    // Twice the size, so that an aligned chunk lies inside; the rest goes straight back.
    void* mapped = mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (begin + kChunkBytes - 1) & ~(kChunkBytes - 1);
    const uintptr_t end = start + kChunkBytes;
    if (start > begin) munmap(mapped, start - begin);
    if (begin + 2 * kChunkBytes > end) munmap(reinterpret_cast<void*>(end), begin + 2 * kChunkBytes - end);

    // Every chunk that the pool has is full: it has made that many objects of the size at once, and further ones
    // are likely to follow in the same load. A size that has never filled one keeps small pages, so that a size of
    // few objects holds only the pages that they use.
    const bool huge = pool.chunks > 0;
    madvise(reinterpret_cast<void*>(start), kChunkBytes, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);

    auto* chunk = new (reinterpret_cast<void*>(start)) Chunk{.pool = &pool, .huge = huge};
    chunk->next = state.chunks;
    if (state.chunks) state.chunks->previous = chunk;
    state.chunks = chunk;
    ++state.mapped;
    ++pool.chunks;
    LinkWithRoom(pool, chunk);
    return chunk;
}

void UnmapChunk(State& state, Chunk* chunk) {
    Pool& pool = *chunk->pool;
    if (pool.spare == chunk) pool.spare = nullptr;
    UnlinkWithRoom(pool, chunk);
    (chunk->previous ? chunk->previous->next : state.chunks) = chunk->next;
    if (chunk->next) chunk->next->previous = chunk->previous;
    --pool.chunks;
    --state.mapped;
    chunk->~Chunk();
    munmap(chunk, kChunkBytes);
}

/// A chunk that has no objects left and stays, for the next, as if new. A small one's pages past its first go back to
/// the system; one with huge pages keeps them, as it stays only for an object that is due.
void ResetChunk(Pool& pool, Chunk* chunk) {
    const size_t page = PageBytes();
    const size_t carvedEnd = RoundUp(kHeaderBytes + chunk->carved * pool.blockBytes, page);
    chunk->freed = nullptr;
    chunk->carved = 0;
    if (!chunk->huge && carvedEnd > page) madvise(BytesOf(chunk) + page, carvedEnd - page, MADV_DONTNEED);
}

/// A chunk whose last object has gone. It goes back to the system unless it is the size's only room beside full
/// chunks, where the next object of the size would map a chunk again at once (an object made and destroyed in every
/// frame would map and unmap one each time), or the size's only chunk and a small one, which keeps its first page.
/// A size keeps at most one empty chunk, a small one where it has one, and none with huge pages once it has no
/// other chunk.
void Empty(State& state, Pool& pool, Chunk* chunk) {
    const bool onlyRoom = pool.withRoom == chunk && !chunk->nextWithRoom;
    if (pool.chunks == 1 ? !chunk->huge : onlyRoom) {
        ResetChunk(pool, chunk);
        if (pool.chunks > 1) pool.spare = chunk;
        return;
    }
    if (!chunk->huge && pool.spare) {
        // The small chunk stays in the spare's place.
        UnmapChunk(state, pool.spare);
        ResetChunk(pool, chunk);
        pool.spare = chunk;
    } else {
        UnmapChunk(state, chunk);
    }
    if (pool.chunks == 1 && pool.spare && pool.spare->huge) UnmapChunk(state, pool.spare);
}

}  // namespace

void* Allocate(size_t bytes) {
    if (kFromHeapAlone || bytes > kLargestBlock) return ::operator new(bytes);
    const size_t blockBytes = RoundUp(std::max(bytes, sizeof(FreeBlock)), kAlignment);

    State& state = TheState();
    const std::lock_guard lock(state.mutex);
    Pool& pool = state.pools[blockBytes / kAlignment];
    if (pool.blockBytes == 0) {
        pool.blockBytes = blockBytes;
        pool.capacity = static_cast<uint32_t>((kChunkBytes - kHeaderBytes) / blockBytes);
    }
    Chunk* chunk = pool.withRoom ? pool.withRoom : MapChunk(state, pool);
    if (chunk == pool.spare) pool.spare = nullptr;
    void* block = nullptr;
    if (chunk->freed) {
        block = chunk->freed;
        chunk->freed = chunk->freed->next;
    } else {
        block = BytesOf(chunk) + kHeaderBytes + size_t{chunk->carved++} * pool.blockBytes;
    }
    if (++chunk->live == pool.capacity) UnlinkWithRoom(pool, chunk);
    return block;
}

void Free(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (kFromHeapAlone || bytes > kLargestBlock) return ::operator delete(block);

    State& state = TheState();
    const std::lock_guard lock(state.mutex);
    Chunk* chunk = ChunkOf(block);
    Pool& pool = *chunk->pool;
    if (chunk->live-- == pool.capacity) LinkWithRoom(pool, chunk);
    if (chunk->live > 0) {
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = chunk->freed;
        chunk->freed = freed;
    } else {
        Empty(state, pool, chunk);
    }
}

size_t BytesHeld() {
    State& state = TheState();
    const std::lock_guard lock(state.mutex);
    size_t held = 0;
    for (Chunk* chunk = state.chunks; chunk; chunk = chunk->next) {
        held += chunk->huge ? kChunkBytes
                            : RoundUp(kHeaderBytes + size_t{chunk->carved} * chunk->pool->blockBytes, PageBytes());
    }
    return held;
}

size_t BytesInUse() {
    State& state = TheState();
    const std::lock_guard lock(state.mutex);
    size_t used = 0;
    for (Chunk* chunk = state.chunks; chunk; chunk = chunk->next) used += size_t{chunk->live} * chunk->pool->blockBytes;
    return used;
}

size_t ChunksMapped() {
    State& state = TheState();
    const std::lock_guard lock(state.mutex);
    return state.mapped;
}

}  // namespace qv::ChunkMemory
