/*
 * Chooses and prepares the materials that volume nodes are drawn with. The base renderer picks by
 * level of detail between one material and two lazily made clones; the terrain renderer ignores
 * the level and builds one material per ordered set of four slots, cached by name. That name is
 * also data, because a refresh parses the slots back out of it. Setters raise hasChanged.
 */
#include "world/terrain/volume_renderer.h"

#include <cmath>

#include "engine/base/text.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/material.h"

namespace qv {
namespace {

constexpr std::string_view kTriplanar = "Materials/Triplanar";

std::string TextureProperty(size_t position) {
    return fmt::format("_Tex{}", position);
}

render::MaterialPtr WithHeight(const render::MaterialPtr& base, float height) {
    if (!base) return nullptr;
    render::MaterialPtr copy = base->Clone();
    copy->SetFloat("_height", height);
    return copy;
}

void PlaceIn(render::Material& material, Vector4 volumeSize, const Matrix4x4& worldToVolume) {
    material.SetVector("_VolumeSize", volumeSize);
    material.SetMatrix("_World2Volume", worldToVolume);
}

}  // namespace

// Writes both properties on every call, so values set on the shared material elsewhere do not
// outlast the next call.
render::MaterialPtr VolumeRenderer::material() const {
    if (mMaterial) {
        mMaterial->SetFloat("_height", 0);
        mMaterial->SetFloat("normalMultiplier", 1);
    }
    return mMaterial;
}

// Setting the same pointer again returns early and keeps the coarser copies. Any other drops them,
// since they are clones of the old base.
void VolumeRenderer::setMaterial(render::MaterialPtr material) {
    if (material == mMaterial) return;
    mMaterial = std::move(material);
    mMaterialLod1 = mMaterialLod2 = nullptr;
    hasChanged = true;
}

render::MaterialPtr VolumeRenderer::materialLod1() {
    if (!mMaterialLod1) mMaterialLod1 = WithHeight(mMaterial, 1);
    return mMaterialLod1;
}

render::MaterialPtr VolumeRenderer::materialLod2() {
    if (!mMaterialLod2) mMaterialLod2 = WithHeight(mMaterial, 2);
    return mMaterialLod2;
}

// A step of a millionth or less is stored without raising hasChanged.
void VolumeRenderer::setLodThreshold(float threshold) {
    if (std::abs(threshold - mLodThreshold) > 0.000001f) hasChanged = true;
    mLodThreshold = threshold;
}

void VolumeRenderer::PlaceInVolume(Vector4 volumeSize, const Matrix4x4& worldToVolume) {
    if (const render::MaterialPtr base = material()) PlaceIn(*base, volumeSize, worldToVolume);
}

void TerrainVolumeRenderer::PlaceInVolume(Vector4 volumeSize, const Matrix4x4& worldToVolume) {
    VolumeRenderer::PlaceInVolume(volumeSize, worldToVolume);
    volumeSize_ = volumeSize;
    worldToVolume_ = worldToVolume;
    for (const auto& [name, made] : nameToMaterials) PlaceIn(*made, volumeSize, worldToVolume);
}

// Height 0 and heights above 2 all get the base material.
render::MaterialPtr VolumeRenderer::MaterialFor(const std::array<int32_t, 4>*, uint32_t height) {
    if (height == 2) return materialLod2();
    if (height == 1) return materialLod1();
    return material();
}

render::MaterialPtr TerrainVolumeRenderer::MaterialFor(const std::array<int32_t, 4>* topFourMaterials, uint32_t) {
    return topFourMaterials ? GetMaterialByTextures(*topFourMaterials) : nullptr;
}

// Slot order counts: 3, 0, 7, 1 gives "TerrainVolumeMaterial_3_0_7_1", a different entry from 0,
// 3, 7, 1.
render::MaterialPtr TerrainVolumeRenderer::GetMaterialByTextures(const std::array<int32_t, 4>& indices) {
    std::string name = "TerrainVolumeMaterial";
    for (int32_t index : indices) name += fmt::format("_{}", index);
    if (const auto cached = nameToMaterials.find(name); cached != nameToMaterials.end()) return cached->second;

    const auto triplanar = render::LoadBuiltinMaterial(kTriplanar);
    render::MaterialPtr made = triplanar ? triplanar->Clone() : std::make_shared<render::Material>();
    made->name = name;
    // A material made after the last PlaceInVolume gets its placement from the stored copy here.
    PlaceIn(*made, volumeSize_, worldToVolume_);
    nameToMaterials.emplace(name, made);
    for (size_t i = 0; i < indices.size(); ++i) SetTexture(*made, i, indices[i], false);
    return made;
}

void TerrainVolumeRenderer::UpdateMaterials() {
    for (auto& [name, made] : nameToMaterials) {
        // The text after the first underscore holds the slots: "TerrainVolumeMaterial_3_0_7_1"
        // yields "3_0_7_1", so the prefix itself must stay free of underscores.
        const auto parts = SplitText(std::string_view(name).substr(std::min(name.find('_') + 1, name.size())), "_");
        for (size_t i = 0; i < parts.size() && i < 4; ++i) {
            if (const auto index = ParseNumber<int32_t>(parts[i])) SetTexture(*made, i, *index, true);
        }
    }
}

// Materials already handed out live on through their shared pointers.
void TerrainVolumeRenderer::ClearMaterials() {
    nameToMaterials.clear();
    textures = {};
    hasChanged = true;
}

void TerrainVolumeRenderer::SetTexture(render::Material& made, size_t position, int32_t index, bool reload) {
    const std::string property = TextureProperty(position);
    // Slots 0 to 23 are valid; for others, such as -1, the property keeps what the material
    // already had.
    if (!made.HasProperty(property) || index < 0 || index >= TEXTURE_COUNT) return;
    float horizontal = 1, vertical = 1;
    render::TexturePtr& texture = textures[static_cast<size_t>(index)];
    // Textures are shared by slot across materials, so a cached one needs only its tiling fetched.
    // Without either callback the tiling stays 1 by 1.
    if ((reload || !texture) && LoadTexture) {
        texture = LoadTexture(GetNode(), index, horizontal, vertical);
    } else if (LoadTextureScale) {
        LoadTextureScale(GetNode(), index, horizontal, vertical);
    }
    made.SetTexture(property, texture);
    made.SetTextureScale(property, {horizontal, vertical});
}

}  // namespace qv
