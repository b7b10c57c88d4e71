#pragma once

#include <cstddef>

#include "engine/base/sanitizers.h"

namespace qv::ChunkMemory {

/// Whether every block comes from the heap: the address sanitizer finds a use after free only in the heap's memory.
inline constexpr bool kFromHeapAlone = kAddressSanitized;

/// Every block is aligned to this; a class of a larger alignment cannot take its memory from here.
inline constexpr size_t kAlignment = 16;

/// Room for one object of `bytes`. Objects of one size share chunks of 2 MiB mapped apart from the heap, carved in the
/// order that they are made: a load that makes thousands of objects of a class touches each page once, and once a size
/// has filled a chunk its further chunks are given huge pages, so that the system supplies them a chunk at a time
/// rather than a page at a time. A size over a few pages comes from the heap, and so does every size where
/// `kFromHeapAlone`. Throws std::bad_alloc.
///
/// A class takes its objects from here with its own `operator new` and sized `operator delete`; it must have a virtual
/// destructor or be final, so that the delete gets the size that was allocated.
void* Allocate(size_t bytes);
/// Gives back what Allocate gave for the same `bytes`. A chunk whose last object has gone goes back to the system,
/// unless it is the only small one of its size, which keeps its first page, or all the room that its size has beside
/// full chunks, which stays for the next object of the size.
void Free(void* block, size_t bytes) noexcept;

/// What the chunks hold of the system's memory at present, in the whole process: a chunk with huge pages whole, any
/// other one as far as it has been carved.
size_t BytesHeld();
/// The bytes of the blocks in use at present, in the whole process, as the heap counts its own.
size_t BytesInUse();
/// The chunks mapped at present.
size_t ChunksMapped();

}  // namespace qv::ChunkMemory
