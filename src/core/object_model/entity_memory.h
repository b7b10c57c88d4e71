#pragma once

#include <cstddef>

namespace qv::EntityMemory {

/// Room for one entity of `bytes`. Entities of one size share chunks of 2 MiB mapped apart from the heap, carved in
/// the order that they are made: a load that makes thousands of parts touches each page once, and once a size has
/// filled a chunk its further chunks are given huge pages, so that the system supplies them a chunk at a time rather
/// than a page at a time. A size over a few pages comes from the heap. Throws std::bad_alloc.
void* Allocate(size_t bytes);
/// Gives back what Allocate gave for the same `bytes`. A chunk whose last entity has gone goes back to the system,
/// unless it is the only small one of its size, which keeps its first page, or all the room that its size has beside
/// full chunks, which stays for the next entity of the size.
void Free(void* block, size_t bytes) noexcept;

/// What the chunks hold of the system's memory at present, in the whole process: a chunk with huge pages whole, any
/// other one as far as it has been carved.
size_t BytesHeld();
/// The chunks mapped at present.
size_t ChunksMapped();

}  // namespace qv::EntityMemory
