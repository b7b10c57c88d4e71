// The C entry points that edit terrain volumes and cast rays into them.

#include <array>
#include <optional>

#include "engine/voxel/entry_points.h"
#include "engine/voxel/picking.h"
#include "engine/voxel/voxel_api.h"

using namespace qv::voxel;
using namespace qv::voxel::entry;

namespace {

/// One of the two voxels of a pick, into the out-parameters.
int32_t PickVoxel(const char* entry, std::optional<Int3> VoxelPick::*which, uint32_t volume, Point start,
                  Point direction, std::array<int32_t*, 3> hit, uint32_t* found) {
    // Both voxel picks run through here and differ by `which`, a pointer to member that takes
    // either firstSolid or lastEmpty out of the same VoxelPick. The entry point hands in its own
    // name, so Guard is not given this helper's.
    return Guard(entry, [&] {
        // All the out-parameters pass through Out before the volume is looked up or the ray is
        // cast, so the writes below use references already obtained.
        int32_t* out[3] = {&Out(hit[0]), &Out(hit[1]), &Out(hit[2])};
        uint32_t& isHit = Out(found);
        const Point from = At(start.x, start.y, start.z), along = At(direction.x, direction.y, direction.z);
        ColoredCubesVolume* colored = ColoredOf(volume);
        // VolumeOf is asked for the handle only when ColoredOf gives null. From here on a null
        // target means a coloured-cubes volume.
        Volume* target = colored ? nullptr : &VolumeOf(volume);
        // For coloured cubes the lambda tells the ray walk which voxels are solid, and the walk
        // may ask about positions outside the region because Get answers 0 there. Both branches
        // end in `.*which`, so the result has one type for either kind of volume.
        const std::optional<Int3> voxel =
            colored ? PickVoxels([&](Int3 p) { return IsSolidColour(colored->Get(p)); }, from, along).*which
                    : PickVoxels(*target, from, along).*which;
        *out[0] = voxel ? voxel->x : 0;
        *out[1] = voxel ? voxel->y : 0;
        *out[2] = voxel ? voxel->z : 0;
        // A miss writes zeros to the coordinates, and (0, 0, 0) can also be a voxel that was hit,
        // so this flag is what tells the two apart.
        isHit = voxel ? 1 : 0;
        // Settle is given terrain volumes here; a coloured-cubes pick has a null target and skips
        // it.
        if (target) Settle(*target);
    });
}

}  // namespace

extern "C" {

// Uses the default BrushShape and passes -1 where the mesh-brush call below passes a material
// index.
int32_t vxGrowOrErodeTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                                   float outerRadius, float amount) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        GrowOrErode(target, At(centerX, centerY, centerZ), Size(innerRadius), Size(outerRadius), Finite(amount),
                    BrushShape{}, -1);
        // Settle comes last here and in the other terrain edits. An edit that throws leaves the
        // lambda before reaching it.
        Settle(target);
    });
}

int32_t vxGrowOrErodeTerrainVolumeByMeshBrush(uint32_t volume, float centerX, float centerY, float centerZ,
                                              float innerRadius, float outerRadius, float opacity, int32_t shape,
                                              int64_t meshBrushId, uint32_t materialIndex, float scale) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        // A scale for which Size gives 0 counts as 1, so a caller that passes zero keeps the brush
        // at its own size.
        const float stretch = Size(scale) > 0 ? scale : 1.0f;
        // Both radii take the same factor, which keeps their ratio: 2 and 5 at a scale of 1.5
        // become 3 and 7.5. The material is cast to a signed type because the same parameter also
        // receives the -1 of the plain brush.
        GrowOrErode(target, At(centerX, centerY, centerZ), Size(innerRadius) * stretch, Size(outerRadius) * stretch,
                    Finite(opacity), ShapeOf(shape, meshBrushId), static_cast<int32_t>(CheckedMaterial(materialIndex)));
        Settle(target);
    });
}

int32_t vxAddOrSubTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize,
                                int32_t shape, int64_t meshBrushId, int32_t addOrSub, uint32_t materialIndex,
                                float scale) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        const float stretch = Size(scale) > 0 ? scale : 1.0f;
        // Any non-zero addOrSub is passed as true. The material goes through CheckedMaterial in
        // both cases, so a subtracting call has to supply an index as well.
        AddOrSub(target, At(centerX, centerY, centerZ), Size(halfSize) * stretch, ShapeOf(shape, meshBrushId),
                 addOrSub != 0, CheckedMaterial(materialIndex));
        Settle(target);
    });
}

