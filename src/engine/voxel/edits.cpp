/*
 * Turns brush strokes and whole-volume operations into changes of single voxels. Each operation
 * hands `Edit` or `EditAll` a callback that alters a voxel in place and returns whether it
 * changed. For most strokes `Around` gives the box to visit and `Reach` the strength at each
 * voxel, and where density changes, `SetDensity` converts a target from 0 to 255 into material
 * weights. Painting, floors and material exchange write the weights directly. Blurring first
 * copies the densities it averages, so its means do not shift as voxels are rewritten.
 */
#include "engine/voxel/edits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::voxel {
namespace {

// Treats the weights as an array of 24, so they must lie one after another in `MaterialSet`, in
// slot order.
uint8_t* Weights(MaterialSet& voxel) {
    return &voxel.weight0;
}

// A tie goes to the lowest slot, and an empty voxel gives slot 0, so callers check the density
// where that matters.
int32_t Heaviest(const MaterialSet& voxel) {
    const uint8_t* w = &voxel.weight0;
    return static_cast<int32_t>(std::max_element(w, w + 24) - w);
}

/// Voxel bounds around a centre; the C interface has made sure that the numbers are finite.
Region Around(Point c, float reach) {
    // Rounds outward so that partly covered voxels are visited: centre 10.3 with reach 2.5 spans 7
    // to 13. The clamp keeps the conversion to `int32_t` in range.
    const auto low = [](float v) { return static_cast<int32_t>(std::clamp(std::floor(v), -2.0e9f, 2.0e9f)); };
    const auto high = [](float v) { return static_cast<int32_t>(std::clamp(std::ceil(v), -2.0e9f, 2.0e9f)); };
    return {{low(c.x - reach), low(c.y - reach), low(c.z - reach)},
            {high(c.x + reach), high(c.y + reach), high(c.z + reach)}};
}

/// How far inside the outline a voxel is, as a weight from 0 (outside) to 1 (in the core).
float Reach(const BrushShape& shape, Point c, Int3 p, float inner, float outer) {
    const float dx = static_cast<float>(p.x) - c.x, dy = static_cast<float>(p.y) - c.y,
                dz = static_cast<float>(p.z) - c.z;
    // A mesh brush ignores `inner`; offsets are divided by `outer`, which makes the surrounding
    // cube run from -1 to 1.
    if (shape.brush) return outer > 0 ? shape.brush->At(dx / outer, dy / outer, dz / outer) : 0.0f;
    const float distance = shape.kind == BrushShape::kCube ? std::max({std::abs(dx), std::abs(dy), std::abs(dz)})
                                                           : std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= inner) return 1;
    if (distance >= outer) return 0;
    // Here the distance lies strictly between the radii, so the divisor is positive. With radii 2
    // and 4, distance 3 gives 0.5.
    return (outer - distance) / (outer - inner);
}

/// Raises the density to `target` with `material`, or lowers it to `target` evenly over all slots.
bool SetDensity(MaterialSet& voxel, float target, int32_t material) {
    target = std::clamp(target, 0.0f, 255.0f);
    const uint8_t density = DensityOf(voxel);
    const int32_t wanted = static_cast<int32_t>(std::lround(target));
    // Changes that round away count as no edit, so the callback reports the voxel as untouched.
    if (wanted == density) return false;
    uint8_t* w = Weights(voxel);
    if (wanted > density) {
        unsigned sum = 0;
        for (int m = 0; m < 24; ++m) sum += w[m];
        // Weights may add up past 255 after other edits; keep the sum at the density it shows.
        const unsigned room = 255 - std::min(sum, 255u);
        const unsigned add = std::min<unsigned>(static_cast<unsigned>(wanted - density), room);
        w[material] = static_cast<uint8_t>(std::min(255u, w[material] + add));
        voxel.meshGenerateType = MeshGenerateType();
    } else {
        // The density is above `wanted`, hence not zero. Flooring can land slightly below the
        // target: weights 100 and 100 lowered from 200 to 101 become 50 each.
        const float keep = static_cast<float>(wanted) / static_cast<float>(density);
        for (int m = 0; m < 24; ++m) w[m] = static_cast<uint8_t>(std::floor(static_cast<float>(w[m]) * keep));
    }
    return true;
}

}  // namespace

void GrowOrErode(Volume& volume, Point center, float inner, float outer, float amount, BrushShape shape,
                 int32_t material) {
    const Region area = Around(center, outer);
    if (material < 0) {
        // The ground under the stroke decides what grows.
        std::array<uint32_t, 24> seen{};
        // This pass only reads: it totals the weights under the brush and returns false
        // throughout. It must finish before the second pass starts changing them.
        volume.Edit(area, [&](Int3 p, MaterialSet& voxel) {
            if (Reach(shape, center, p, inner, outer) > 0) {
                for (int m = 0; m < 24; ++m) seen[m] += Weights(voxel)[m];
            }
            return false;
        });
        material = static_cast<int32_t>(std::max_element(seen.begin(), seen.end()) - seen.begin());
    }
    volume.Edit(area, [&](Int3 p, MaterialSet& voxel) {
        const float reach = Reach(shape, center, p, inner, outer);
        if (reach <= 0) return false;
        // A negative amount erodes. At density 100, amount 0.4 and reach 0.5 add 51, giving 151.
        return SetDensity(voxel, static_cast<float>(DensityOf(voxel)) + amount * 255 * reach, material);
    });
}

