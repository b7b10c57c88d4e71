/*
 * Projects a picture onto one side of the part that is the decal's parent, as a child node with a
 * face of its own. A changed value, waking, a loaded texture and a new parent all lead to
 * SetMaterialGoTree, which fills the material and then has the face built anew. Each build
 * destroys the old face, projects onto the part's mesh, sets wrapping and scale, lifts the face
 * and shows it only in the current scene. The material outlives the faces. A server makes neither.
 */
#include "world/effects/decal.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "engine/effects/decal.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "world/effects/wake_rules.h"
#include "world/materials/material_service.h"
#include "world/parts/base_part.h"

namespace qv {
namespace {

constexpr const char* kWrapType = "_ImageWrapType";

/// The names of the face nodes, which are the names of the sides.
constexpr std::string_view kSideNames[] = {"Front", "Back", "Left", "Right", "Top", "Bottom"};

// Guards both the index into kSideNames and the cast to the engine's side, so the names must stay
// in the order of the enum's numbers 0 to 5.
bool IsSide(SurfaceType surface) {
    const auto number = static_cast<int32_t>(surface);
    return number >= 0 && number < 6;
}

// The index of the axis that the side faces along, for use on a vector: Left gives 0 (x), Top
// gives 1 (y), Front and Back fall to 2 (z).
int NormalAxis(SurfaceType surface) {
    switch (surface) {
        case SurfaceType::Left:
        case SurfaceType::Right: return 0;
        case SurfaceType::Top:
        case SurfaceType::Bottom: return 1;
        default: return 2;
    }
}

// False for a null part and for one that is no base part.
bool IsShape(const QVScenePrimitive* part, MeshTypes shape) {
    const auto* basePart = dynamic_cast<const QVBasePart*>(part);
    return basePart && basePart->Mesh.Shape() == shape;
}

}  // namespace

QVDecalComponent::QVDecalComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVDecalComponent>()) {}

void QVDecalComponent::Describe(Schema<QVDecalComponent>& s) {
    using Self = QVDecalComponent;
    using Old = legacy::DecalComponent;
    s.Component("Decal", DecalComponentIndex);
    s.Field("Color", Key{0}, &Self::Color).Color255().Range(0, 255).Apply(&Self::SetMaterialGoTree).Legacy(&Old::Color);
    s.Field("Surface", Key{1}, &Self::Surface).Apply(&Self::SetMaterialGoTree).Legacy(&Old::Surface);
    s.Field("Transparency", Key{2}, &Self::Transparency)
        .Range(0, 1)
        .Setter(&Self::SetTransparency)
        .Apply(&Self::SetMaterialGoTree)
        .Legacy(&Old::Transparency);
    s.Field("ImageType", Key{3}, &Self::ImageType)
        .Setter(&Self::SetImageType)
        .Apply(&Self::SetMaterialGoTree)
        .Legacy(&Old::ImageType);
    s.Field("Tiling", Key{4}, &Self::Tiling).Always().Apply(&Self::SetMaterialGoTree).Legacy(&Old::Tiling);
    s.Field("Offset", Key{5}, &Self::Offset)
        .Always()
        .Setter(&Self::SetOffset)
        .Apply(&Self::SetMaterialGoTree)
        .Legacy(&Old::Offset);
}

void QVDecalComponent::SetTransparency(float value) {
    Transparency.Assign(Clamp(value, 0.0f, 1.0f));
}

void QVDecalComponent::SetImageType(qv::ImageType value) {
    // Setting the same type again must not reset the tiling and offset.
    if (value == ImageType()) return;
    // Both are reset before the type is assigned, so a rebuild that follows reads the new values:
    // a tiling of (2, 2) is back at (1, 1) by then.
    Tiling.Store(Vector2::One());
    Offset.Store({});
    ImageType.Assign(value);
}

void QVDecalComponent::SetOffset(Vector2 value) {
    // Each axis is clamped by itself: (1.5, -0.2) becomes (1, 0).
    Offset.Assign({Clamp(value.x, 0.0f, 1.0f), Clamp(value.y, 0.0f, 1.0f)});
}

