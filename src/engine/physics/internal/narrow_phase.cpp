/*
 * Finds the distance, the overlap and the contacts between two placed shapes. `FindContacts` sends
 * two boxes to Bullet's box detector, takes a mesh triangle by triangle, and gives other pairs to
 * `FindFaceContacts`, which starts from the one point of `Nearest` and clips faces against each
 * other. Normals point from the second shape to the first, points lie on the second, and a
 * negative distance is a depth. Whatever swaps the two shapes has to flip the contacts it
 * appended, and only those, as the vector may hold earlier ones.
 */
#include "engine/physics/internal/narrow_phase.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace qv::physics::internal {
namespace {

using Detector = btDiscreteCollisionDetectorInterface;

/// The cosine within which a contact counts as lying on a face.
constexpr float kFaceAlignment = 0.995f;

/// Edges and corners count as sunk by this much, in metres, or whatever slides would catch on every seam of a floor.
constexpr float kEdgeDepth = 0.004f;

/// A shape as Bullet's distance algorithms want it.
class ConvexAdapter final : public btConvexInternalShape {
public:
    explicit ConvexAdapter(const Shape& shape) : shape_(shape) {
        // With a custom type, Bullet falls back on the virtual support functions below instead of
        // its built-in cases.
        m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
        m_collisionMargin = shape.margin;
    }

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override {
        return shape_.Support(direction);
    }
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* points,
                                                           int count) const override {
        for (int i = 0; i < count; ++i) points[i] = shape_.Support(directions[i]);
    }
    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
    const char* getName() const override { return "Shape"; }

private:
    const Shape& shape_;
};

class ContactAppender final : public Detector::Result {
public:
    explicit ContactAppender(std::vector<Proximity>& contacts) : contacts_(contacts) {}

    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normal, const btVector3& point, btScalar distance) override {
        contacts_.push_back({normal, point, distance});
    }

private:
    std::vector<Proximity>& contacts_;
};

/// The part of a box that is near another shape: iterating on a floor a kilometre wide would run out of precision.
/// Other shapes stay whole.
struct Cropped {
    Cropped(const Placed& whole, const Placed& other, float maxDistance) : shape(whole.shape), pose(whole.pose) {
        constexpr float kSurroundings = 4;
        if (shape.kind != Shape::Kind::Box || shape.size[shape.size.maxAxis()] < kSurroundings) {
            return;
        }
        // The other shape's bounds, in the frame of this box.
        const Aabb near = other.shape.LocalBounds().Transformed(pose.inverseTimes(other.pose));
        Aabb kept = near.Grown(Splat(maxDistance + kSurroundings));
        for (int axis = 0; axis < 3; ++axis) {
            const float half = shape.size[axis];
            // The inner limits keep a piece of the box even where the other shape is far beyond
            // its end. With a half size of 500 and the other shape around 600, the piece is 496 to
            // 500; around 0 with a radius of 0.5 and no extra distance, it is -4.5 to 4.5. An axis
            // with a half size of 2 or less stays whole.
            kept.min[axis] = std::max(-half, std::min(kept.min[axis], half - kSurroundings));
            kept.max[axis] = std::min(half, std::max(kept.max[axis], kSurroundings - half));
        }
        shape.size = kept.Extents();
        // The piece is centred on its own origin, so the pose moves to where its centre was.
        pose.setOrigin(pose * kept.Center());
    }

    Shape shape;
    btTransform pose;
};

Proximity Flipped(const Proximity& contact) {
    return {-contact.normal, contact.PointOnA(), contact.distance};
}

void FlipFrom(size_t first, std::vector<Proximity>& contacts) {
    for (size_t i = first; i < contacts.size(); ++i) contacts[i] = Flipped(contacts[i]);
}

Polygon WorldFace(const Placed& placed, const btVector3& direction) {
    // A vector times the basis is multiplied by the transpose, which turns the world direction
    // into the shape's own frame.
    Polygon face = placed.shape.FaceToward(direction * placed.pose.getBasis());
    for (int i = 0; i < face.count; ++i) face.corners[i] = placed.pose * face.corners[i];
    face.normal = placed.pose.getBasis() * face.normal;
    return face;
}

/// Keeps what lies on the side of a plane that `inward` points to.
Polygon Clipped(const Polygon& polygon, const btVector3& planePoint, const btVector3& inward) {
    Polygon kept;
    for (int i = 0; i < polygon.count; ++i) {
        const btVector3& from = polygon.corners[i];
        const btVector3& to = polygon.corners[(i + 1) % polygon.count];
        const float fromSide = inward.dot(from - planePoint);
        const float toSide = inward.dot(to - planePoint);
        if (fromSide >= 0) {
            kept.Add(from);
        }
        // A segment has two corners, and its second edge runs back over the first. Without this
        // test the same crossing would be added twice.
        const bool retracesSegment = polygon.count == 2 && i == 1;
        if ((fromSide >= 0) != (toSide >= 0) && !retracesSegment) {
            // Sides of 1 and -3 cross a quarter of the way along. The divisor cannot be zero, as
            // one side is negative and the other is not.
            kept.Add(from.lerp(to, fromSide / (fromSide - toSide)));
        }
    }
    return kept;
}

