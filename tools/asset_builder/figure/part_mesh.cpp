/*
 * Builds the mesh of a part from rounded lumps. MakePartGeometry has AddHalf lay a grid of
 * vertices over the front and the back of each lump, with VertexOf giving each point and normal.
 * Once all vertices are there, it measures their bounds, centres them, and picks the texture
 * coordinates that match the layout painted for faces and garments.
 */
#include "asset_builder/figure/part_mesh.h"

#include "asset_builder/figure/texture_layout.h"
#include "asset_builder/mesh_builder.h"

namespace qv::assets::figure {
namespace {

struct Vertex {
    Vector3 position, normal;
    bool isFront = false, isHair = false;
};

struct Surface {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

/// Edges in a quarter turn.
int DetailOf(const Lump& lump) {
    // At least 3, and more for larger lumps: a largest radius of 0.1 gives 3 + 2 = 5.
    constexpr float kEdgesPerMetre = 28;
    return 3 + static_cast<int>(kEdgesPerMetre * std::max({lump.radii.x, lump.radii.y, lump.radii.z}));
}

// The sign is kept apart because a negative number has no real power for a fractional exponent.
Vector3 SignedPower(Vector3 v, float exponent) {
    const auto power = [&](float value) { return std::copysign(std::pow(std::abs(value), exponent), value); };
    return {power(v.x), power(v.y), power(v.z)};
}

/// Where the unit vector `direction` leaves one half of the lump.
Vertex VertexOf(const Lump& lump, Side side, Vector3 direction, bool isLower) {
    // Stretches the direction until the powers of its components add up to 1. A squareness of 2
    // gives a reach of 1 and so an ellipsoid. With 4, the direction (0.707, 0.707, 0) has the sum
    // 0.5 and the reach 1.19, which pushes the corner out to 0.84 on both axes.
    const float reach =
        std::pow(Vector3::Dot(SignedPower(direction, lump.squareness - 1), direction), -1 / lump.squareness);
    const Vector3 onUnit = direction * reach;
    Vector3 position = Vector3::Scale(onUnit, lump.radii);
    // The lower half is scaled by the taper and moved down; the gap it leaves becomes the shaft.
    if (isLower) position = position * lump.taper - Vector3::Up() * lump.length;
    // The gradient of the surface, hence the division by the radii.
    Vector3 normal = Vector3::Scale(SignedPower(onUnit, lump.squareness - 1), Reciprocal(lump.radii));
    // Changes the shading of the underside but not its shape.
    if (isLower) normal.y *= lump.underShade;

    const Quaternion turn = Quaternion::Euler(TurnOnSide(lump.turn, side));
    return {.position = OnSide(lump.centre, side) + turn * position,
            .normal = turn * normal.Normalized(),
            .isHair = lump.isHair};
}

/// Front and back have vertices of their own, because they lie apart on the texture.
void AddHalf(Surface& surface, const Lump& lump, Side side, bool isFront) {
    const int detail = DetailOf(lump), columns = 2 * detail;
    const bool hasShaft = lump.length > 0;
    // One more row for the shaft, if there is one.
    const int rows = 2 * detail + hasShaft;
    for (int row = 0; row <= rows; ++row) {
        const bool isLower = row <= detail;
        // Rows climb from the bottom pole to the top one. With a shaft, the first upper row steps
        // back by one, so the widest ring occurs twice, once for each half. For a detail of 3
        // these are rows 3 and 4.
        const Vector2 rise = OnCircle(row - (hasShaft && !isLower), 4 * detail);
        for (int column = 0; column <= columns; ++column) {
            const Vector2 round = OnCircle(column + (isFront ? 0 : columns), 2 * columns);
            // The row above is not stored yet; its indices become valid as the loop goes on.
            const auto here = static_cast<uint32_t>(surface.vertices.size()), above = here + columns + 1;
            surface.vertices.push_back(VertexOf(lump, side, {rise.y * round.x, -rise.x, rise.y * round.y}, isLower));
            surface.vertices.back().isFront = isFront;
            if (row == rows || column == columns) continue;
            // At the poles a whole row falls on one point, so the triangle that would have no area
            // there is left out.
            if (row + 1 < rows) surface.indices.insert(surface.indices.end(), {here, above, above + 1});
            if (row > 0) surface.indices.insert(surface.indices.end(), {here, above + 1, here + 1});
        }
    }
}

Vector2 FaceCoordinates(const Vertex& vertex) {
    if (vertex.isHair) return {0.5f, (1 + kHairBand) / 2};
    if (!vertex.isFront) return {0, 0};
    // U falls as x grows, since the face is seen from the front. Positions are still measured from
    // the head's joint here, as in the painted face.
    return {0.5f - vertex.position.x / kFaceSide, Clamp01(vertex.position.y / kFaceSide)};
}

Vector2 GarmentCoordinates(const Vertex& vertex, Limb limb, const Bounds& bounds) {
    const auto dressed = std::ranges::find(kDressedLimbs, limb == Limb::Waist ? Limb::Hip : limb);
    // The same numbering of cells as in PaintGarment.
    const int cell = 2 * static_cast<int>(dressed - kDressedLimbs) + !vertex.isFront;
    const Vector3 within =
        Vector3::Scale(vertex.position - bounds.center, Reciprocal(bounds.Size())) * (1 - 2 * kCellMargin);
    const int column = cell % kGarmentColumns, row = cell / kGarmentColumns;
    // The front is mirrored and the back is not, so that each reads the right way round from
    // outside.
    return {(column + 0.5f + (vertex.isFront ? -within.x : within.x)) / kGarmentColumns,
            1 - (row + 0.5f - within.y) / kGarmentRows};
}

}  // namespace

render::Geometry MakePartGeometry(const Part& part, Build build) {
    Surface surface;
    for (const Lump& lump : LumpsOf(part.limb, build)) {
        for (const bool isFront : {true, false}) AddHalf(surface, lump, part.bone->side, isFront);
    }
    // Starts from a vertex and not from the joint, which may lie outside the part. There must be
    // at least one lump.
    Bounds bounds{surface.vertices.front().position, {}};
    for (const Vertex& vertex : surface.vertices) bounds.Encapsulate(vertex.position);

    render::Geometry geometry;
    for (const Vertex& vertex : surface.vertices) {
        geometry.positions.push_back(ToPartAxes(vertex.position - bounds.center));
        geometry.normals.push_back(ToPartAxes(vertex.normal));
        geometry.uvs.push_back(part.limb == Limb::Head ? FaceCoordinates(vertex)
                                                       : GarmentCoordinates(vertex, part.limb, bounds));
    }
    geometry.subMeshes = {std::move(surface.indices)};
    // Keeps the centre that was subtracted above; WritePart reads it to put the part back in
    // place.
    geometry.bindPoses = {Matrix4x4::Translate(ToPartAxes(bounds.center))};
    // Comes last because tangents depend on the positions, normals and texture coordinates.
    geometry.RecalculateTangents();
    return geometry;
}

}  // namespace qv::assets::figure
