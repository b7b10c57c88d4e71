/*
 * Swaps the materials of an object's renderers for see-through or red looks and puts their own
 * back. `InitRendererMaterials` gathers one record per renderer from the node and entity trees,
 * `SetOriginalMats` prepares the three looks of each record in advance, and `SwitchMaterials` then
 * only exchanges lists. The looks are told from a part's own materials by their shader name, which
 * keeps a look from being recorded as an original. Destruction switches back to the originals.
 */
#include "app/tools/scene_view/material_type_maker.h"

#include <stdexcept>

#include "characters/avatar/avatar.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/effects/particle_system.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/drawable.h"
#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "world/materials/material_service.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using render::MaterialPtr;

constexpr std::string_view kBaseMap = MaterialTypeMaker::MainTex;
constexpr std::string_view kBaseColor = MaterialTypeMaker::Colour;
constexpr std::string_view kAlphaBlend = "_ALPHABLEND_ON";
constexpr float kNormalAlpha = 0.3f;
constexpr float kDragAlpha = 0.5f;
constexpr Color kRed{2, 0, 0, 0.35f};

// A new material at each call, so that setting a colour or keyword on one look does not show on
// another.
MaterialPtr Look() {
    return std::make_shared<render::Material>(MaterialTypeMaker::kLookShader);
}

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

/// Whether the part that the renderer draws takes its colours from its vertices.
bool UsesVertexColors(const render::Drawable& renderer) {
    // The cast gives null both for a node without an entity and for one of another type; neither
    // uses vertex colours.
    const auto* part = dynamic_cast<const QVScenePrimitive*>(GameObjectExtensions::GetQVEntity(&renderer.GetNode()));
    return part && part->Material.VertexColor();
}

/// The drag look of one own material, which keeps its texture and takes the renderer's tint where it has one.
MaterialPtr DragLook(const render::Material& own, const render::Drawable* renderer) {
    MaterialPtr look = Look();
    look->SetKeyword(kAlphaBlend, true);
    look->SetTextureScale(kBaseMap, own.GetTextureScale(kBaseMap));
    look->SetTextureOffset(kBaseMap, own.GetTextureOffset(kBaseMap));
    // With no texture to copy, the look keeps what its shader starts with.
    if (const render::TexturePtr texture = own.GetTexture(kBaseMap)) look->SetTexture(kBaseMap, texture);
    // The renderer's override comes before the material's own colour, and white stands in when
    // there is neither. Only the alpha is replaced: an override of (1, 0, 0, 1) becomes (1, 0, 0,
    // 0.5).
    const Color base =
        renderer && renderer->colorOverride ? *renderer->colorOverride : own.GetColor(kBaseColor, Color::White());
    look->SetColor(kBaseColor, WithAlpha(base, kDragAlpha));
    look->SetKeyword("DRAG_TRIP", own.IsKeywordEnabled("_USE_TRIP"));
    look->SetKeyword("VERTEX_COLOR", renderer && UsesVertexColors(*renderer));
    return look;
}

/// Whether the renderer shows the record's own materials or one of the looks made from them.
bool ShowsRecorded(const MaterialTypeMaker::RendererMaterials& record, const std::vector<MaterialPtr>& shown) {
    return shown == record.originalMats() || shown == record.NormalColorTransparentMats ||
           shown == record.DragTransparentMats || shown == record.RedNormalColorTransparentMats;
}

// An empty slot is not derived.
bool IsDerived(const MaterialPtr& material) {
    return material && material->GetShader().name == MaterialTypeMaker::kLookShader;
}

// The material must not be null; `SwitchMaterials` rules out empty slots before it asks.
bool IsDecal(const MaterialPtr& material) {
    return std::ranges::find(MaterialService::DecalShaderName, material->GetShader().name) !=
           MaterialService::DecalShaderName.end();
}

}  // namespace

void MaterialTypeMaker::RendererMaterials::SetOriginalMats(std::vector<MaterialPtr> materials) {
    // The same list leaves the prepared looks as they are, so repeated calls build no new
    // materials.
    if (materials == _originalMats) return;
    _originalMats = std::move(materials);
    const render::Drawable* renderer = Render.Get();
    // The lists are as long as the original one and an empty slot stays empty in them, so slot
    // numbers agree between all four.
    NormalColorTransparentMats.assign(_originalMats.size(), nullptr);
    DragTransparentMats.assign(_originalMats.size(), nullptr);
    RedNormalColorTransparentMats.assign(_originalMats.size(), nullptr);
    for (size_t slot = 0; slot < _originalMats.size(); ++slot) {
        if (!_originalMats[slot]) continue;
        MaterialPtr normal = Look();
        normal->SetColor(kBaseColor, WithAlpha(normal->GetColor(kBaseColor), kNormalAlpha));
        NormalColorTransparentMats[slot] = std::move(normal);
        DragTransparentMats[slot] = DragLook(*_originalMats[slot], renderer);
        MaterialPtr red = Look();
        red->SetKeyword(kAlphaBlend, true);
        red->SetColor(kBaseColor, kRed);
        red->SetFloat("_OFactors", -1);
        red->SetFloat("_OUnits", -1);
        RedNormalColorTransparentMats[slot] = std::move(red);
    }
}