render::TexturePtr QVDecalComponent::LoadedTexture() const {
    // IfMade only looks; going through Texture-> would make the component just to find it empty.
    const QVTextureComponent* texture = static_cast<const QVDecal&>(Entity()).Texture.IfMade();
    return texture ? texture->EngineTexture : nullptr;
}

void QVDecalComponent::Awake() {
    if (!CoreFunction::IsServerAppType()) SetMaterialGoTree();
}

// Also the first step of every build, so it must cope with having no face. The material is kept
// for the next one.
void QVDecalComponent::Asleep() {
    if (faceNode_) faceNode_->DestroyImmediate();
    faceNode_ = {};
    face_ = {};
}

void QVDecalComponent::SetMaterialGoTree() {
    if (CoreFunction::IsServerAppType() || !Entity().IsActive) return;
    if (!material_) {
        const auto base = MaterialService::LoadMaterial("decalLit");
        // A clone, so that this decal's picture and tint don't show on others that use the same
        // base. If the base can't be loaded, a blank material takes its place.
        material_ = base ? base->Clone() : std::make_shared<render::Material>();
    }
    material_->SetTexture(render::kBaseMap, LoadedTexture());
    const Vector3 tint = Color();
    material_->SetColor(render::kBaseColor, {tint.x, tint.y, tint.z, Clamp(Transparency(), 0.0f, 1.0f)});
    QVEntity* parent = Entity().GetParent();
    // A parent that is no scene primitive is passed as null, which removes the old face and builds
    // none.
    OnDecalSurfaceMeshChanged(parent && parent->IsKindOf(QVScenePrimitiveIndex) ? parent->As<QVScenePrimitive>()
                                                                                : nullptr);
}

void QVDecalComponent::OnDecalSurfaceMeshChanged(QVScenePrimitive* part) {
    // On failure the old face is already gone, so a part that lost its mesh keeps no stale
    // picture.
    if (!CreateDecalMeshNew(part)) return;
    // A part's mesh can change before the decal has a material; the face then stays hidden until
    // SetMaterialGoTree builds it again.
    faceNode_->SetActive(material_ != nullptr);
    if (material_) face_->SetMaterial(material_);
    // Has to run before the lift, which reads the face's world scale: a centred picture on a cube
    // changes that scale here.
    FreshDecalWrapMode(IsShape(part, MeshTypes::Cube));
    SetDecalHeigth();
    OnQVEntitySceneChanged();
}

bool QVDecalComponent::CreateDecalMeshNew(QVScenePrimitive* part) {
    // Clears the old face before any check can fail, so there are never two.
    Asleep();
    const render::Renderer* renderer = render::Renderer::Current();
    Node* holder = part ? part->GetRenderGameObject() : nullptr;
    const render::MeshPtr mesh = part ? part->GetRenderMesh() : nullptr;
    // A room server draws nothing, whatever asks for the face.
    if (CoreFunction::IsServerAppType() || !renderer || !holder || !mesh || !IsSide(Surface())) return false;

    const float threshold = IsShape(part, MeshTypes::Sphere) ? 0.6f : 0.01f;
    Node& node = Node::Create(std::string(kSideNames[static_cast<int>(Surface())]), holder);
    auto& face = node.AddComponent<effects::Decal>(*renderer);
    face.castsShadows = false;
    face.Project(*mesh, static_cast<effects::DecalSide>(Surface()), threshold);
    node.SetLayer(holder->Layer());
    faceNode_ = node;
    face_ = face;
    // Hidden until the caller has a material for it.
    node.SetActive(false);
    return true;
}

