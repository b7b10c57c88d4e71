/*
 * Cuts the triangles that face one side out of a surface, and spreads texture coordinates from 0
 * to 1 over what is left. Decal::Project keeps the result as a mesh, which Collect draws at the
 * node's transform; until a projection succeeds there is no face and nothing is drawn. DecalLift
 * and CenteredDecalScale work out a decal's offset and scale from the side and the scale of what
 * it lies on.
 */
#include "engine/effects/decal.h"

#include <unordered_map>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace qv::effects {
namespace {

// An enum can hold any integer, so a side is checked before AxesOf, whose default would take an
// unknown one for Right.
bool IsSide(DecalSide side) {
    return static_cast<int32_t>(side) >= 0 && static_cast<int32_t>(side) <= 5;
}

/// The axis across the side that u runs along, and whether it runs from high to low, and the same for v.
struct FaceAxes {
    int u;
    bool uFalls;
    int v;
};

FaceAxes AxesOf(DecalSide side) {
    constexpr int x = 0, y = 1, z = 2;
    switch (side) {
        case DecalSide::Top: return {x, false, z};
        case DecalSide::Bottom: return {x, true, z};
        case DecalSide::Front: return {x, true, y};
        case DecalSide::Back: return {x, false, y};
        case DecalSide::Left: return {z, true, y};
        default: return {z, false, y};
    }
}

/// The axis along the side's direction.
int NormalAxis(DecalSide side) {
    return side == DecalSide::Left || side == DecalSide::Right
               ? 0
               : (side == DecalSide::Top || side == DecalSide::Bottom ? 1 : 2);
}

}  // namespace

Vector3 DirectionOf(DecalSide side) {
    switch (side) {
        case DecalSide::Front: return Vector3::Forward();
        case DecalSide::Back: return Vector3::Back();
        case DecalSide::Left: return Vector3::Left();
        case DecalSide::Right: return Vector3::Right();
        case DecalSide::Top: return Vector3::Up();
        case DecalSide::Bottom: return Vector3::Down();
    }
    return {};
}

render::Geometry ProjectDecal(const render::Geometry& surface, DecalSide side, float threshold) {
    render::Geometry face;
    // Added before the early return, so that the result has one submesh even when it is empty.
    auto& indices = face.subMeshes.emplace_back();
    if (!IsSide(side) || surface.subMeshes.empty()) {
        return face;
    }
    const Vector3 direction = DirectionOf(side);
    // Only the first submesh is projected.
    const std::vector<uint32_t>& triangles = surface.subMeshes.front();
    std::unordered_map<uint32_t, uint32_t> taken;
    // The box starts inside out, so the first point sets both corners.
    Vector3 low{kInfinity, kInfinity, kInfinity};
    Vector3 high = -low;
    const auto add = [&](uint32_t index) {
        // A vertex gets the next free position when first met and keeps it after: triangles 7 8 9
        // and 9 8 10 become 0 1 2 and 2 1 3. Triangles thus go on sharing vertices, and unused
        // ones are left behind.
        const auto [place, isNew] = taken.try_emplace(index, static_cast<uint32_t>(face.positions.size()));
        if (isNew) {
            const Vector3 point = surface.positions[index];
            face.positions.push_back(point);
            low = Vector3::Min(low, point);
            high = Vector3::Max(high, point);
        }
        indices.push_back(place->second);
    };
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // A triangle with an index past the positions is dropped before anything is read through
        // it.
        if (std::max({a, b, c}) >= surface.positions.size()) {
            continue;
        }
        const Vector3 normal =
            Vector3::Cross(surface.positions[b] - surface.positions[a], surface.positions[c] - surface.positions[a])
                .Normalized();
        // Between unit vectors this is the cosine of their angle, so a threshold of 0.5 keeps
        // triangles turned less than 60 degrees from the side.
        if (Vector3::Dot(normal, direction) > threshold) {
            add(a), add(b), add(c);
        }
    }
    const FaceAxes axes = AxesOf(side);
    // A face that is flat along an axis across it has no span there to divide by.
    const auto spread = [&](float value, int axis, bool falls) {
        // Over a span from 2 to 6, the value 3 gives 0.25, or 0.75 when falling. The span is that
        // of the kept triangles, not of the whole surface, so this waits until all are added.
        const float share = (falls ? high[axis] - value : value - low[axis]) / (high[axis] - low[axis]);
        return std::isfinite(share) ? share : 0.0f;
    };
    for (const Vector3& point : face.positions) {
        face.uvs.emplace_back(spread(point[axes.u], axes.u, axes.uFalls), spread(point[axes.v], axes.v, false));
    }
    face.RecalculateNormals();
    return face;
}

Vector3 DecalLift(DecalSide side, float scaleAlong, float distance) {
    // The lift is in local units, so a scale of 2 halves it to cover the same distance in the
    // world. A scale below 1 leaves it undivided, which also keeps a scale of 0 from dividing.
    const float local = scaleAlong < 1 ? distance : distance / scaleAlong;
    return DirectionOf(side) * local;
}

Vector3 CenteredDecalScale(DecalSide side, Vector3 partWorldScale, float heightOverWidth) {
    Vector3 scale = Vector3::One();
    const int normal = NormalAxis(side);
    for (int axis = 0; axis < 3; ++axis) {
        if (axis != normal) {
            // Cancels the part's own scale: across a part scaled by 4, a scale of 1/4 measures one
            // world unit.
            scale[axis] = 1 / partWorldScale[axis];
        }
    }
    // Height runs along z on the top and bottom and along y elsewhere, the same axis as v in
    // AxesOf.
    scale[side == DecalSide::Top || side == DecalSide::Bottom ? 2 : 1] *= heightOverWidth;
    // Shrinks both axes across the side by one factor, which keeps their ratio: 0.5 and 2 become
    // 0.25 and 1. The normal axis stays 1, so it never triggers this by itself.
    if (const float largest = std::max({scale.x, scale.y, scale.z}); largest > 1) {
        for (int axis = 0; axis < 3; ++axis) {
            if (axis != normal) {
                scale[axis] /= largest;
            }
        }
    }
    return scale;
}

Decal::Decal(const render::Renderer& /*renderer*/) {
    castsShadows = false;
}

bool Decal::Project(const render::Mesh& surface, DecalSide side, float threshold) {
    // An unknown side drops the earlier face, whereas a known side that no triangle faces still
    // succeeds, with an empty mesh.
    if (!IsSide(side)) {
        face_.reset();
        return false;
    }
    // A new mesh each time, never a change to the old one, which clones may share.
    face_ = std::make_shared<render::Mesh>(ProjectDecal(surface.GetGeometry(), side, threshold), "DealMesh");
    return true;
}

Bounds Decal::WorldBounds() const {
    return (face_ ? face_->GetBounds() : Bounds{}).Transformed(GetNode().LocalToWorld());
}

void Decal::Collect(const render::View& /*view*/, render::DrawList& list) {
    if (face_) {
        list.Add(*face_, materials, GetNode().LocalToWorld(), GetNode().Layer(), *this);
    }
}

void Decal::CloneOnto(Node& copy) const {
    // Without a current renderer the copy gets no decal at all.
    if (const render::Renderer* renderer = render::Renderer::Current()) {
        auto& clone = copy.AddComponent<Decal>(*renderer);
        // The mesh is shared; a later Project on either decal replaces only its own pointer.
        clone.face_ = face_;
        clone.CopyDrawable(*this);
    }
}

}  // namespace qv::effects
