#pragma once

#include "engine/math/matrix4x4.h"

namespace qv::render::gl {

inline constexpr uint32_t kFrameBinding = 0;
inline constexpr uint32_t kLightsBinding = 1;

/// The block `Frame` of frame.glsl, which explains the fields.
struct FrameBlock {
    Matrix4x4 viewProjection;
    Matrix4x4 sunView;
    Vector4 cameraPosition;
    Vector4 sunDirection;
    Vector4 sunColor;
    Vector4 ambientUp;
    Vector4 ambientSide;
    Vector4 ambientDown;
    Vector4 fogColor;
    Vector4 fogRange;
    Vector4 cascadeX;
    Vector4 cascadeY;
    Vector4 cascadeScale;
    Vector4 sunShadow;
    Vector4 lightTileScale;
    Vector4 depthRange;
    alignas(16) uint32_t sunLayers = 0;
};

/// The struct `LocalLight` of local_lights.glsl, which explains the fields.
struct alignas(16) LightBlock {
    Vector4 position;
    Vector4 color;
    Vector4 forward;
    Vector4 right;
    Vector4 shadow;
    Vector4 filtering;
    int32_t cookieLayer = -1;
    uint32_t layers = 0;
    float coneSharpness = 0;
};

}  // namespace qv::render::gl
