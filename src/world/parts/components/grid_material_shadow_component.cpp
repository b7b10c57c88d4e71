/*
 * Swaps the materials of an object's renderers for grid-tiled ones and back. A listener owns the
 * component; AddGridToObj makes it if needed, copies tile and tiling from the instance shared by
 * the process, and calls SwitchMaterial, which records the renderers and then shows the look. A
 * record pairs own and grid materials slot for slot, and is taken from what the renderer shows at
 * that moment. Edits wait in lists by entity until DeleteGridMatrial has switched the look and
 * applies them, while a colour tints the grid materials at once.
 */
#include "world/parts/components/grid_material_shadow_component.h"

#include <algorithm>
#include <stdexcept>

#include "core/object_model/class_index.h"
#include "core/object_model/component_index.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/app_service.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "world/materials/material_component.h"
#include "world/parts/components/mesh_render_component.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using render::MaterialPtr;
using Self = QVGridMaterialShadowComponent;

/// The faces that carry a part's decals and textures keep their own look.
constexpr std::string_view kFaceNames[] = {"Top", "Bottom", "Left", "Right", "Front", "Back"};

// A null entity, as from a handle whose entity has gone, gives null, so the Replace methods pass
// over its edit.
QVMaterialComponent* MaterialOf(QVEntity* entity) {
    return entity ? static_cast<QVMaterialComponent*>(entity->FindComponent(MaterialComponentIndex)) : nullptr;
}

// Goes by the shader's name, so it also recognises grid materials that another object's component
// made.
bool IsGrid(const MaterialPtr& material) {
    return material && material->GetShader().name == Self::MaterialName;
}

Color Opaque(Vector3 rgb) {
    return {rgb.x, rgb.y, rgb.z, 1};
}

}  // namespace

QVGridMaterialShadowComponentListener::~QVGridMaterialShadowComponentListener() = default;

// A cross-cast from the listener to the entity side of the same object; it throws std::bad_cast
// when the implementing class is no QVEntity.
QVEntity& QVGridMaterialShadowComponentListener::GridOwner() {
    return dynamic_cast<QVEntity&>(*this);
}

// The cast in GridOwner works during construction only once the constructor of a class deriving
// from both bases is running; from the listener's own constructor it would throw.
void QVGridMaterialShadowComponentListener::CreateGridComponentInStudio() {
    if (CoreFunction::IsStudioAppType() && !grid_) grid_ = std::make_unique<QVGridMaterialShadowComponent>(GridOwner());
}

void QVGridMaterialShadowComponentListener::AddGridToObj() {
    if (!grid_) grid_ = std::make_unique<QVGridMaterialShadowComponent>(GridOwner());
    // When no shared instance is left, this object's own component takes that place, and the two
    // assignments below then copy within one object.
    QVGridMaterialShadowComponent& shared = QVGridMaterialShadowComponent::Shared(*grid_);
    // The first component may have been made before the process was the editor's, with no tile then.
    if (!shared.m_Texure) shared.LoadGridTexture();
    // Tile and tiling must be in place before SwitchMaterial, because RecordRenderer copies them
    // into the records and the grid materials are made from those copies.
    grid_->BaseTexure = shared.m_Texure;
    grid_->TilingFactor = shared.m_TillingFactor;
    grid_->SwitchMaterial(QVGridMaterialShadowComponent::ObjMaterialType::GridMaterial);
}

void QVGridMaterialShadowComponentListener::KeepGridLook() {
    using Look = QVGridMaterialShadowComponent::ObjMaterialType;
    // A grid look shown on an object above holds this renderer's record too: it is made anew there, or the way back
    // would give this renderer the materials it had before.
    for (QVEntity* shower = &GridOwner(); shower; shower = shower->GetParent()) {
        // Ancestors that are no listeners, or have no grid component, are passed over and the walk
        // goes on to the root.
        auto* listener = dynamic_cast<QVGridMaterialShadowComponentListener*>(shower);
        QVGridMaterialShadowComponent* grid = listener ? listener->grid_.get() : nullptr;
        if (grid && grid->MatType() == Look::GridMaterial) grid->SwitchMaterial(Look::GridMaterial);
    }
}

