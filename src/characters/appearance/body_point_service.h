#pragma once

#include <array>

#include "characters/avatar/outfit/body_point.h"

namespace qv {

class QVBasePrimitive;

/// The points of one body part in that part's own space, by key. Those that it does not have are zero.
using TemCoords = std::array<Vector3, QVBodyPointComponent::kMaxPoints>;

/// Keeps the points in their place on a part that is resized: take their coordinates before, and set them after. Both
/// do nothing without a body point, or for a part whose name is not exactly that of a slot.
namespace BodyPointSevice {

TemCoords GetPointTemCoords(const QVBodyPoint* bodyPoint, const QVBasePrimitive& bodyPart);
void SetPointOffset(QVBodyPoint* bodyPoint, const QVBasePrimitive& bodyPart, const TemCoords& coordinates);

}  // namespace BodyPointSevice
}  // namespace qv
