#pragma once

#include "engine/render/gl/mesh_batcher.h"

namespace qv::render::gl {

/// Every light but the sun: which ones a camera gets, which tiles of its picture they reach, their shadows and cookies.
class LocalLights {
public:
    LocalLights();

    /// Draws the shadow maps, binds all that the shaders read and returns the features that read it.
    uint32_t Draw(const View& view, std::vector<const PlacedLight*> lights, bool withShadows, MeshBatcher& batcher,
                  FrameBlock& frame);

private:
    static constexpr int kMaxCookies = 8;

    struct CookieSlot {
        uint64_t id = 0;
        uint64_t revision = 0;
        uint64_t lastUse = 0;
    };

    void DrawShadows(std::span<const PlacedLight* const> lights, std::span<LightBlock> blocks, MeshBatcher& batcher);
    /// The layer that holds the picture; -1 if there is no picture or no room.
    int CookieLayer(const Texture* cookie);
    void BindTiles(const View& view, std::span<const PlacedLight* const> lights, FrameBlock& frame);

    Object block_ = MakeBuffer();
    Object tiles_;
    Object cookies_;
    std::array<CookieSlot, kMaxCookies> cookieSlots_;
    uint64_t draws_ = 0;
    ShadowMaps shadowMaps_;
};

}  // namespace qv::render::gl