// Render, baseMap, tilingFactor and preColor must be set before the call, since the grid materials
// are built from them here. Empty slots stay empty: own materials {A, null, B} give {grid of A,
// null, grid of B}, and preTexture ends as B's texture.
void Self::RendererMaterials::SetOriginalMats(std::vector<MaterialPtr> materials) {
    if (materials == originalMats_) return;
    originalMats_ = std::move(materials);
    gridMaterials.assign(originalMats_.size(), nullptr);
    const render::Drawable* renderer = Render.Get();
    const auto* part =
        renderer ? dynamic_cast<const QVScenePrimitive*>(GameObjectExtensions::GetQVEntity(&renderer->GetNode()))
                 : nullptr;
    // Only a part has this setting; a renderer on any other entity gets 0 for the shader switch.
    const bool vertexColors = part && part->Material.VertexColor();
    for (size_t slot = 0; slot < originalMats_.size(); ++slot) {
        const MaterialPtr& own = originalMats_[slot];
        if (!own) continue;
        preTexture = own->GetTexture(MainTexName);
        auto grid = std::make_shared<render::Material>(MaterialName);
        // A black tint means the owner gave none: the part's own material has the colour then.
        if (preColor.r == 0 && preColor.g == 0 && preColor.b == 0) preColor = own->GetColor(ColorName);
        // Without a tile the grid material is still made, but keeps its shader's defaults for
        // texture, tiling and tint.
        if (baseMap) {
            grid->SetTexture(MainTexName, baseMap);
            grid->SetFloat(TillFactorName, tilingFactor);
            grid->SetFloat(VertexColor, vertexColors ? 1.0f : 0.0f);
            grid->SetColor(ColorName, preColor);
        }
        gridMaterials[slot] = std::move(grid);
    }
}

// Only the component that becomes the shared instance loads the tile; the others get it through
// AddGridToObj.
Self::QVGridMaterialShadowComponent(QVEntity& owner) : QVComponent(owner) {
    if (!instance_) instance_ = this;
    if (instance_ == this && !m_Texure) LoadGridTexture();
}

Self& Self::Shared(Self& candidate) {
    // Without this, a grid look shown after the holder's part was deleted would have neither tile nor colour.
    if (!instance_) instance_ = &candidate;
    return *instance_;
}

// Clears the shared pointer only when it points here, so it never dangles and the next component
// made, or the next candidate given to Shared, can take over.
Self::~QVGridMaterialShadowComponent() {
    if (instance_ == this) instance_ = nullptr;
}

void Self::LoadGridTexture() {
    if (!CoreFunction::IsStudioAppType()) return;
    // A failed load leaves the tile held before, if there was one.
    if (render::TexturePtr tile = render::LoadBuiltinTexture(kGridTexturePath)) m_Texure = std::move(tile);
}

// Builds a fresh record from what the renderer shows now, and stores it only if those are own
// materials and the node is not one of the named faces.
void Self::RecordRenderer(QVGridMaterialShadowComponentListener& listener) {
    auto& entity = dynamic_cast<QVEntity&>(listener);
    if (entity.IsKindOf(QVParticleIndex) || entity.IsKindOf(QVTrailRendererIndex)) return;
    QVMeshRenderComponent* meshRender = listener.getQVMeshRenderComponent();
    render::MeshRenderer* renderer = meshRender ? meshRender->Renderer() : nullptr;
    if (!renderer) return;
    const auto* part = dynamic_cast<const QVScenePrimitive*>(&entity);
    RendererMaterials record;
    record.Render = *renderer;
    // Black stands for "no tint" here: SetOriginalMats then takes the colour from the first own
    // material that is not black.
    record.preColor = part ? Opaque(part->Material.Color()) : Color{0, 0, 0, 1};
    record.isUnionModel = entity.IsKindOf(QVUnionOperationIndex);
    record.baseMap = BaseTexure;
    record.tilingFactor = TilingFactor;
    // Comes after the other fields, which it reads while making the grid materials.
    record.SetOriginalMats(renderer->materials);
    // Read back only now, because SetOriginalMats may have replaced a black tint.
    col = record.preColor;
    // Showing the grid look twice must not wrap grid materials into grid materials.
    if (std::ranges::any_of(record.originalMats(), IsGrid)) return;
    if (std::ranges::find(kFaceNames, renderer->GetNode().Name()) != std::end(kFaceNames)) return;
    // A renderer already recorded keeps its place in the list and gets the new materials, so there
    // is one record for each renderer.
    if (RendererMaterials* known = RecordOf(*renderer)) {
        *known = std::move(record);
    } else {
        _mRendererToMats.push_back(std::move(record));
    }
}

