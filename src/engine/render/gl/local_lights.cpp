/*
 * Prepares the lights of one view for the shaders. Draw selects and orders them, describes each in
 * a LightBlock, assigns cookie and shadow layers, then uploads the blocks and a grid of bit masks
 * that tells which lights reach which tile. A light's index after Select ties it all together: it
 * is the place in the blocks and the bit in the masks, so nothing may reorder the lights
 * afterwards. The frame's viewProjection must be set before Draw, which fills in lightTileScale,
 * so the frame block has to be uploaded after it.
 */
#include "engine/render/gl/local_lights.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/settings.h"
#include "engine/render/shapes.h"
#include "engine/render/texture.h"

namespace qv::render::gl {
namespace {

constexpr size_t kMaxLights = 32;  // One bit each in a tile.
constexpr int kTiles = 32;         // Along each side of the picture.
constexpr int kCookieSize = 256;
// Enough for three point lights at six faces each, or 18 spot lights.
constexpr int kMaxShadowLayers = 18;
constexpr int kSmallestShadowMap = 256;
constexpr int kFinestShadowResolution = 3;
// At 180 degrees the half angle would be 90, where the tangent has no finite value.
constexpr float kMaxSpotAngle = 179;
constexpr float kInnerConeShare = 0.75f;
/// Texels added to a light's own biases, so that the filter does not shadow its own surface.
constexpr float kFilterReach = 1.2f;

bool IsDirectional(const PlacedLight& light) {
    return light.kind == LightKind::Directional;
}

// Encloses the light's whole sphere, even for a spot light's cone, so tests against it may keep
// too much but do not lose a lit part.
Bounds ReachOf(const PlacedLight& light) {
    return {light.position, Vector3::One() * (2 * light.range)};
}

/// Keeps the nearest of the lights that can reach anything in view.
void Select(const View& view, std::vector<const PlacedLight*>& lights) {
    const Frustum frustum(view.ViewProjection());
    // Directional lights always stay. The test for a positive range also protects Describe, which
    // divides by its square.
    std::erase_if(lights, [&](const PlacedLight* light) {
        const bool placed = light->kind == LightKind::Point || light->kind == LightKind::Spot;
        return !IsDirectional(*light) && !(placed && light->range > 0 && frustum.Touches(ReachOf(*light)));
    });
    // Orders by the distance to the edge of the light's reach: a light 30 away with range 25 (5)
    // comes before one 10 away with range 2 (8). Directional lights come first, so the cut below
    // drops them last. The stable sort leaves ties in the caller's order.
    std::ranges::stable_sort(lights, {}, [&](const PlacedLight* light) {
        return IsDirectional(*light) ? -kInfinity : Vector3::Distance(light->position, view.position) - light->range;
    });
    lights.resize(std::min(lights.size(), kMaxLights));
}

// The w components carry scalars. In right.w that is the cookie's scale for a directional light,
// and for the others the focal length that DrawShadows projects with: 1 for a point light, which
// gives a cube face its 90 degrees. A zero in shadow.y means no shadow until DrawShadows sets a
// strength.
LightBlock Describe(const PlacedLight& light) {
    LightBlock block{
        .position = {light.position, IsDirectional(light) ? 0 : 1 / (light.range * light.range)},
        .color = {light.Radiance(), light.kind == LightKind::Point ? 1.0f : 0.0f},
        .forward = {light.rotation * Vector3::Forward(), -2},  // A cone wider than all round.
        .right = {light.rotation * Vector3::Right(), IsDirectional(light) ? 2 / std::max(light.cookieSize, 0.01f) : 1},
        .shadow = {0, 0, 1, 1},
        .layers = light.cullingMask,
        .coneSharpness = 1,
    };
    if (light.kind == LightKind::Spot) {
        // For a spot angle of 60 the half angle is 30 degrees: forward.w is 0.866, right.w 1.732,
        // and with the inner cone at 22.5 degrees the sharpness is 1 / (0.924 - 0.866), about
        // 17.3. The lower limit of 1 degree keeps the two cosines apart, so that the division is
        // finite.
        const float halfAngle = Clamp(light.spotAngle, 1.0f, kMaxSpotAngle) * kDegToRad / 2;
        block.forward.w = std::cos(halfAngle);
        block.right.w = 1 / std::tan(halfAngle);
        block.coneSharpness = 1 / (std::cos(halfAngle * kInnerConeShare) - block.forward.w);
    }
    return block;
}

int ShadowMapSize(const PlacedLight& light) {
    // A resolution outside 0 to 3, such as -1, follows the quality setting. Level 2 gives 256 << 2
    // = 1024; a point light takes half, 512, for each of its six faces, but no less than 256.
    const bool own = light.shadowResolution >= 0 && light.shadowResolution <= kFinestShadowResolution;
    const int size = kSmallestShadowMap << Clamp(own ? light.shadowResolution : GetQuality().shadowResolution, 0,
                                                 kFinestShadowResolution);
    return light.kind == LightKind::Point ? std::max(size / 2, kSmallestShadowMap) : size;
}

int ShadowFaces(const PlacedLight& light) {
    return light.kind == LightKind::Point ? 6 : 1;
}

/// The share of the picture that a light may reach.
Rect ScreenReach(const PlacedLight& light, const Matrix4x4& viewProjection) {
    const Rect everything{0, 0, 1, 1};
    if (IsDirectional(light)) {
        return everything;
    }
    Vector2 min{kInfinity, kInfinity};
    Vector2 max = -min;
    for (Vector3 corner : ReachOf(light).Corners()) {
        const Vector4 clip = viewProjection * Vector4{corner, 1};
        // A corner at or behind the camera's plane has no usable projection, so the light gets the
        // whole picture. The negated comparison catches NaN as well.
        if (!(clip.w > kVectorEpsilon)) {
            return everything;
        }
        // From clip space to a share of the picture: x = 1 with w = 2 gives 0.75. Shares may lie
        // outside 0 to 1; BindTiles clamps them.
        const Vector2 point = Vector2{clip.x, clip.y} * (0.5f / clip.w) + Vector2{0.5f, 0.5f};
        min = Vector2::Min(min, point);
        max = Vector2::Max(max, point);
    }
    return Rect::FromMinMax(min, max);
}

}  // namespace

LocalLights::LocalLights()
    : tiles_(MakeTexture(GL_TEXTURE_2D, GL_R32UI, {kTiles, kTiles})),
      cookies_(MakeTexture(GL_TEXTURE_2D_ARRAY, GL_SRGB8_ALPHA8, {kCookieSize, kCookieSize}, 1, kMaxCookies)) {
    // Integer textures cannot be filtered linearly; with such a filter the texture would be
    // incomplete.
    glTextureParameteri(tiles_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(tiles_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Draw binds the shadow texture even when no light casts a shadow, so a small one is reserved
    // from the start.
    shadowMaps_.Reserve(kSmallestShadowMap, 1);
}

uint32_t LocalLights::Draw(const View& view, std::vector<const PlacedLight*> lights, bool withShadows,
                           MeshBatcher& batcher, FrameBlock& frame) {
    Select(view, lights);
    if (lights.empty()) {
        return 0;
    }
    // Stamps the cookie slots used in this draw. It is at least 1 from here on, so untouched
    // slots, stamped 0, count as free.
    ++draws_;
    std::array<LightBlock, kMaxLights> blocks;
    for (size_t i = 0; i < lights.size(); ++i) {
        blocks[i] = Describe(*lights[i]);
        blocks[i].cookieLayer = CookieLayer(lights[i]->cookie.get());
    }
    // Must follow Describe, whose focal length it uses, and precede the upload, as it writes into
    // the blocks.
    if (withShadows) {
        DrawShadows(lights, blocks, batcher);
    }
    UploadUniformBlock(block_, kLightsBinding, blocks.data(), sizeof blocks);
    BindTiles(view, lights, frame);
    BindTexture(kLocalShadowUnit, shadowMaps_.Texture());
    BindTexture(kCookieUnit, cookies_);

    const bool mapped = std::ranges::any_of(
        blocks, [](const LightBlock& block) { return block.cookieLayer >= 0 || block.shadow.y > 0; });
    return mapped ? kLocalLights | kLightMaps : kLocalLights;
}

void LocalLights::DrawShadows(std::span<const PlacedLight* const> lights, std::span<LightBlock> blocks,
                              MeshBatcher& batcher) {
    std::vector<size_t> casting;
    int layers = 0;
    int layerSize = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
        const PlacedLight& light = *lights[i];
        // Lights are served in order of nearness. A point light that finds fewer than six layers
        // left goes without a shadow, but a later spot light can still take one.
        if (light.CastsShadows() && !IsDirectional(light) && layers + ShadowFaces(light) <= kMaxShadowLayers) {
            casting.push_back(i);
            layers += ShadowFaces(light);
            layerSize = std::max(layerSize, ShadowMapSize(light));
        }
    }
    if (casting.empty()) {
        return;
    }
    // All layers share one size, so the largest map decides it and the casters must be known
    // before any is drawn.
    shadowMaps_.Reserve(layerSize, layers);

    int layer = 0;
    for (size_t i : casting) {
        const PlacedLight& light = *lights[i];
        const int size = ShadowMapSize(light);
        // Must be positive, or each depth would be 0. With 0.1, depth is 1 at distance 0.1 and
        // 0.01 at distance 10: nearer is greater.
        const float near = std::max(light.shadowNearPlane, 0.01f);
        const float focal = blocks[i].right.w;
        // Holds the first layer, the strength, the used share of the layer's side and the near
        // plane. A 512 map in a 1024 layer has the share 0.5.
        blocks[i].shadow = Vector4(layer, Clamp01(light.shadowStrength), static_cast<float>(size) / layerSize, near);
        blocks[i].filtering = {1.0f / size, light.shadowBias + kFilterReach, light.shadowNormalBias + kFilterReach,
                               light.shadows == ShadowKind::Soft ? 0.55f : 0};

        // Depth is near / z, without a far plane; the light's reach does the culling.
        const Matrix4x4 projection{{{focal, 0, 0, 0}, {0, focal, 0, 0}, {0, 0, 0, 1}, {0, 0, near, 0}}};
        const Bounds reach = ReachOf(light);
        for (int face = 0; face < ShadowFaces(light); ++face) {
            const Quaternion rotation =
                light.kind == LightKind::Point ? light.rotation * CubeFaceRotations()[face] : light.rotation;
            shadowMaps_.BeginLayer(layer++, size);
            batcher.DrawShadowCasters(projection * WorldToAxes(light.position, rotation), light.cullingMask, &reach);
        }
    }
}

int LocalLights::CookieLayer(const Texture* cookie) {
    if (!cookie || cookie->GetImage().Empty()) {
        return -1;
    }
    auto slot = std::ranges::find(cookieSlots_, cookie->Id(), &CookieSlot::id);
    if (slot == cookieSlots_.end()) {
        slot = std::ranges::min_element(cookieSlots_, {}, &CookieSlot::lastUse);
        // The least recently used slot already serves this draw, so all do. Overwriting it would
        // change another light's cookie; a ninth distinct cookie is therefore left out.
        if (slot->lastUse == draws_) {
            return -1;
        }
    }
    const auto layer = static_cast<int>(slot - cookieSlots_.begin());
    // Resizes and uploads just when the slot changes hands or the picture has a new revision.
    if (slot->id != cookie->Id() || slot->revision != cookie->Revision()) {
        const Image image = cookie->GetImage().Resized(kCookieSize, kCookieSize).FlippedVertically();
        glTextureSubImage3D(cookies_, 0, 0, 0, layer, kCookieSize, kCookieSize, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            image.Pixels().data());
    }
    *slot = {cookie->Id(), cookie->Revision(), draws_};
    return layer;
}

void LocalLights::BindTiles(const View& view, std::span<const PlacedLight* const> lights, FrameBlock& frame) {
    // A share of 0.5 falls in tile 16. The clamp puts 1.0, which would be tile 32, into tile 31,
    // and keeps reaches beyond the picture inside the array.
    const auto tileOf = [](float share) { return Clamp(FloorToInt(share * kTiles), 0, kTiles - 1); };
    uint32_t masks[kTiles][kTiles] = {};
    for (size_t i = 0; i < lights.size(); ++i) {
        const Rect reach = ScreenReach(*lights[i], frame.viewProjection);
        for (int y = tileOf(reach.y); y <= tileOf(reach.Max().y); ++y) {
            for (int x = tileOf(reach.x); x <= tileOf(reach.Max().x); ++x) masks[y][x] |= 1u << i;
        }
    }
    glTextureSubImage2D(tiles_, 0, 0, 0, kTiles, kTiles, GL_RED_INTEGER, GL_UNSIGNED_INT, masks);
    BindTexture(kLightTileUnit, tiles_);
    const Rect pixels = view.PixelRect();
    // Takes pixels to tiles: at 1920 pixels wide the factor is 1/60, so pixel 960 lies in tile 16.
    frame.lightTileScale = {kTiles / pixels.width, kTiles / pixels.height, 0, 0};
}

}  // namespace qv::render::gl