void MaterialTypeMaker::OnCreate() {
    _ownerEntity = GameObjectExtensions::GetQVEntity(&GetNode());
    UpdateRendererMaterials();
}

void MaterialTypeMaker::OnDestroy() {
    // Does nothing when the originals are already shown.
    SwitchMaterials(MaterialType::Original);
}

// Starts the records afresh. Call it while the original materials are shown: a renderer wearing a
// look is passed over below, and its old record, which held its own materials, is gone by then.
void MaterialTypeMaker::UpdateRendererMaterials() {
    _mRendererToMats.clear();
    InitRendererMaterials(GetNode());
}

void MaterialTypeMaker::InitRendererMaterials(Node& obj) {
    render::Drawable* renderer = obj.GetComponent<render::Drawable>();
    // Particles and trails keep their materials, but the nodes below them are still searched.
    const bool isEffect = obj.GetComponent<effects::ParticleSystem>() || obj.GetComponent<effects::TrailRenderer>();
    if (renderer && !isEffect) {
        const bool looksDerived = std::ranges::any_of(renderer->materials, IsDerived);
        // A node can be reached through the node tree and again through the entities; a second
        // record for the same renderer would be redundant.
        const bool known = std::ranges::any_of(
            _mRendererToMats, [&](const RendererMaterials& record) { return record.Render.Get() == renderer; });
        if (!looksDerived && !known) {
            RendererMaterials& record = _mRendererToMats.emplace_back();
            // Must be set before the materials, since `SetOriginalMats` reads the renderer's tint
            // and vertex colours through it.
            record.Render = renderer;
            record.SetOriginalMats(renderer->materials);
        }
    }
    for (Node* child : obj.Children()) {
        if (child->Tag() != EDITOR_TOOL_Tag) InitRendererMaterials(*child);
    }
    // Most objects of a map keep their nodes side by side under the world's root, whatever their place in the map's
    // tree, so what lies below the object is found through its entities as well.
    const QVEntity* entity = GameObjectExtensions::GetQVEntity(&obj);
    for (const QVEntity* below : entity ? entity->GetChildren() : std::vector<QVEntity*>{}) {
        const auto* placed = dynamic_cast<const QVSceneInfo*>(below);
        Node* node = placed ? placed->GetGameObject() : nullptr;
        // Direct child nodes were already visited by the loop above; deeper repeats are caught by
        // the `known` test.
        if (node && node->Parent() != &obj && node->Tag() != EDITOR_TOOL_Tag) InitRendererMaterials(*node);
    }
}

// Applies to each recorded renderer that still exists. The type is remembered for the whole
// object, so asking for the current one again returns before any renderer is looked at.
void MaterialTypeMaker::SwitchMaterials(MaterialType matType) {
    if (matType == _mMatType) return;
    _mMatType = matType;
    for (RendererMaterials& record : _mRendererToMats) {
        render::Drawable* renderer = record.Render.Get();
        if (!renderer) continue;
        // A part whose material was edited since it was recorded shows its new one, whatever look it had: that is
        // its own now, or switching back would bring the old colour or material again.
        if (!ShowsRecorded(record, renderer->materials) && std::ranges::none_of(renderer->materials, IsDerived)) {
            record.SetOriginalMats(renderer->materials);
        }
        const std::vector<MaterialPtr>& own = record.originalMats();
        // One empty slot leaves the whole renderer as it is. This test has to stay before the
        // decal test, which reads each material's shader.
        if (std::ranges::any_of(own, [](const MaterialPtr& material) { return !material; })) continue;
        // A renderer with a decal among its own materials keeps what it is showing during a drag.
        if (matType == MaterialType::DragTransparent && std::ranges::any_of(own, IsDecal)) continue;
        switch (matType) {
            case MaterialType::Original:
                // The assignment copies pointers, so the renderer shows the very objects of the
                // record, by which `ShowsRecorded` knows them at the next switch.
                renderer->materials = own;
                SetAvatarTransparent(false);
                break;
            case MaterialType::NormalColorTransparent:
                renderer->materials = record.NormalColorTransparentMats;
                SetAvatarTransparent(true);
                break;
            case MaterialType::DragTransparent: renderer->materials = record.DragTransparentMats; break;
            case MaterialType::RedNormalColorTransparent:
                renderer->materials = record.RedNormalColorTransparentMats;
                break;
            default: throw std::out_of_range("matType");
        }
    }
}

// Has an effect only when the owner is an avatar. It is called again for each renderer switched to
// one of the two types that use it, with the same value.
void MaterialTypeMaker::SetAvatarTransparent(bool value) {
    if (auto* avatar = dynamic_cast<QVAvatar*>(_ownerEntity.Get())) avatar->SetTransparentByPhysics(value);
}

}  // namespace qv