/// Appends the corners of `resting` where it lies over `base`, with the base as the second shape.
void AddFaceContacts(Polygon resting, const Polygon& base, std::vector<Proximity>& contacts) {
    // Three spread corners suffice for a point inside a convex face: corners 0, 1 and 2 of a quad.
    // The sign below turns each edge's plane toward it, so the winding of the base does not
    // matter.
    const btVector3 inside = (base.corners[0] + base.corners[base.count / 3] + base.corners[base.count * 2 / 3]) / 3;
    for (int i = 0; i < base.count; ++i) {
        const btVector3& corner = base.corners[i];
        const btVector3 across = base.normal.cross(base.corners[(i + 1) % base.count] - corner);
        resting = Clipped(resting, corner, across * Sign(across.dot(inside - corner)));
    }
    for (int i = 0; i < resting.count; ++i) {
        const float distance = base.normal.dot(resting.corners[i] - base.corners[0]);
        // Corners that hang too far above the base are left out, so a tilted face may touch with
        // only some of its corners.
        if (distance < kContactDistance) {
            contacts.push_back({base.normal, resting.corners[i] - base.normal * distance, distance});
        }
    }
}

/// Widens the one nearest point to the whole patch where a face is involved, so that shapes rest at once.
/// Returns a contact with an edge or a corner, in place of appending it.
std::optional<Proximity> FindFaceContacts(const Placed& a, const Placed& b, std::vector<Proximity>& contacts) {
    const std::optional<Proximity> nearest = Nearest(a, b, kContactDistance);
    if (!nearest) {
        return std::nullopt;
    }
    // Two capsules have no flat face to widen to, so the nearest point is the contact.
    if (a.shape.kind == Shape::Kind::Capsule && b.shape.kind == Shape::Kind::Capsule) {
        contacts.push_back(*nearest);
        return std::nullopt;
    }
    // The normal points from b to a, so a's touching face looks against it and b's along it.
    const Polygon faceA = WorldFace(a, -nearest->normal);
    const Polygon faceB = WorldFace(b, nearest->normal);
    const float alignmentA = -faceA.normal.dot(nearest->normal);
    const float alignmentB = faceB.normal.dot(nearest->normal);
    const size_t first = contacts.size();
    // The better aligned face becomes the base, and b's wins a tie. The limit of 0.995 allows a
    // lean of about 5.7 degrees; if neither face is within it, no patch is appended.
    if (alignmentB >= std::max(alignmentA, kFaceAlignment)) {
        AddFaceContacts(faceA, faceB, contacts);
    } else if (alignmentA >= kFaceAlignment) {
        AddFaceContacts(faceB, faceA, contacts);
        FlipFrom(first, contacts);
    }

    const bool covered = std::any_of(contacts.begin() + first, contacts.end(), [&](const Proximity& contact) {
        return contact.distance < nearest->distance + kEdgeDepth;
    });
    // An edge counts only if no patch contact is about as deep and it has sunk by at least 2 mm.
    // One at -0.010 is returned as -0.006, and one at -0.001 is dropped.
    if (covered || nearest->distance > -kEdgeDepth / 2) {
        return std::nullopt;
    }
    return Proximity{nearest->normal, nearest->pointOnB, nearest->distance + kEdgeDepth};
}

void FindBoxContacts(const Placed& a, const Placed& b, std::vector<Proximity>& contacts) {
    const btBoxShape boxA(a.shape.size);
    const btBoxShape boxB(b.shape.size);
    Detector::ClosestPointInput input;
    input.m_transformA = a.pose;
    input.m_transformB = b.pose;
    ContactAppender appender(contacts);
    btBoxBoxDetector(&boxA, &boxB).getClosestPoints(input, appender, nullptr);
}

/// Settles most overlaps of a sphere from the other shape's bounds. Large trigger spheres ask this very often.
std::optional<bool> OverlapByBounds(const Placed& sphere, const Placed& other) {
    const Aabb bounds = other.shape.LocalBounds();
    // Worked out in the other shape's frame, where its bounds are aligned with the axes. Absolute
    // values fold the eight octants into one.
    const btVector3 offset = (other.pose.invXform(sphere.pose.getOrigin()) - bounds.Center()).absolute();
    btVector3 gap = offset - bounds.Extents();
    gap.setMax(Splat(0));
    // A sphere's radius is its margin. With an offset of (3, 0, 0) and extents of 1 the gap is 2,
    // so a radius of 1.5 cannot reach.
    if (gap.length() > sphere.shape.margin) {
        return false;
    }
    // A box fills its bounds, so a closed gap settles it. Any other shape surely overlaps only if
    // the farthest corner of its bounds is within the sphere; in between, the answer stays open.
    if (other.shape.kind == Shape::Kind::Box || (offset + bounds.Extents()).length() <= sphere.shape.margin) {
        return true;
    }
    return std::nullopt;
}