// The pointer leads into the vector and holds only until a record is added.
Self::RendererMaterials* Self::RecordOf(const render::Drawable& renderer) {
    const auto found = std::ranges::find_if(
        _mRendererToMats, [&](const RendererMaterials& record) { return record.Render.Get() == &renderer; });
    return found == _mRendererToMats.end() ? nullptr : &*found;
}

// Takes the listener's own renderer first, then those of its descendants. A listener without a
// grid component is left out, and if the top one has none, nothing is recorded at all.
void Self::InitRendererMaterials(QVGridMaterialShadowComponentListener* listener) {
    if (!listener || !listener->getQVGridMaterialShadowComponent()) return;
    RecordRenderer(*listener);
    for (QVEntity* descendant : dynamic_cast<QVEntity&>(*listener).GetDescendants()) {
        auto* below = dynamic_cast<QVGridMaterialShadowComponentListener*>(descendant);
        if (below && below->getQVGridMaterialShadowComponent()) RecordRenderer(*below);
    }
}

// Recording comes first, so that materials given to a renderer since the last switch are the ones
// that come back later.
void Self::SwitchMaterial(ObjMaterialType matType) {
    InitRendererMaterials(dynamic_cast<QVGridMaterialShadowComponentListener*>(&Entity()));
    SwitchType(matType);
}

// Works on the existing records without reading the renderers again.
void Self::SwitchType(ObjMaterialType matType) {
    _mMatType = matType;
    if (matType != ObjMaterialType::NormalMaterial && matType != ObjMaterialType::GridMaterial) {
        throw std::invalid_argument("matType");
    }
    for (RendererMaterials& record : _mRendererToMats) {
        render::Drawable* renderer = record.Render.Get();
        // Skips a renderer that has gone, and one with no own material in any slot, for which
        // there is no grid material either.
        if (!renderer || std::ranges::none_of(record.originalMats(), [](const MaterialPtr& own) { return !!own; })) {
            continue;
        }
        renderer->materials = matType == ObjMaterialType::GridMaterial ? record.gridMaterials : record.originalMats();
    }
    // A part drawn by the instancing pipeline would not show the grid: its renderer takes over again.
    if (auto* part = dynamic_cast<QVScenePrimitive*>(&Entity())) part->MeshRender.UpdateGPUInstance();
}

// For use after an edit has put an own material on a renderer; the look kept in _mMatType does not
// change.
void Self::PutGridBack() {
    for (RendererMaterials& record : _mRendererToMats) {
        render::Drawable* renderer = record.Render.Get();
        if (renderer && !record.originalMats().empty()) renderer->materials = record.gridMaterials;
    }
}

// Keeps one entry for each entity, with the last value. Recording 0.5, 0.5 and 0.3 for the same
// entity returns true, false and true, and leaves a single entry of 0.3.
template <class T>
bool Self::Record(Edits<T>& edits, QVEntity& entity, T value) {
    const auto known = std::ranges::find_if(edits, [&](const auto& edit) { return edit.first.Get() == &entity; });
    if (known == edits.end()) {
        edits.emplace_back(entity, std::move(value));
        return true;
    }
    if (known->second == value) return false;
    known->second = std::move(value);
    return true;
}

void Self::SetMaterial(QVMaterialComponent& com, const std::string& materialName, std::function<void()> onSetMaterial,
                       bool reSet) {
    // One callback serves all the recorded names: the latest change replaces it, and a repeated
    // name leaves it alone.
    if (Record(dicMaterial, com.Entity(), materialName)) OnSetMaterial = std::move(onSetMaterial);
    if (reSet) PutGridBack();
}

