#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

namespace qv::voxel {

/// A voxel position or a chunk's coordinates.
struct Int3 {
    int32_t x = 0, y = 0, z = 0;

    bool operator==(const Int3&) const = default;
    auto operator<=>(const Int3&) const = default;
};

/// A box of voxels whose corners are both inside.
struct Region {
    Int3 lower, upper;

    bool IsValid() const { return lower.x <= upper.x && lower.y <= upper.y && lower.z <= upper.z; }
    bool Contains(Int3 p) const {
        return p.x >= lower.x && p.y >= lower.y && p.z >= lower.z && p.x <= upper.x && p.y <= upper.y && p.z <= upper.z;
    }
    /// The overlap; not valid when there is none.
    Region Intersect(const Region& other) const {
        return {{std::max(lower.x, other.lower.x), std::max(lower.y, other.lower.y), std::max(lower.z, other.lower.z)},
                {std::min(upper.x, other.upper.x), std::min(upper.y, other.upper.y), std::min(upper.z, other.upper.z)}};
    }
    bool Overlaps(const Region& other) const { return Intersect(other).IsValid(); }

    bool operator==(const Region&) const = default;
};

struct Int3Hash {
    size_t operator()(Int3 p) const {
        const auto u = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v)); };
        return std::hash<uint64_t>{}((u(p.x) * 0x9E3779B97F4A7C15ull) ^ (u(p.y) * 0xC2B2AE3D27D4EB4Full) ^ u(p.z));
    }
};

}  // namespace qv::voxel
