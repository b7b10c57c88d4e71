#pragma once

#include <cstddef>

namespace qv {

/// Unmaps from this process the pages of its read-only file mappings (code and constant data of the program and its
/// libraries) whose every page is still the file's own. The pages stay in the system's file cache, shared with other
/// processes, and come back on the next touch, so nothing changes but the resident set: a long-running process drops
/// what only its start needed. A mapping with a page of its own, such as relocated data or a debugger's breakpoint,
/// is left alone. Returns the bytes that were resident in the mappings released; 0 where the system cannot tell.
size_t ReleaseUnchangedFilePages();

/// The resident bytes of the mapping that holds `address`'s page, from the system's account of this process; 0 when
/// none does. For tests and logs.
size_t ResidentBytesOfMapping(const void* address);

}  // namespace qv
