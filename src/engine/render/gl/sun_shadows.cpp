#include "engine/render/gl/sun_shadows.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/settings.h"

namespace qv::render::gl {
namespace {

constexpr int kMaxCascades = 4;
constexpr int kMinMapSize = 256;
constexpr int kMaxMapSize = 4096;

/// The span of depths in the maps, centred on the camera. Casters nearer the sun are clamped onto its start.
constexpr float kDepthSpan = 2000;

/// Units along the light for each texel of the environment's depth bias.
constexpr float kDepthBiasScale = 0.25f;
/// Added to the environment's normal bias: the filter reaches this many texels, and would shadow its own surface.
constexpr float kFilterReach = 1.3f;

struct Sphere {
    Vector3 center;
    float radius;
};

/// Holds all that the camera sees within a distance. Its size does not change as the camera turns, so edges stay still.
Sphere AroundView(const View& view, float distance) {
    const float halfDiagonal = view.HalfHeight() * std::hypot(1.0f, view.Aspect());
    if (view.orthographic) {
        return {view.position + view.Forward() * (distance / 2), std::hypot(distance / 2, halfDiagonal)};
    }
    const float cosine = 1 / std::hypot(1.0f, halfDiagonal);
    const float ahead = halfDiagonal > 1 ? distance * cosine : distance / (2 * cosine);
    return {view.position + view.Forward() * ahead, halfDiagonal > 1 ? ahead * halfDiagonal : ahead};
}

/// Reaches grow by a constant ratio, up to the whole distance.
float CascadeReach(int cascade, int count, float distance) {
    constexpr float kFirstShare[kMaxCascades] = {1, 0.25f, 0.14f, 0.1f};
    return distance * std::pow(kFirstShare[count - 1], 1 - static_cast<float>(cascade) / std::max(count - 1, 1));
}

}  // namespace

uint32_t SunShadows::Draw(const View& view, const PlacedLight& sun, MeshBatcher& batcher, FrameBlock& frame) {
    const Environment& environment = GetEnvironment();
    const int size = Clamp(environment.sunShadowMapSize, kMinMapSize, kMaxMapSize);
    const int count = Clamp(GetQuality().shadowCascades, 1, kMaxCascades);
    const float distance = std::min(GetQuality().shadowDistance, view.farClip);

    frame.sunView = Matrix4x4::Scale({1, 1, -1 / kDepthSpan}) * WorldToAxes({}, sun.rotation);
    frame.sunView(2, 3) = 0.5f - frame.sunView.MultiplyPoint(view.position).z;
    frame.sunColor.w = Clamp01(sun.shadowStrength);
    frame.sunShadow = {1.0f / size, distance, environment.shadowDepthBias * kDepthBiasScale / kDepthSpan,
                       environment.shadowNormalBias + kFilterReach};

    maps_.Reserve(size, count);
    glEnable(GL_DEPTH_CLAMP);
    for (int cascade = 0; cascade < kMaxCascades; ++cascade) {
        // The shader takes the first cascade that holds a point, so repeats of the last one are never read.
        const Sphere sphere = AroundView(view, CascadeReach(std::min(cascade, count - 1), count, distance));
        const float texel = 2 * sphere.radius / size;
        const Vector3 center = frame.sunView.MultiplyPoint(sphere.center);
        const Vector3 snapped{std::round(center.x / texel) * texel, std::round(center.y / texel) * texel, 0};
        frame.cascadeX[cascade] = snapped.x;
        frame.cascadeY[cascade] = snapped.y;
        frame.cascadeScale[cascade] = 0.5f / sphere.radius;
        if (cascade < count) {
            maps_.BeginLayer(cascade, size);
            const Matrix4x4 crop =
                Matrix4x4::Scale({1 / sphere.radius, 1 / sphere.radius, 1}) * Matrix4x4::Translate(-snapped);
            batcher.DrawShadowCasters(crop * frame.sunView, sun.cullingMask);
        }
    }
    glDisable(GL_DEPTH_CLAMP);
    BindTexture(kSunShadowUnit, maps_.Texture());
    return sun.shadows == ShadowKind::Soft ? kSunShadows | kSoftSunShadows : kSunShadows;
}

}  // namespace qv::render::gl
