/*
 * Finds where a ray or a moving convex shape first meets a placed shape. Both casts go through
 * `CastLocally`, which takes the path into the target's space, cuts it to the stretch near the
 * target's bounds, runs the given test there and takes the impact back to the world. Rays are
 * solved directly for each kind of shape, while moving shapes step forward by the gaps that
 * `Nearest` measures. Meshes are tested triangle by triangle, and the nearest impact wins.
 */
#include "engine/physics/internal/casts.h"

#include "engine/physics/internal/narrow_phase.h"

namespace qv::physics::internal {
namespace {

/// Casts start this far before their target's bounds, in metres, so that distant origins cost no precision.
constexpr float kRunUp = 0.25f;

// Steps in `Advance` may only creep towards a gap of zero, so one this small counts as contact,
// and so does an overlap no deeper than this.
constexpr float kTouchDistance = 1e-4f;

void KeepNearer(std::optional<Impact>& best, const std::optional<Impact>& other) {
    if (other && (!best || other->distance < best->distance)) {
        best = other;
    }
}

std::optional<Impact> ImpactAt(const Path& ray, float distance, const btVector3& normal) {
    // Written as a negation so that NaN, which `TimeAtRadius` gives for a miss, is refused as
    // well.
    if (!(distance >= 0 && distance <= ray.length)) {
        return std::nullopt;
    }
    return Impact{ray.At(distance), NormalizedOr(normal, -ray.direction), distance};
}

/// Narrows a ray down to the part that lies behind all the planes of a polyhedron.
class PlaneClipper {
public:
    explicit PlaneClipper(const Path& ray) : ray_(ray) {}

    // Keeps the side where `normal.dot(point) <= offset`. The normal may have any length but zero,
    // as only the ratio of height to climb counts. With a half extent of 1 and a ray from x = -3
    // towards +x, the -x plane has height 2 and climb -1, so the ray enters at 2; the +x plane has
    // -4 and 1, so it leaves at 4.
    void Clip(const btVector3& normal, float offset) {
        const float height = normal.dot(ray_.origin) - offset;
        const float climb = normal.dot(ray_.direction);
        if (climb > 0) {
            leave_ = std::min(leave_, -height / climb);
        } else if (climb == 0) {
            // A ray that runs parallel to a plane and outside it misses, whatever the other planes
            // say.
            leave_ = height > 0 ? -kInfinity : leave_;
        } else if (-height / climb > enter_) {
            enter_ = -height / climb;
            normal_ = normal;
        }
    }

