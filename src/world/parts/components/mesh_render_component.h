#pragma once

#include "core/object_model/component.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"

namespace qv {

namespace render {
class MeshRenderer;
}

class QVMaterialComponent;
class QVScenePrimitive;
class QVSpecialMesh;

/// The mesh of a part or special mesh, and the renderer that draws it while its world is shown. The room server has the
/// mesh but no renderer.
class QVMeshRenderComponent : public QVComponent {
public:
    explicit QVMeshRenderComponent(QVScenePrimitive& part);
    /// A special mesh stores nothing of it.
    explicit QVMeshRenderComponent(QVSpecialMesh& specialMesh);
    static void Describe(Schema<QVMeshRenderComponent>& s);

    /// Where a skinned body part sits on its bone, kept for the time before its mesh has loaded.
    Property<Vector3> BindPossPositionOffsetRecord{this};

    /// None until the first has arrived. It outlasts sleep.
    const render::MeshPtr& Mesh() const { return mesh_; }
    /// Null while asleep.
    render::MeshRenderer* Renderer() const { return renderer_.Get(); }

    void Awake();
    /// Forgets the renderer; the mesh stays, for the next wake.
    void Asleep();
    void SetMesh(render::MeshPtr mesh);
    /// Draws with the material's present look, unless that is invisible.
    void Show(const QVMaterialComponent& material);
    /// While a special mesh is drawn in its place, the renderer is off.
    void SetReplaced(bool replaced);
    /// Asks again whether the instancing pipeline may draw it, once its renderer's materials have been swapped.
    void UpdateGPUInstance() { UpdateVisibility(); }
    /// There is a renderer, a mesh and a material that is not invisible.
    bool HasSomethingToShow() const;

private:
    void UpdateVisibility();

    bool isReplaced_ = false;
    bool hasVisibleMaterial_ = false;
    render::MeshPtr mesh_;
    Handle<render::MeshRenderer> renderer_;
};

}  // namespace qv