void Self::SetMaterialFloat(QVMaterialComponent& com, float num, std::string_view MemberName, bool reSet) {
    if (MemberName == "Transparency") Record(dicTransparency, com.Entity(), num);
    if (MemberName == "AlphaCutoff") Record(dicAlphaCutoff, com.Entity(), num);
    // Done for any member name, also one that records nothing.
    if (reSet) PutGridBack();
}

void Self::SetMaterialVec2(QVMaterialComponent& com, Vector2 vec2, std::string_view MemberName, bool reSet) {
    if (MemberName == "Offset") Record(dicOffset, com.Entity(), vec2);
    if (MemberName == "Tiling") Record(dicTill, com.Entity(), vec2);
    if (reSet) PutGridBack();
}

void Self::ReplaceMaterial() {
    for (auto& [entity, name] : dicMaterial) {
        if (QVMaterialComponent* material = MaterialOf(entity.Get())) material->Material.Set(name);
    }
    // Runs once, after the names are set, and not once for each entity.
    if (OnSetMaterial) OnSetMaterial();
    dicMaterial.clear();
}

void Self::ReplaceMaterialOffset() {
    for (auto& [entity, offset] : dicOffset) {
        if (QVMaterialComponent* material = MaterialOf(entity.Get())) material->Offset.Set(offset);
    }
    // Also drops the edits of entities that have gone or have no material component, so they are
    // not tried again.
    dicOffset.clear();
}

void Self::ReplaceMaterialTill() {
    for (auto& [entity, tiling] : dicTill) {
        if (QVMaterialComponent* material = MaterialOf(entity.Get())) material->Tiling.Set(tiling);
    }
    dicTill.clear();
}

void Self::ReplaceMaterialTransparency() {
    for (auto& [entity, opacity] : dicTransparency) {
        if (QVMaterialComponent* material = MaterialOf(entity.Get())) material->Transparency.Set(opacity);
    }
    dicTransparency.clear();
}

void Self::ReplaceMaterialAlphaCutoff() {
    for (auto& [entity, cutoff] : dicAlphaCutoff) {
        if (QVMaterialComponent* material = MaterialOf(entity.Get())) material->AlphaCutoff.Set(cutoff);
    }
    dicAlphaCutoff.clear();
}

void Self::ReplaceColor() {
    for (auto& [entity, color] : dicColor) {
        // The part's colour has no alpha, so the recorded one is left out.
        if (QVMaterialComponent* material = MaterialOf(entity.Get())) material->Color.Set({color.r, color.g, color.b});
    }
}

// The look changes before the edits are applied; the other way round, SwitchType could lay the
// recorded materials over what an edit had just put on a renderer. A bad matType throws before any
// edit is applied, so the edits stay recorded.
void Self::DeleteGridMatrial(ObjMaterialType matType) {
    SwitchType(matType);
    ReplaceMaterial();
    ReplaceMaterialOffset();
    ReplaceMaterialAlphaCutoff();
    ReplaceMaterialTill();
    ReplaceMaterialTransparency();
}

// Resetting the listener's pointer deletes this object, so no member may be touched after it. A
// component that the listener does not hold is left alone.
void Self::Destroy() {
    auto* listener = dynamic_cast<QVGridMaterialShadowComponentListener*>(&Entity());
    if (listener && listener->grid_.get() == this) listener->ForgetGridComponent();
}

// Puts the grid materials on every recorded renderer, whichever look was shown before, and tints
// them in place, so no new materials are made.
void Self::SetMaterialColor(QVEntity& entity, Color color) {
    col = color;
    if (entity.IsKindOf(QVScenePrimitiveIndex)) Record(dicColor, entity, color);
    for (RendererMaterials& record : _mRendererToMats) {
        record.preColor = color;
        // The own materials are shared by every part of the same look, so the tint goes on the grid materials only.
        if (render::Drawable* renderer = record.Render.Get()) renderer->materials = record.gridMaterials;
        for (const MaterialPtr& grid : record.gridMaterials) {
            if (grid) grid->SetColor(ColorName, color);
        }
    }
}

}  // namespace qv
