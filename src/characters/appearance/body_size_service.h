#pragma once

#include "core/scene_format/enums/avatar_enums.h"
#include "engine/math/vector3.h"

namespace qv {

class QVBodySizeComponent;
class QVEntity;
class QVSceneInfo;

/// What a body size makes of each part, in the part's own axes: width, depth and height.
namespace BodySizeService {

/// What the sliders of older bodies come to.
struct ScaleInfo {
    Vector3 basicScale;
    /// On top of that, for the parts of arms and of legs.
    Vector3 armScale;
    Vector3 legScale;
};

Vector3 GetBodySizeScale(const QVEntity& bodyPart, const QVBodySizeComponent& size);
/// For what is worn on that point.
Vector3 GetBodySizeScale(HookHumanoidBodyPart point, const QVBodySizeComponent& size);

ScaleInfo GetScaleByBodySize(const QVBodySizeComponent& size);
Vector3 GetOldBodySizeScale(const QVEntity& bodyPart, const QVBodySizeComponent& size);

/// Scales the points of the part's slot, and so whatever hangs on them.
void SetBodyPointScale(const QVSceneInfo& bodyPart, float factor);

}  // namespace BodySizeService
}  // namespace qv
