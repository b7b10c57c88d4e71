#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/render/view.h"

namespace qv::render {

class InstanceBatch;

/// How one object is drawn, apart from its mesh and material.
struct DrawOptions {
    bool castsShadows = true;
    bool receivesShadows = true;
    int sortingOrder = 0;   ///< Among transparent objects of one queue, a higher order is drawn later.
    float sortingBias = 0;  ///< Added to the distance by which they are sorted next.

    /// These stand in for the material's "_BaseColor" and "_Amount", and cost no extra draw call.
    std::optional<Color> colorOverride;
    std::optional<float> amountOverride;
};

/// One of many copies of a mesh that a single item draws, such as the particles of a system.
struct MeshInstance {
    Vector4 worldRows[3];         ///< The top three rows of its local-to-world matrix.
    Color tint = Color::White();  ///< Linear; multiplies the material's colour.
    Vector4 uvRect{1, 1, 0, 0};   ///< Scale and offset of the texture coordinates, applied before the material's.
};

/// One sub-mesh to draw. The mesh and material must be held by shared pointers, and stay until it is drawn.
struct DrawItem {
    const Mesh* mesh = nullptr;
    size_t subMesh = 0;
    const Material* material = nullptr;
    Matrix4x4 localToWorld;
    Bounds bounds;  ///< In the world.
    int layer = 0;
    DrawOptions options;
    /// When set, the sub-mesh is drawn once for each of these in place of `localToWorld`, all in one call, and sorted
    /// as one object by its bounds.
    std::shared_ptr<const std::vector<MeshInstance>> instances;
    /// When set, the sub-mesh is drawn for each visible slot of this batch, which the GPU culls and lists; the item's
    /// matrix is not used. The batch must stay until the item is drawn.
    const InstanceBatch* batch = nullptr;
};

/// The numbers are stored in files. A light of any other kind stays dark.
enum class LightKind : int32_t { Spot = 0, Directional = 1, Point = 2 };
enum class ShadowKind : int32_t { None = 0, Hard = 1, Soft = 2 };

/// Everything about a light but its place.
struct LightSettings {
    LightKind kind = LightKind::Point;
    Color color = Color::White();  ///< sRGB; the alpha is not used.
    float intensity = 1;           ///< At 1, a directional light shows a surface that faces it in its own colour.
    float bounceIntensity = 1;     ///< Of the sun: scales the light that the ground throws back up.
    float range = 10;
    float spotAngle = 30;  ///< The whole cone, in degrees.
    uint32_t cullingMask = kAllLayers;

    TexturePtr cookie;     ///< A picture that the light shines through; the sun has none.
    float cookieSize = 1;  ///< The width at which a directional light repeats it.

    ShadowKind shadows = ShadowKind::None;
    float shadowStrength = 1;
    /// These four are for spot and point lights; the sun's are in the Environment.
    int shadowResolution = -1;  ///< 0 to 3; any other number takes the quality's.
    float shadowBias = 0.1f;    ///< In texels, as is the next.
    float shadowNormalBias = 0.1f;
    float shadowNearPlane = 0.1f;
};

/// A light at a place. It shines along its +z.
struct PlacedLight : LightSettings {
    Vector3 position;
    Quaternion rotation;

    /// Linear colour times intensity.
    Vector3 Radiance() const {
        const Color linear = color.ToLinear() * (intensity > 0 ? intensity : 0);
        return {linear.r, linear.g, linear.b};
    }
    bool CastsShadows() const {
        return (shadows == ShadowKind::Hard || shadows == ShadowKind::Soft) && shadowStrength > 0;
    }
};

/// The finish of a picture. With one, highlights roll off instead of clipping.
struct PostProcessProfile {
    float exposure = 1;
    float contrast = 0;  ///< 0 to 1.
    float saturation = 1;
    float vignette = 0;  ///< How much darker the corners get, 0 to 1.
    float bloomIntensity = 0;
    float bloomThreshold = 1.2f;
};

/// All that one camera is to draw.
struct DrawList {
    std::vector<DrawItem> items;
    std::vector<PlacedLight> lights;  ///< The brightest directional one is the sun.
    std::optional<PostProcessProfile> postProcessing;

    /// Adds an item for each sub-mesh. The last material also serves the sub-meshes beyond it; an empty one hides its
    /// own.
    void Add(const Mesh& mesh, std::span<const MaterialPtr> materials, const Matrix4x4& localToWorld, int layer = 0,
             const DrawOptions& options = {});
};

}  // namespace qv::render
