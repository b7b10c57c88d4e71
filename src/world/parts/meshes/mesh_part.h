#pragma once

#include "resources/store/asset_counters.h"
#include "world/materials/texture_component.h"
#include "world/parts/meshes/file_mesh_component.h"
#include "world/parts/scene_primitive.h"

namespace qv {

/// A part whose geometry is a mesh asset, scaled to fill its size. Until that has arrived it is an invisible box.
class QVMeshPart : public QVScenePrimitive,
                   public QVFileMeshComponentListener,
                   public QVTextureComponentListener,
                   public QVSpecialTextureComponentListener,
                   public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("MeshPart", QVMeshPartIndex); }
    QVMeshPart() { isAwakeMaterial_ = false; }

    QVFileMeshComponent FileMesh{*this};
    QVSpecialTexturesComponent Texture{*this};

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    bool IsConnectTarget() const override { return true; }
    void PreLoad() override;

    /// These put a garment's or a face's texture on a body part.
    void PlatReplaceTexture(render::TexturePtr texture);
    void PlatSecondTexture(render::TexturePtr texture);
    void RefreshMaterial() { Material.Awake(); }

    void OnFileMeshLoaded(const MeshData& data) override;
    void OnTextureLoaded(const render::TexturePtr& texture) override;
    void OnReplaceTextureLoaded(const render::TexturePtr&) override { RefreshAwakeMaterial(); }
    void OnSecondaryTextureLoaded(const render::TexturePtr&) override { RefreshAwakeMaterial(); }
    QVFileMeshComponent& GetFileMeshComponent() override { return FileMesh; }
    QVTextureComponent& GetTexture() override { return Texture; }
    QVSpecialTexturesComponent& GetSpecialTexture() override { return Texture; }

private:
    /// The sample that a garment shows while it lies about.
    bool IsDisplayMeshOfWornClothing() const;
    void RefreshAwakeMaterial();
    void LoadTextures();
    void AddStandInCollider(Node& node);
    void AddCollider(Node& node, const render::MeshPtr& mesh);
    void SetOffset(Node& node);
};

}  // namespace qv