int32_t vxFlatTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, int32_t shape,
                            float divideY, float lowerY, float upperY) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        // There is no mesh brush id among the parameters, so ShapeOf gets 0 for it, as in the blur
        // and paint calls. The three heights are positions, not lengths, so they go through Finite
        // while halfSize goes through Size.
        Flatten(target, At(centerX, centerY, centerZ), Size(halfSize), ShapeOf(shape, 0), Finite(divideY),
                Finite(lowerY), Finite(upperY));
        Settle(target);
    });
}

int32_t vxBlurTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, float amount,
                            int32_t shape) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        // The amount goes through Size here, while growing and painting pass theirs through
        // Finite.
        Blur(target, At(centerX, centerY, centerZ), Size(halfSize), Size(amount), ShapeOf(shape, 0));
        Settle(target);
    });
}

int32_t vxBlurTerrainVolumeRegion(uint32_t volume, int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX,
                                  int32_t upperY, int32_t upperZ) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        // The box is given by its corners in whole voxels, so there is no brush shape or amount to
        // pass on.
        BlurRegion(target, Bounds(lowerX, lowerY, lowerZ, upperX, upperY, upperZ));
        Settle(target);
    });
}

int32_t vxPaintTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                             float outerRadius, float amount, int32_t shape, uint32_t materialIndex) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        Paint(target, At(centerX, centerY, centerZ), Size(innerRadius), Size(outerRadius), Finite(amount),
              ShapeOf(shape, 0), CheckedMaterial(materialIndex));
        Settle(target);
    });
}

int32_t vxGenerateFloor(uint32_t volume, int32_t lowerLayerHeight, uint32_t lowerMaterial, int32_t upperLayerHeight,
                        uint32_t upperMaterial) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        // Zero is let through for either layer. A negative height is refused before GenerateFloor
        // is called, so the terrain has not been edited by then.
        if (lowerLayerHeight < 0 || upperLayerHeight < 0) Fail(VX_INVALID_ARGUMENT, "a negative layer height");
        GenerateFloor(target, lowerLayerHeight, CheckedMaterial(lowerMaterial), upperLayerHeight,
                      CheckedMaterial(upperMaterial));
        Settle(target);
    });
}

int32_t vxExchangeMaterials(uint32_t volume, uint32_t materialA, uint32_t materialB) {
    return Guard(__func__, [&] {
        Volume& target = VolumeOf(volume);
        // Both indices are checked while the arguments are evaluated, before any voxel is
        // exchanged.
        ExchangeMaterials(target, CheckedMaterial(materialA), CheckedMaterial(materialB));
        Settle(target);
    });
}

int32_t vxPickTerrainSurface(uint32_t volume, float startX, float startY, float startZ, float dirX, float dirY,
                             float dirZ, float* hitX, float* hitY, float* hitZ, uint32_t* hit) {
    return Guard(__func__, [&] {
        float* out[3] = {&Out(hitX), &Out(hitY), &Out(hitZ)};
        uint32_t& found = Out(hit);
        Volume& target = VolumeOf(volume);
        // The direction is passed on without being normalised here. The result is a Point in
        // floats, not a whole voxel as in the two picks below.
        const std::optional<Point> point = PickSurface(target, At(startX, startY, startZ), At(dirX, dirY, dirZ));
        *out[0] = point ? point->x : 0;
        *out[1] = point ? point->y : 0;
        *out[2] = point ? point->z : 0;
        found = point ? 1 : 0;
        // A pick settles the volume as an edit does, after the results have been stored.
        Settle(target);
    });
}

int32_t vxPickFirstSolidVoxel(uint32_t volume, float startX, float startY, float startZ, float dirX, float dirY,
                              float dirZ, int32_t* hitX, int32_t* hitY, int32_t* hitZ, uint32_t* hit) {
    // `__func__` is evaluated here, not in the helper, so Guard receives the name of this entry
    // point.
    return PickVoxel(__func__, &VoxelPick::firstSolid, volume, {startX, startY, startZ}, {dirX, dirY, dirZ},
                     {hitX, hitY, hitZ}, hit);
}

int32_t vxPickLastEmptyVoxel(uint32_t volume, float startX, float startY, float startZ, float dirX, float dirY,
                             float dirZ, int32_t* hitX, int32_t* hitY, int32_t* hitZ, uint32_t* hit) {
    return PickVoxel(__func__, &VoxelPick::lastEmpty, volume, {startX, startY, startZ}, {dirX, dirY, dirZ},
                     {hitX, hitY, hitZ}, hit);
}

}  // extern "C"
