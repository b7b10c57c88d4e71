#include "engine/base/resident_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
namespace {

/// One mapping of the process, with the figures that decide whether it may be released.
struct Mapping {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    /// Readable, neither writable nor shared, and backed by a file with a name.
    bool readOnlyFile = false;
    /// Bytes of the mapping that are resident.
    size_t resident = 0;
    /// Bytes that the process holds as its own copies (written or relocated pages) rather than the file's; unknown
    /// until the system has said.
    std::optional<size_t> ownPages;
};

size_t BytesOf(const std::string& line) {
    size_t kib = 0;
    return std::sscanf(line.c_str(), "%*s %zu", &kib) == 1 ? kib * 1024 : 0;
}

std::vector<Mapping> Mappings() {
    std::vector<Mapping> mappings;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    while (std::getline(smaps, line)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char rights[5] = {};
        unsigned long long inode = 0;
        int pathAt = 0;
        // Only a mapping's first line starts with its range; the figures below it start with a name and a colon.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %llu %n", &begin, &end, rights, &inode, &pathAt) == 4) {
            const std::string_view r(rights);
            // The kernel's own pages ([vdso] and the like) have no inode and no path.
            const bool file = inode != 0 && pathAt > 0 && static_cast<size_t>(pathAt) < line.size() &&
                              line[static_cast<size_t>(pathAt)] == '/';
            mappings.push_back({.begin = begin,
                                .end = end,
                                .readOnlyFile = r.size() == 4 && r[0] == 'r' && r[1] == '-' && r[3] == 'p' && file});
        } else if (mappings.empty()) {
            continue;
        } else if (line.starts_with("Rss:")) {
            mappings.back().resident = BytesOf(line);
        } else if (line.starts_with("Anonymous:")) {
            mappings.back().ownPages = BytesOf(line);
        }
    }
    return mappings;
}

}  // namespace

size_t ReleaseUnchangedFilePages() {
    size_t released = 0;
    for (const Mapping& mapping : Mappings()) {
        // A page copied on write holds what the file does not, and unmapping it would lose that: such a mapping stays.
        if (!mapping.readOnlyFile || mapping.ownPages != size_t{0} || mapping.resident == 0) continue;
        if (madvise(reinterpret_cast<void*>(mapping.begin), mapping.end - mapping.begin, MADV_DONTNEED) == 0) {
            released += mapping.resident;
        }
    }
    return released;
}

size_t ResidentBytesOfMapping(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (const Mapping& mapping : Mappings()) {
        if (mapping.begin <= at && at < mapping.end) return mapping.resident;
    }
    return 0;
}

}  // namespace qv