    // A ray that starts inside has a negative entry, which `ImpactAt` refuses.
    std::optional<Impact> Entry() const { return enter_ <= leave_ ? ImpactAt(ray_, enter_, normal_) : std::nullopt; }

private:
    const Path& ray_;
    btVector3 normal_ = Splat(0);
    float enter_ = -kInfinity;
    float leave_ = kInfinity;
};

std::optional<Impact> HitBox(const Path& ray, const btVector3& half) {
    PlaneClipper clipper(ray);
    for (int axis = 0; axis < 3; ++axis) {
        clipper.Clip(btMatrix3x3::getIdentity()[axis], half[axis]);
        clipper.Clip(-btMatrix3x3::getIdentity()[axis], half[axis]);
    }
    return clipper.Entry();
}

std::optional<Impact> HitHull(const Path& ray, const Hull& hull, const btVector3& scale) {
    PlaneClipper clipper(ray);
    // Scaling divides the normal and keeps the offset: at scale 2 along x, the face x = 1 becomes
    // 0.5x = 1, which is x = 2.
    for (const Hull::Face& face : hull.faces) clipper.Clip(face.normal / scale, face.offset);
    return clipper.Entry();
}

/// The first t at which `offset + t * velocity` is `radius` long; NaN if it never is.
float TimeAtRadius(const btVector3& offset, const btVector3& velocity, float radius) {
    const float a = velocity.length2();
    const float b = offset.dot(velocity);
    return (-b - std::sqrt(b * b - a * (offset.length2() - radius * radius))) / a;
}

std::optional<Impact> HitCapsule(const Path& ray, const btVector3& halfSegment, float radius) {
    const btVector3 axis = NormalizedOr(halfSegment, {0, 1, 0});
    const float half = halfSegment.length();
    const auto fromSegment = [&](const btVector3& point) { return point - axis * Clamp(point.dot(axis), -half, half); };
    const auto across = [&](const btVector3& v) { return v - axis * v.dot(axis); };
    if (fromSegment(ray.origin).length() < radius) {
        return std::nullopt;
    }
    std::optional<Impact> best;
    const auto consider = [&](float t) { KeepNearer(best, ImpactAt(ray, t, fromSegment(ray.At(t)))); };
    consider(TimeAtRadius(ray.origin - halfSegment, ray.direction, radius));
    consider(TimeAtRadius(ray.origin + halfSegment, ray.direction, radius));
    // The side is solved as an endless cylinder, without the parts along the axis; crossings past
    // the segment's ends are left to the end spheres. A ray exactly along the axis gives 0 / 0,
    // and NaN fails the comparison.
    const float side = TimeAtRadius(across(ray.origin), across(ray.direction), radius);
    if (std::abs(ray.At(side).dot(axis)) <= half) {
        consider(side);
    }
    return best;
}

std::optional<Impact> HitTriangle(const Path& ray, const Triangle& triangle) {
    // Neighbours overlap by this share, so that no ray slips through the edge between them.
    constexpr float kEdgeTolerance = 1e-5f;
    const btVector3 normal = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
    const float climb = normal.dot(ray.direction);
    if (climb >= 0) {
        return std::nullopt;
    }
    const float distance = normal.dot(triangle[0] - ray.origin) / climb;
    for (int i = 0; i < 3; ++i) {
        const btVector3 edge = triangle[(i + 1) % 3] - triangle[i];
        // Divided by `normal.length2()`, the product is the point's barycentric weight for the
        // corner opposite this edge, so the tolerance does not depend on the triangle's size.
        if (edge.cross(ray.At(distance) - triangle[i]).dot(normal) < -kEdgeTolerance * normal.length2()) {
            return std::nullopt;
        }
    }
    return ImpactAt(ray, distance, normal);
}

std::optional<Impact> HitShape(const Path& ray, const Shape& shape) {
    switch (shape.kind) {
        case Shape::Kind::Box: return HitBox(ray, shape.size);
        case Shape::Kind::Capsule: return HitCapsule(ray, shape.size, shape.margin);
        case Shape::Kind::Hull: return HitHull(ray, shape.mesh->GetHull(), shape.size);
        case Shape::Kind::Triangle: return HitTriangle(ray, *shape.triangle);
        case Shape::Kind::Mesh: break;
    }
    std::optional<Impact> best;
    shape.mesh->VisitAlong(shape.size, Aabb::Around(ray.origin, Splat(kTouchDistance)), ray.direction * ray.length,
                           [&](const Triangle& triangle) { KeepNearer(best, HitTriangle(ray, triangle)); });
    return best;
}

/// Moves the shape by as much as is certainly free, again and again, until it touches a convex target at the origin.
std::optional<Impact> Advance(const Shape& shape, const btMatrix3x3& rotation, const Path& path, const Shape& target) {
    constexpr int kMaxAdvances = 32;
    constexpr float kMinApproach = 1e-4f;
    float travelled = 0;
    for (int i = 0; i < kMaxAdvances && travelled <= path.length; ++i) {
        const std::optional<Proximity> gap =
            Nearest({shape, btTransform(rotation, path.At(travelled))}, {target, btTransform::getIdentity()},
                    path.length - travelled + kRunUp);
        if (!gap) {
            break;
        }
        // Tested before the approach, so that an overlap at the start is reported even when the
        // shape moves away.
        if (i == 0 && gap->distance < -kTouchDistance) {
            return Impact{path.origin, -path.direction, 0, true};
        }
        const float approach = -gap->normal.dot(path.direction);
        // A convex target lies wholly behind the plane through its nearest point, so a shape that
        // moves along that plane or away from it cannot reach it.
        if (approach < kMinApproach) {
            break;
        }
        if (gap->distance <= kTouchDistance) {
            return Impact{gap->pointOnB, gap->normal, travelled};
        }
        // Each unit travelled closes the gap by `approach`: a gap of 1 at an approach of 0.5
        // leaves 2 units free.
        travelled += gap->distance / approach;
    }
    return std::nullopt;
}

/// Runs `cast` in the target's space, on the part of the path from which a box of the given extents can reach it.
template <class Cast>
std::optional<Impact> CastLocally(const Path& path, const btVector3& extents, const Placed& target, Cast cast) {
    // A vector times a matrix applies the transpose, here the inverse rotation, so distances along
    // the path are the same in both spaces.
    Path local{target.pose.invXform(path.origin), path.direction * target.pose.getBasis(), path.length};
    const Aabb reach = target.shape.LocalBounds().Grown(extents + Splat(kRunUp));
    const std::optional<Interval> near = reach.Clip(local.origin, local.direction, local.length);
    if (!near) {
        return std::nullopt;
    }
    std::optional<Impact> impact = cast(Path{local.At(near->from), local.direction, near->to - near->from});
    if (impact) {
        impact->point = target.pose * impact->point;
        impact->normal = target.pose.getBasis() * impact->normal;
        // The cast measured from the cut start: a hit at 0.25 on a stretch that begins at 40 lies
        // at 40.25.
        impact->distance += near->from;
    }
    return impact;
}

}  // namespace

std::optional<Path> Path::From(const Ray& ray, float maxDistance) {
    const btVector3 direction = NormalizedOr(ToBullet(ray.direction), Splat(0));
    // The negated comparison refuses NaN too, while an infinite distance passes and is capped
    // below.
    if (!IsInRange(ray.origin) || direction.isZero() || !(maxDistance >= 0)) {
        return std::nullopt;
    }
    return Path{ToBullet(ray.origin), direction, std::min(maxDistance, 4 * kMaxCoordinate)};
}

std::optional<Impact> CastRay(const Path& ray, const Placed& target) {
    return CastLocally(ray, Splat(0), target, [&](const Path& local) { return HitShape(local, target.shape); });
}

std::optional<Impact> CastShape(const Shape& shape, const btMatrix3x3& rotation, const Path& path,
                                const Placed& target) {
    const btMatrix3x3 turn = target.pose.getBasis().transposeTimes(rotation);
    // The absolute rotation gives the extents of a box around the turned one: a quarter turn about
    // z makes (2, 1, 1) into (1, 2, 1).
    const btVector3 extents = turn.absolute() * shape.LocalBounds().Extents();
    return CastLocally(path, extents, target, [&](const Path& local) {
        if (target.shape.kind != Shape::Kind::Mesh) {
            return Advance(shape, turn, local, target.shape);
        }
        // `Advance` needs a convex target, so each triangle is treated as one.
        std::optional<Impact> best;
        target.shape.mesh->VisitAlong(target.shape.size, Aabb::Around(local.origin, extents),
                                      local.direction * local.length, [&](const Triangle& triangle) {
                                          KeepNearer(best, Advance(shape, turn, local, Shape::OfTriangle(triangle)));
                                      });
        return best;
    });
}

}  // namespace qv::physics::internal
