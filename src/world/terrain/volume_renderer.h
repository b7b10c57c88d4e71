#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/math/matrix4x4.h"
#include "engine/physics/material.h"
#include "engine/render/asset.h"
#include "engine/scene/component.h"

namespace qv {

/// What a volume's node meshes are drawn with. Properties that change set `hasChanged`, after which the volume hands
/// them to every node again.
class VolumeRenderer : public Component {
public:
    /// The base material, with "_height" 0; none unless one is set.
    render::MaterialPtr material() const;
    /// Clears the copies for the coarser levels.
    void setMaterial(render::MaterialPtr material);
    /// Copies of the base material with "_height" 1 and 2, made on first use.
    render::MaterialPtr materialLod1();
    render::MaterialPtr materialLod2();

    bool castShadows() const { return mCastShadows; }
    void setCastShadows(bool cast) { Change(mCastShadows, cast); }
    bool receiveShadows() const { return mReceiveShadows; }
    void setReceiveShadows(bool receive) { Change(mReceiveShadows, receive); }
    bool showWireframe() const { return mShowWireframe; }
    void setShowWireframe(bool show) { Change(mShowWireframe, show); }
    int32_t minimumLOD() const { return mMinimumLOD; }
    void setMinimumLOD(int32_t lod) { Change(mMinimumLOD, lod); }
    /// How far away, in node widths, a node gives way to its coarser parent.
    float lodThreshold() const { return mLodThreshold; }
    void setLodThreshold(float threshold);

    /// The material of a node's mesh by its level of detail.
    virtual render::MaterialPtr MaterialFor(const std::array<int32_t, 4>* topFourMaterials, uint32_t height);
    /// Tells the materials how large the volume is, in voxels, and where it lies, so that its nodes share one space.
    virtual void PlaceInVolume(Vector4 volumeSize, const Matrix4x4& worldToVolume);

    bool hasChanged = true;

protected:
    template <class T>
    void Change(T& field, T value) {
        if (field != value) {
            field = value;
            hasChanged = true;
        }
    }

    render::MaterialPtr mMaterial, mMaterialLod1, mMaterialLod2;
    bool mCastShadows = true;
    bool mReceiveShadows = true;
    bool mShowWireframe = false;
    float mLodThreshold = 1;
    int32_t mMinimumLOD = 0;
};

/// Draws terrain nodes with one triplanar material for each set of four material slots, whose textures come from
/// the terrain through two callbacks.
class TerrainVolumeRenderer final : public VolumeRenderer {
public:
    static constexpr int TEXTURE_COUNT = 24;

    /// Called with the renderer's node, a material slot and its tiling, which it may change.
    using TextureLoader = std::function<render::TexturePtr(Node&, int32_t slot, float& horizontal, float& vertical)>;
    using TextureScaleLoader = std::function<void(Node&, int32_t slot, float& horizontal, float& vertical)>;

    TextureLoader LoadTexture;
    TextureScaleLoader LoadTextureScale;
    std::array<render::TexturePtr, TEXTURE_COUNT> textures;

    /// "TerrainVolumeMaterial_a_b_c_d", made once from "Materials/Triplanar" for those slots.
    render::MaterialPtr GetMaterialByTextures(const std::array<int32_t, 4>& indices);
    /// Fetches the textures and tilings of every cached material again.
    void UpdateMaterials();
    /// Forgets the cached materials.
    void ClearMaterials();
    size_t CachedMaterialCount() const { return nameToMaterials.size(); }

    render::MaterialPtr MaterialFor(const std::array<int32_t, 4>* topFourMaterials, uint32_t height) override;
    /// The cached materials too.
    void PlaceInVolume(Vector4 volumeSize, const Matrix4x4& worldToVolume) override;

private:
    void SetTexture(render::Material& material, size_t position, int32_t index, bool reload);

    std::map<std::string, render::MaterialPtr> nameToMaterials;
    /// The last placement, for materials made after it.
    Vector4 volumeSize_;
    Matrix4x4 worldToVolume_;
};

/// The physics material of a volume's node colliders.
class VolumeCollider : public Component {
public:
    bool hasChanged = true;
    physics::Material physicMaterial;
    /// Whether node colliders are made outside play in the editor.
    bool useInEditMode() const { return mUseInEditMode; }
    void setUseInEditMode(bool use) { mUseInEditMode = use; }

private:
    bool mUseInEditMode = false;
};

class TerrainVolumeCollider final : public VolumeCollider {};

}  // namespace qv