void AddOrSub(Volume& volume, Point center, float halfSize, BrushShape shape, bool add, uint32_t material) {
    // A rim one voxel wide keeps the surface smooth where it cuts between voxels.
    const float inner = std::max(0.0f, halfSize - 0.5f), outer = halfSize + 0.5f;
    volume.Edit(Around(center, outer), [&](Int3 p, MaterialSet& voxel) {
        const float reach = Reach(shape, center, p, inner, outer);
        if (reach <= 0) return false;
        const float density = DensityOf(voxel);
        // Adding never lowers a voxel and emptying never raises one. At reach 0.5 the target is
        // 127.5, rounded to 128: air rises to it when adding, while a full voxel stays at 255.
        const float target = add ? std::max(density, 255 * reach) : std::min(density, 255 * (1 - reach));
        return SetDensity(voxel, target, static_cast<int32_t>(material));
    });
}

void Flatten(Volume& volume, Point center, float halfSize, BrushShape shape, float divideY, float lowerY,
             float upperY) {
    if (lowerY > upperY) std::swap(lowerY, upperY);
    Region area = Around(center, halfSize);
    // The height comes from the two limits, not from the brush size, so the box is replaced along
    // y.
    area.lower.y = static_cast<int32_t>(std::clamp(std::floor(lowerY), -2.0e9f, 2.0e9f));
    area.upper.y = static_cast<int32_t>(std::clamp(std::ceil(upperY), -2.0e9f, 2.0e9f));
    // Sampled just below the dividing plane at the centre, before the edit begins, to choose what
    // fills voxels that have no material of their own.
    const MaterialSet ground =
        volume.Get({static_cast<int32_t>(std::lround(center.x)), static_cast<int32_t>(std::floor(divideY)) - 1,
                    static_cast<int32_t>(std::lround(center.z))});
    const int32_t material = DensityOf(ground) > 0 ? Heaviest(ground) : 0;
    volume.Edit(area, [&](Int3 p, MaterialSet& voxel) {
        const float dx = static_cast<float>(p.x) - center.x, dz = static_cast<float>(p.z) - center.z;
        const bool inside = shape.kind == BrushShape::kCube ? std::max(std::abs(dx), std::abs(dz)) <= halfSize
                                                            : dx * dx + dz * dz <= halfSize * halfSize;
        const float y = static_cast<float>(p.y);
        // The box was rounded outward, so the exact limits are tested again here.
        if (!inside || y < lowerY || y > upperY) return false;
        // The half voxel softens the surface: with `divideY` 10, y = 9 becomes 255, y = 10 becomes
        // 128 and y = 11 becomes 0.
        const float target = 255 * std::clamp(divideY - y + 0.5f, 0.0f, 1.0f);
        return SetDensity(voxel, target, DensityOf(voxel) > 0 ? Heaviest(voxel) : material);
    });
}

