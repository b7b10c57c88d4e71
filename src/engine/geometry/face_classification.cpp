// Classifying the faces of one operand as inside, outside or on the surface of the other.

#include <cmath>
#include <limits>

#include "engine/geometry/line.h"
#include "engine/geometry/object3d.h"

namespace qv::geometry {

namespace {

// A ray that runs along a face's plane is nudged and cast again. Beyond this many nudges the faces that still hold
// the ray are passed over, so that a degenerate input ends rather than draws for ever.
constexpr int kMaxRayRestarts = 64;

}  // namespace

void Object3D::ClassifyFaces(Object3D& object, PerturbationRandom& random) {
    for (SolidraFace* face : faces_) {
        face->v1->AddAdjacentVertex(*face->v2);
        face->v1->AddAdjacentVertex(*face->v3);
        face->v2->AddAdjacentVertex(*face->v1);
        face->v2->AddAdjacentVertex(*face->v3);
        face->v3->AddAdjacentVertex(*face->v1);
        face->v3->AddAdjacentVertex(*face->v2);
    }
    // The other object's faces stay as they are while this one is classified.
    object.rayWindows_.clear();
    for (SolidraFace* face : object.faces_) object.rayWindows_.push_back(face->ContainmentWindow());
    for (SolidraFace* face : faces_) {
        if (face->SimpleClassify()) continue;
        face->RayTraceClassify(object, random);
        // A face whose ray ended on a face seen edge-on stays UNKNOWN, and hands nothing on to its corners.
        const Status status = face->GetStatus();
        if (status == Status::UNKNOWN) continue;
        for (SolidraVertex* corner : {face->v1, face->v2, face->v3})
            if (corner->GetStatus() == Status::UNKNOWN) corner->Mark(status);
    }
}

bool SolidraFace::SimpleClassify() {
    for (const SolidraVertex* corner : {v1, v2, v3}) {
        const Status status = corner->GetStatus();
        if (status == Status::INSIDE || status == Status::OUTSIDE) {
            status_ = status;
            return true;
        }
    }
    return false;
}

void SolidraFace::RayTraceClassify(Object3D& object, PerturbationRandom& random) {
    const double t = EqualityTolerance;
    SolidraLine ray(GetNormal(), center_);
    SolidraFace* closest = nullptr;
    double closestDistance = std::numeric_limits<double>::max();
    int restarts = 0;
    const std::vector<SolidraFace*>& faces = object.Faces();
    const std::vector<Window>& windows = object.RayWindows();
    const bool windowed = windows.size() == faces.size();
    for (size_t i = 0; i < faces.size(); ++i) {
        SolidraFace& face = *faces[i];
        const SolidraPlane& plane = face.GetPlane();
        // The line's meeting with the plane, as SolidraLine::ComputePlaneIntersection finds it, taken apart so that
        // faces the ray cannot meet are passed over before the costlier tests.
        const double dotProduct = DVector3::Dot(plane.Normal(), ray.Direction());
        const double offset = DVector3::Dot(plane.Normal(), ray.GetPoint()) - plane.Distance();
        if (std::abs(dotProduct) < t) {
            // Along the plane: in it (the centre lies in it too) the ray is nudged and cast again; beside it the
            // plane is never met.
            if (!(std::abs(offset) < t) || restarts == kMaxRayRestarts) continue;
            ++restarts;
            ray.PerturbDirection(random);
            closestDistance = std::numeric_limits<double>::max();
            i = static_cast<size_t>(-1);
            continue;
        }
        if (!(std::abs(dotProduct) > t)) continue;
        const DVector3 intersection = ray.GetPoint() + ray.Direction() * (-offset / dotProduct);
        if (windowed && !windows[i].Holds(intersection)) continue;
        const double distance = ray.ComputePointToPointDistance(intersection);
        if (std::abs(distance) < t) {
            if (face.ContainsPoint(intersection)) {
                closest = &face;
                closestDistance = 0;
                break;
            }
        } else if (distance < closestDistance && distance > t && face.ContainsPoint(intersection)) {
            closest = &face;
            closestDistance = distance;
        }
    }
    if (closest == nullptr) {
        status_ = Status::OUTSIDE;
        return;
    }
    const double dotProduct = DVector3::Dot(closest->GetNormal(), ray.Direction());
    if (std::abs(closestDistance) < t) {
        if (dotProduct > t)
            status_ = Status::SAME;
        else if (dotProduct < -t)
            status_ = Status::OPPOSITE;
    } else {
        if (dotProduct > t)
            status_ = Status::INSIDE;
        else if (dotProduct < -t)
            status_ = Status::OUTSIDE;
    }
}

}  // namespace qv::geometry
