/*
 * Holds the older format's settings for a line drawn between two objects and for a trail. Both
 * records are plain data, and every member they declare is stored, in the order of declaration.
 */
#pragma once

#include "core/scene_format/enums/environment_enums.h"
#include "core/scene_format/legacy/record.h"
#include "core/scene_format/records/effect_values.h"
#include "engine/math/gradient.h"

namespace qv::legacy {

struct LineRendererComponent : Record {
    bool Enable = false;
    int32_t StartPoint = 0;  ///< The GUID of the object that the line starts at.
    int32_t EndPoint = 0;
    float StartPointCurvature = 0;
    float EndPointCurvature = 0;
    int32_t CurvatureVertices = 0;
    bool FaceCamera = false;
    // An absent gradient is a state of its own, so test for it before reading; dereferencing an
    // empty optional is undefined behaviour.
    std::optional<Gradient> Color;
    LineRendererTextureMode TextureMode{};
    float TextureSpeed = 0;
    SharedCurve Width;
    bool Loop = false;
    float Selfluminous = 0;

    QV_FIELDS(Enable, StartPoint, EndPoint, StartPointCurvature, EndPointCurvature, CurvatureVertices, FaceCamera,
              Color, TextureMode, TextureSpeed, Width, Loop, Selfluminous)
};

struct TrailRendererComponent : Record {
    bool Enable = false;
    bool FaceCamera = false;
    float StartLifetime = 0;
    float MinVertexDistance = 0;
    std::optional<Gradient> Color;
    TrailTextureMode TextureMode{};
    // A TrailWidth, where the line record uses a SharedCurve, so the two widths cannot be assigned
    // to each other directly.
    TrailWidth Width;

    QV_FIELDS(Enable, FaceCamera, StartLifetime, MinVertexDistance, Color, TextureMode, Width)
};

}  // namespace qv::legacy