void QVDecalComponent::FreshDecalWrapMode(bool isCube) {
    if (!material_ || !faceNode_) return;
    Vector2 tiling = Tiling();
    Vector2 offset = Offset();
    if (ImageType() == qv::ImageType::Center && isCube) {
        // The scale goes back to one first, so that WorldScale below measures the parents alone
        // and not an earlier correction.
        faceNode_->SetLocalScale(Vector3::One());
        const render::TexturePtr texture = LoadedTexture();
        // Height over width: a picture 512 wide and 256 high gives 0.5. Without a texture, or with
        // one of no width, it counts as square.
        const float aspect =
            texture && texture->Width() > 0 ? static_cast<float>(texture->Height()) / texture->Width() : 1.0f;
        faceNode_->SetLocalScale(
            effects::CenteredDecalScale(static_cast<effects::DecalSide>(Surface()), faceNode_->WorldScale(), aspect));
        material_->SetFloat(kWrapType, static_cast<float>(ImageType()));
    } else {
        // A filled picture ignores the stored tiling and offset but leaves them stored. A centred
        // one on any shape but a cube also comes through this branch, and does use them.
        if (ImageType() == qv::ImageType::Filled) {
            tiling = Vector2::One();
            offset = {};
        }
        // The material is kept from build to build, so a centred image must not leave its wrapping behind.
        material_->SetFloat(kWrapType, static_cast<float>(qv::ImageType::Filled));
    }
    material_->SetTextureScale(render::kBaseMap, tiling);
    material_->SetTextureOffset(render::kBaseMap, offset);
}

void QVDecalComponent::SetDecalHeigth() {
    if (!faceNode_) return;
    // A new face stands at the part's origin; it is lifted off the surface once, so that the two never fight.
    const float scaleAlong = faceNode_->WorldScale()[NormalAxis(Surface())];
    // The position is set, not added to, so a second call doesn't lift the face further.
    faceNode_->SetLocalPosition(effects::DecalLift(static_cast<effects::DecalSide>(Surface()), scaleAlong));
}

// A change of scene only switches the face on or off; nothing is rebuilt.
void QVDecalComponent::OnQVEntitySceneChanged() {
    if (face_) face_->SetEnabled(Owner() == QVEntityManager::CurSceneType());
}

void QVDecal::Awake() {
    QVEntity::Awake();
    // The room server loads no texture, so it need not make the component to wake it.
    if (!CoreFunction::IsServerAppType()) Texture->Awake();
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { Decal.OnQVEntitySceneChanged(); });
}

void QVDecal::Asleep() {
    // The face goes while the entity is still awake.
    Decal.Asleep();
    QVEntity::Asleep();
}

bool QVDecal::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    if (oldType != newType && newType == FrameWorkType::WorkSpace) return true;
    if (newType != FrameWorkType::WorkSpace) return false;
    // Within the workspace, only a move to another parent wakes the decal again, since its face
    // belongs to the old part.
    return GoTree.Parent() != GoTree.OldParentId();
}

bool QVDecal::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return EffectWakeRules::LeftWorkspaceOrParent(*this, oldType, newType);
}

void QVDecal::PreLoad() {
    if (!CoreFunction::IsServerAppType()) Texture->PreLoad();
}

void QVDecal::OnTextureLoaded(const render::TexturePtr&) {
    const int32_t parent = GoTree.Parent();
    // With no usable parent yet the picture waits, and AfterParentChange builds the face once
    // there is one.
    if (IsActive && parent != 0 && parent != -1) Decal.Awake();
}

void QVDecal::AfterParentChange(QVEntity* parent, QVEntity* oldParent) {
    QVEntity::AfterParentChange(parent, oldParent);
    const QVTextureComponent* texture = Texture.IfMade();
    // The counterpart of OnTextureLoaded: whichever comes last, the parent or the texture, starts
    // the build.
    if (parent && IsActive && texture && texture->EngineTexture) Decal.Awake();
}

// Fading 0.8 by 0.5 gives 0.4, and unfading by the same factor gives 0.8 again. If a script sets
// 0.3 in between, unfading gives 0.6. After a fade by 0 the remembered 0.8 returns. Both calls
// must get the same factor, and a second fade before the unfade would overwrite the remembered
// value.
void QVDecal::FadeWithPart(float factor) {
    transparencyBeforeFade_ = Decal.Transparency();
    Decal.Transparency.Set(transparencyBeforeFade_ * factor);
}

void QVDecal::UnfadeWithPart(float factor) {
    // Dividing keeps a change made while faded; a fade by 0 left nothing to divide.
    Decal.Transparency.Set(factor > 0 ? Decal.Transparency() / factor : transparencyBeforeFade_);
}

render::Drawable* QVDecal::PictureDrawable() {
    return Decal.GetDecalMeshRender();
}

}  // namespace qv
