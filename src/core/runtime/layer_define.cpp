#include "core/runtime/layer_define.h"

#include <algorithm>

namespace qv::LayerDefine {
namespace {

struct NamedLayer {
    std::string_view name;
    int32_t layer;
};

constexpr NamedLayer kNamedLayers[] = {
    {"Default", DefaultLayer},
    {"TransparentFX", TransparentFXLayer},
    {"IgnoreRaycast", IgnoreRaycastLayer},
    {"PostProcessing", PostProcessingLayer},
    {"Avatar", AvatarLayer},
    {"Terrain", TerrainLayer},
    {"IgnoreCollision", IgnoreCollisionLayer},
    {"TakeSnapShot", TakeSnapShotLayer},
    {"DefaultCull", DefaultCullLayer},
    {"Selected", SelectedLayer},
    {"DefaultNoCull", DefaultNoCullLayer},
    {"GravityParticle", GravityParticleLayer},
    {"PhysAnimDynaBone", AvatarPhysAnim},
    {"PhysAnimIgnoreCollision", PhysAnimIgnoreCollision},
    {"RenderToTexture1", RenderToTexture1Layer},
    {"SceneAxis", SceneAxisLayer},
    {"GameQuickShotLayer", GameQuickShotLayer},
    {"EditorTool", EditorToolLayer},
};

}  // namespace

int32_t NameToLayer(std::string_view name) {
    const auto found = std::ranges::find(kNamedLayers, name, &NamedLayer::name);
    return found == std::end(kNamedLayers) ? -1 : found->layer;
}

}  // namespace qv::LayerDefine
