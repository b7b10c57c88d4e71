/*
 * Converts body points between the slot's space, in which the component stores them, and the space
 * of the part itself. Both directions build their matrix from the part's transform at the time of
 * the call, so a resize between the two calls carries the points along.
 */
#include "characters/appearance/body_point_service.h"

#include "core/object_model/placed/base_primitive.h"
#include "engine/math/matrix4x4.h"

namespace qv::BodyPointSevice {
namespace {

QVBodyPointComponent* PointsOf(const QVBodyPoint* bodyPoint, const QVBasePrimitive& bodyPart) {
    const std::optional<BodySlot> slot = FindBodySlot(bodyPart.Name());
    return bodyPoint && slot ? bodyPoint->PointsOf(*slot) : nullptr;
}

Matrix4x4 PartToSlot(const QVBasePrimitive& bodyPart) {
    const QVLocalTransformComponent& transform = bodyPart.Transform;
    return Matrix4x4::TRS(transform.LocalPosition(), transform.LocalRotation(), transform.Scale());
}

}  // namespace

TemCoords GetPointTemCoords(const QVBodyPoint* bodyPoint, const QVBasePrimitive& bodyPart) {
    TemCoords coordinates{};
    if (const QVBodyPointComponent* points = PointsOf(bodyPoint, bodyPart)) {
        const Matrix4x4 slotToPart = PartToSlot(bodyPart).Inverse();
        for (int key = 0; key < points->PointCount(); ++key) {
            coordinates[key] = slotToPart.MultiplyPoint(points->Point(key));
        }
    }
    return coordinates;
}

void SetPointOffset(QVBodyPoint* bodyPoint, const QVBasePrimitive& bodyPart, const TemCoords& coordinates) {
    QVBodyPointComponent* points = PointsOf(bodyPoint, bodyPart);
    if (!points) return;
    const Matrix4x4 partToSlot = PartToSlot(bodyPart);
    for (int key = 0; key < points->PointCount(); ++key) {
        // Without offset or rotation, a point at y 0.5 under scale 1 is taken as 0.5 and, once the
        // scale is 2, set to 1.0.
        points->SetPoint(key, partToSlot.MultiplyPoint(coordinates[key]));
    }
}

}  // namespace qv::BodyPointSevice