template <class Visitor>
void VisitTrianglesNear(const Placed& convex, const Placed& mesh, Visitor visitor) {
    const Aabb near = convex.shape.LocalBounds().Transformed(mesh.pose.inverseTimes(convex.pose));
    // For a mesh, `size` holds its scale. The triangles arrive scaled but still in the mesh's
    // frame, hence the mesh's pose.
    mesh.shape.mesh->VisitNear(mesh.shape.size, near.Grown(Splat(kContactDistance)), [&](const Triangle& triangle) {
        visitor(Placed{Shape::OfTriangle(triangle), mesh.pose});
    });
}

void FindMeshContacts(const Placed& convex, const Placed& mesh, std::vector<Proximity>& contacts) {
    const size_t first = contacts.size();
    // Edges wait until all triangles are done, because the face that makes one redundant may
    // belong to a triangle visited later.
    std::vector<Proximity> edges;
    VisitTrianglesNear(convex, mesh, [&](const Placed& triangle) {
        if (const std::optional<Proximity> edge = FindFaceContacts(convex, triangle, contacts)) edges.push_back(*edge);
    });
    // An edge in the plane of a face that is touched anyway is only where two triangles meet.
    std::erase_if(edges, [&](const Proximity& edge) {
        return std::any_of(contacts.begin() + first, contacts.end(), [&](const Proximity& face) {
            return std::abs(face.normal.dot(edge.pointOnB - face.pointOnB)) < kEdgeDepth;
        });
    });
    contacts.insert(contacts.end(), edges.begin(), edges.end());
}

}  // namespace

std::optional<Proximity> Nearest(const Placed& a, const Placed& b, float maxDistance) {
    const Cropped partA(a, b, maxDistance);
    const Cropped partB(b, a, maxDistance);
    const ConvexAdapter convexA(partA.shape);
    const ConvexAdapter convexB(partB.shape);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    Detector::ClosestPointInput input;
    input.m_transformA = partA.pose;
    input.m_transformB = partB.pose;
    // Bullet's search runs between the shapes without their margins, so its limit has to include
    // both. The exact limit is tested on the result, in a form that also turns away NaN.
    const float reach = maxDistance + a.shape.margin + b.shape.margin;
    input.m_maximumDistanceSquared = reach * reach;

    btPointCollector found;
    btGjkPairDetector(&convexA, &convexB, &simplex, &penetration).getClosestPoints(input, found, nullptr);
    if (!found.m_hasResult || !(found.m_distance <= maxDistance)) {
        return std::nullopt;
    }
    return Proximity{NormalizedOr(found.m_normalOnBInWorld, {0, 1, 0}), found.m_pointInWorld, found.m_distance};
}

bool Overlap(const Placed& a, const Placed& b) {
    // Puts a mesh second and a sphere first, which the cases below rely on. At most one of the two
    // may be a mesh, or the swapping would not end.
    if (a.shape.kind == Shape::Kind::Mesh || (b.shape.IsSphere() && !a.shape.IsSphere())) {
        return Overlap(b, a);
    }
    if (const std::optional<bool> settled = a.shape.IsSphere() ? OverlapByBounds(a, b) : std::nullopt) {
        return *settled;
    }
    if (b.shape.kind != Shape::Kind::Mesh) {
        // A distance of exactly zero counts, so shapes that just touch overlap.
        return Nearest(a, b, 0).has_value();
    }
    bool overlaps = false;
    // The visitor cannot end the walk, so once one triangle overlaps, the rest skip their test.
    VisitTrianglesNear(a, b, [&](const Placed& triangle) { overlaps = overlaps || Overlap(a, triangle); });
    return overlaps;
}

void FindContacts(const Placed& a, const Placed& b, std::vector<Proximity>& contacts) {
    if (a.shape.kind == Shape::Kind::Box && b.shape.kind == Shape::Kind::Box) {
        FindBoxContacts(a, b, contacts);
    } else if (a.shape.kind == Shape::Kind::Mesh) {
        // Contacts from before this call already have the right direction, so flipping starts
        // after them.
        const size_t first = contacts.size();
        FindContacts(b, a, contacts);
        FlipFrom(first, contacts);
    } else if (b.shape.kind == Shape::Kind::Mesh) {
        FindMeshContacts(a, b, contacts);
    } else if (const std::optional<Proximity> edge = FindFaceContacts(a, b, contacts)) {
        contacts.push_back(*edge);
    }
}

}  // namespace qv::physics::internal
