#pragma once

#include "core/object_model/placed/scene_info.h"
#include "resources/store/asset_counters.h"
#include "world/materials/texture_component.h"
#include "world/parts/components/grid_material_shadow_component.h"
#include "world/parts/components/mesh_render_component.h"
#include "world/parts/components/size_component.h"
#include "world/parts/meshes/file_mesh_component.h"

namespace qv {

/// What a special mesh shows: a built-in shape or its file mesh.
class QVSpecialMeshComponent : public QVComponent {
public:
    explicit QVSpecialMeshComponent(QVSpecialMesh& specialMesh);
    static void Describe(Schema<QVSpecialMeshComponent>& s);

    /// A number that names no shape shows the cube.
    Property<SpecialMeshType> UseType{this};
};

/// Where a special mesh sits on its part.
class QVSpecialMeshTransformComponent : public QVComponent {
public:
    explicit QVSpecialMeshTransformComponent(QVSpecialMesh& specialMesh);
    static void Describe(Schema<QVSpecialMeshTransformComponent>& s);

    /// In metres along the part's axes.
    Property<Vector3> Position{this};
    /// Of the part's size for a built-in shape; of its own size for a file mesh.
    Property<Vector3> Scale{this, Vector3::One()};
};

/// A child that is drawn in place of its part, with that part's material. The part's collider stays what it is.
/// Of several under one part, the first to wake is shown.
class QVSpecialMesh : public QVSceneInfo,
                      public QVFileMeshComponentListener,
                      public QVTextureComponentListener,
                      public QVPreLoadAssetListener,
                      public QVGridMaterialShadowComponentListener {
public:
    static void Describe(ClassSchema& s) { s.Class("SpecialMesh", QVSpecialMeshIndex); }
    QVSpecialMesh();
    QVTextureComponent Texture{*this};
    QVFileMeshComponent FileMesh{*this};
    QVSizeComponent Size{*this};
    QVSpecialMeshComponent SpecialMesh{*this};
    QVMeshRenderComponent MeshRender{*this};
    QVMeshRenderComponent* getQVMeshRenderComponent() override { return &MeshRender; }
    Node* getSceneObject() const override { return GetGameObject(); }
    QVSpecialMeshTransformComponent SpecialMeshTransform{*this};

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void PreLoad() override;

    /// While it is awake, scripts also reach its part's material through it.
    BoundProperty FindProperty(int32_t componentIndex, int32_t propertyIndex) const override;
    BoundProperty FindProperty(std::string_view name) const override;

    /// Whether it is attached and its renderer has a mesh and a material that can be seen.
    bool GetMeshRenderEnable() const { return part_ && MeshRender.HasSomethingToShow(); }
    bool IsFileMesh() const { return SpecialMesh.UseType() == SpecialMeshType::FileMesh; }
    /// Loads what UseType names.
    void OnUseType();
    /// Scales and places the node on that of the part.
    void OnUpdateTransform();
    /// Hangs the node under the part's, which may be a new one, and places it.
    void FollowPart();
    /// Puts the size rule back to that of the shape.
    void UpdateSize();

    void OnFileMeshLoaded(const MeshData& data) override;
    void OnTextureLoaded(const render::TexturePtr& texture) override;
    QVFileMeshComponent& GetFileMeshComponent() override { return FileMesh; }
    QVTextureComponent& GetTexture() override { return Texture; }

private:
    void LoadShape();
    void SetMesh(const render::MeshPtr& mesh);

    Handle<QVScenePrimitive> part_;
};

}  // namespace qv