namespace {

void BlurArea(Volume& volume, const Region& area, const std::function<float(Int3)>& strength) {
    const Region clipped = area.Intersect(volume.GetRegion());
    if (!clipped.IsValid()) return;
    // Densities before the blur, one voxel wider than the area, so that the result does not depend on the order.
    const Int3 low{clipped.lower.x - 1, clipped.lower.y - 1, clipped.lower.z - 1};
    // Bounds are inclusive, which adds one, and the border adds one on either side: 0 to 3 is four
    // voxels and needs six entries.
    const int32_t sx = clipped.upper.x - clipped.lower.x + 3, sy = clipped.upper.y - clipped.lower.y + 3,
                  sz = clipped.upper.z - clipped.lower.z + 3;
    std::vector<uint8_t> before(static_cast<size_t>(sx) * sy * sz);
    for (int32_t z = 0; z < sz; ++z) {
        for (int32_t y = 0; y < sy; ++y) {
            for (int32_t x = 0; x < sx; ++x) {
                before[(static_cast<size_t>(z) * sy + y) * sx + x] =
                    DensityOf(volume.Get({low.x + x, low.y + y, low.z + z}));
            }
        }
    }
    volume.Edit(clipped, [&](Int3 p, MaterialSet& voxel) {
        const float amount = strength(p);
        if (amount <= 0) return false;
        unsigned sum = 0;
        int32_t richest = -1;
        uint8_t richestDensity = 0;
        for (int32_t z = -1; z <= 1; ++z) {
            for (int32_t y = -1; y <= 1; ++y) {
                for (int32_t x = -1; x <= 1; ++x) {
                    const uint8_t d = before[(static_cast<size_t>(p.z - low.z + z) * sy + (p.y - low.y + y)) * sx +
                                             (p.x - low.x + x)];
                    sum += d;
                    // Strictly greater, so the first of equal neighbours wins, and `richest` stays
                    // -1 when all 27 are empty.
                    if (d > richestDensity) {
                        richestDensity = d;
                        // Packs the offset into 0-26, unpacked below. For (1, 0, -1) this is 0 + 3
                        // + 2 = 5, and 5 % 3 - 1 = 1, 5 / 3 % 3 - 1 = 0, 5 / 9 - 1 = -1.
                        richest = (z + 1) * 9 + (y + 1) * 3 + (x + 1);
                    }
                }
            }
        }
        const float density = DensityOf(voxel);
        // A density of 40 among neighbours averaging 100 moves to 70 at amount 0.5. Capping the
        // amount at 1 keeps it from overshooting the mean.
        const float target = density + (static_cast<float>(sum) / 27 - density) * std::min(amount, 1.0f);
        int32_t material = DensityOf(voxel) > 0 ? Heaviest(voxel) : 0;
        // An empty voxel has no material to grow, so it borrows that of its densest neighbour.
        if (DensityOf(voxel) == 0 && richest >= 0) {
            material = Heaviest(volume.Get({p.x + richest % 3 - 1, p.y + richest / 3 % 3 - 1, p.z + richest / 9 - 1}));
        }
        return SetDensity(voxel, target, material);
    });
}

}  // namespace

void Blur(Volume& volume, Point center, float halfSize, float amount, BrushShape shape) {
    // Full strength holds out to half the radius, then fades to nothing at the edge.
    BlurArea(volume, Around(center, halfSize),
             [&](Int3 p) { return amount * Reach(shape, center, p, halfSize * 0.5f, halfSize); });
}

void BlurRegion(Volume& volume, const Region& region) {
    BlurArea(volume, region, [](Int3) { return 1.0f; });
}

void Paint(Volume& volume, Point center, float inner, float outer, float amount, BrushShape shape, uint32_t material) {
    volume.Edit(Around(center, outer), [&](Int3 p, MaterialSet& voxel) {
        const float share = std::clamp(amount * Reach(shape, center, p, inner, outer), 0.0f, 1.0f);
        if (share <= 0 || DensityOf(voxel) == 0) return false;
        uint8_t* w = Weights(voxel);
        unsigned moved = 0;
        for (uint32_t m = 0; m < 24; ++m) {
            if (m == material || w[m] == 0) continue;
            // Rounding up takes at least 1 from each slot, so repeated faint strokes finish the
            // job: 10 at share 0.25 loses 3. A share of at most 1 keeps `take` within the weight.
            const auto take = static_cast<uint8_t>(std::ceil(static_cast<float>(w[m]) * share));
            w[m] = static_cast<uint8_t>(w[m] - take);
            moved += take;
        }
        // Nothing moved means the voxel already consists of `material` alone.
        if (moved == 0) return false;
        w[material] = static_cast<uint8_t>(std::min(255u, w[material] + moved));
        return true;
    });
}

void GenerateFloor(Volume& volume, int32_t lowerHeight, uint32_t lowerMaterial, int32_t upperHeight,
                   uint32_t upperMaterial) {
    const Region& region = volume.GetRegion();
    // 64-bit sums cannot overflow for a region near the `int32_t` limits, and negative heights
    // count as zero. From floor -8, heights 5 and 3 fill -8 to -4 and -3 to -1, with air from 0.
    const int64_t lowerTop = int64_t{region.lower.y} + std::max(lowerHeight, 0);
    const int64_t upperTop = lowerTop + std::max(upperHeight, 0);
    MaterialSet lower{}, upper{};
    Weights(lower)[lowerMaterial] = 255;
    Weights(upper)[upperMaterial] = 255;
    lower.meshGenerateType = upper.meshGenerateType = MeshGenerateType();
    volume.Edit(region, [&](Int3 p, MaterialSet& voxel) {
        const MaterialSet wanted = p.y < lowerTop ? lower : p.y < upperTop ? upper : MaterialSet{};
        // Compares the whole struct, mesh type included, so voxels that already match are not
        // reported as edited.
        if (std::memcmp(&voxel, &wanted, sizeof voxel) == 0) return false;
        voxel = wanted;
        return true;
    });
}

void ExchangeMaterials(Volume& volume, uint32_t a, uint32_t b) {
    if (a == b) return;
    volume.EditAll([&](Int3, MaterialSet& voxel) {
        uint8_t* w = Weights(voxel);
        // Equal weights, including two zeros, would swap to the same voxel, so it is reported as
        // unchanged.
        if (w[a] == w[b]) return false;
        std::swap(w[a], w[b]);
        return true;
    });
}

}  // namespace qv::voxel
