#pragma once

#include <cstdint>
#include <string_view>

/// The render and physics layers, and the masks that select them with one bit a layer.
namespace qv::LayerDefine {

template <class... Layers>
constexpr int32_t MaskOf(Layers... layers) {
    return static_cast<int32_t>(((uint32_t{1} << (layers & 31)) | ...));
}

// Scripts see some of these numbers in fixed masks, so they must not change.
inline constexpr int32_t DefaultLayer = 0;
inline constexpr int32_t TransparentFXLayer = 1;  ///< Particle effects.
inline constexpr int32_t IgnoreRaycastLayer = 2;  ///< Skipped by queries that name no mask.
inline constexpr int32_t PostProcessingLayer = 8;
inline constexpr int32_t AvatarLayer = 9;  ///< Also previews of avatars and clothes.
inline constexpr int32_t TerrainLayer = 10;
inline constexpr int32_t IgnoreCollisionLayer = 11;
inline constexpr int32_t TakeSnapShotLayer = 12;   ///< Clones placed for a snapshot.
inline constexpr int32_t DefaultCullLayer = 13;    ///< Culled at half the usual distance.
inline constexpr int32_t SelectedLayer = 14;       ///< Anchored parts and split trees.
inline constexpr int32_t DefaultNoCullLayer = 15;  ///< Drawn up to the far plane.
inline constexpr int32_t GravityParticleLayer = 16;
inline constexpr int32_t AvatarPhysAnim = 17;  ///< Avatars while they are physically animated.
inline constexpr int32_t PhysAnimIgnoreCollision = 18;
inline constexpr int32_t RenderToTexture1Layer = 19;  ///< Objects shown inside UI viewports.
inline constexpr int32_t SceneAxisLayer = 20;
inline constexpr int32_t GameQuickShotLayer = 21;
inline constexpr int32_t EditorToolLayer = 30;

/// The scenery: what blocks the camera and what navigation meshes are built from.
inline constexpr int32_t CullLayerMask = MaskOf(DefaultLayer, DefaultCullLayer, DefaultNoCullLayer, TerrainLayer);

inline constexpr int32_t AvatarLayerMask = MaskOf(AvatarLayer);
inline constexpr int32_t NoAvatarLayerMask = ~AvatarLayerMask;
inline constexpr int32_t IgnoreCollisionLayerMask = MaskOf(IgnoreCollisionLayer);
inline constexpr int32_t NoIgnoreCollisionLayerMask = ~IgnoreCollisionLayerMask;
inline constexpr int32_t TakeSnapShotLayerMask = MaskOf(TakeSnapShotLayer);
inline constexpr int32_t NoTakeSnapShotLayerMask = ~TakeSnapShotLayerMask;
inline constexpr int32_t SelectedLayerMask = MaskOf(SelectedLayer);
inline constexpr int32_t NoSelectedLayerMask = ~SelectedLayerMask;
inline constexpr int32_t EditorToolLayerMask = MaskOf(EditorToolLayer);
inline constexpr int32_t NoEditorToolLayerMask = ~EditorToolLayerMask;
inline constexpr int32_t RenderToTexture1LayerMask = MaskOf(RenderToTexture1Layer);
inline constexpr int32_t NoRenderToTexture1LayerMask = ~RenderToTexture1LayerMask;
inline constexpr int32_t PhysAnimDynaBoneLayerMask = MaskOf(AvatarPhysAnim);
inline constexpr int32_t GameQuickShotLayerMask = MaskOf(GameQuickShotLayer);
inline constexpr int32_t SceneAxis = MaskOf(SceneAxisLayer);  ///< A mask, despite its name.

// The "No" masks of this group are more than complements: they also leave ragdolls out.
inline constexpr int32_t CollisionLayerMask = MaskOf(AvatarLayer, IgnoreCollisionLayer, EditorToolLayer);
inline constexpr int32_t NoCollisionLayerMask = ~(CollisionLayerMask | MaskOf(AvatarPhysAnim, PhysAnimIgnoreCollision));
inline constexpr int32_t CollisionLayerMask1 = MaskOf(IgnoreCollisionLayer, EditorToolLayer);
inline constexpr int32_t NoCollisionLayerMask1 =
    ~(CollisionLayerMask1 | MaskOf(AvatarPhysAnim, PhysAnimIgnoreCollision));
inline constexpr int32_t CollisionLayerMask2 = MaskOf(AvatarLayer, IgnoreCollisionLayer);
inline constexpr int32_t NoCollisionLayerMask2 = ~(CollisionLayerMask2 | MaskOf(PhysAnimIgnoreCollision));

/// -1 for an unknown name.
int32_t NameToLayer(std::string_view name);

}  // namespace qv::LayerDefine

namespace qv::CoreFunction {

/// The mask of scripts' ray casts.
inline int32_t CONST_RAYCAST_LAYER = ~LayerDefine::CollisionLayerMask;
static_assert(static_cast<uint32_t>(~LayerDefine::CollisionLayerMask) == 0xBFFFF5FF, "scripts know this number");

}  // namespace qv::CoreFunction
