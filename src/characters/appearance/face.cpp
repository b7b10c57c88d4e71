/*
 * Puts a picture on the head mesh of an avatar and plays it as a sprite sheet while the face is
 * worn. ApplyTo and TakeOff write the head's material fields and replacement texture and ignore
 * slots other than the head. Awake registers a frame update that runs FrameImage, and Asleep ends
 * it. SetTiles and OnFrameActive bring the layout and current cell to the shader as well.
 */
#include "characters/appearance/face.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "world/materials/texture_requests.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

QVMeshPart* AsHead(BodySlot slot, QVScenePrimitive& part) {
    return slot == BodySlot::Head ? part.As<QVMeshPart>() : nullptr;
}

void ShowWholePicture(QVMaterialComponent& head) {
    // A grid of one tile at frame 1 spans the whole picture.
    head.TilesX = head.TilesY = head.CurFrame = 1;
}

}  // namespace

QVFaceComponent::QVFaceComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVFaceComponent>()) {}

void QVFaceComponent::Describe(Schema<QVFaceComponent>& s) {
    using Self = QVFaceComponent;
    s.Component("Face", FaceComponentIndex);
    // Apply casts the owning entity without a check, so this component may only be a member of a
    // QVFace.
    s.Field("TextureId", Key{0}, &Self::TextureId)
        .Always()
        .Apply([](Self& self) { static_cast<QVFace&>(self.Entity()).Reapply(); })
        .Legacy(&legacy::FaceComponent::TextureId);
    s.Dropped<int64_t>("GoodsID_TextureId", Key{1});
}

void QVFace::ApplyTo(BodySlot slot, QVScenePrimitive& part) {
    QVMeshPart* head = AsHead(slot, part);
    if (!head) return;
    head->Material.FaceId = GetGuid();
    // This fills the material's fields alone; the shader gets the layout through ShowCell, from
    // SetTiles or OnFrameActive.
    ShowCurrentCell(head->Material, FrameImage.Active());
    head->Texture.SetReplaceTextureId(Face.TextureId());
}

void QVFace::TakeOff(BodySlot slot, QVScenePrimitive& part, bool) {
    QVMeshPart* head = AsHead(slot, part);
    if (!head) return;
    head->Material.FaceId = 0;
    ShowWholePicture(head->Material);
    head->Texture.SetReplaceTextureId({});
}

// Takes over the picture and sheet layout and ignores the weight. Active, Looped and Playing are
// switched on whatever the other face had. The cast is unchecked, so the caller must pass a face.
void QVFace::MergeFrom(QVAvatarAppearance& item, uint8_t) {
    const auto& other = static_cast<const QVFace&>(item);
    Face.TextureId.Set(other.Face.TextureId());
    FrameImage.TilesX.Set(other.FrameImage.TilesX());
    FrameImage.TilesY.Set(other.FrameImage.TilesY());
    FrameImage.Count.Set(other.FrameImage.Count());
    FrameImage.Frametime.Set(other.FrameImage.Frametime());
    FrameImage.Cycleinterval.Set(other.FrameImage.Cycleinterval());
    FrameImage.Active.Set(true);
    FrameImage.Looped.Set(true);
    FrameImage.Playing.Set(true);
}

void QVFace::Awake() {
    QVAvatarAppearance::Awake();
    // The room server loads no textures, so its faces are never shown and have nothing to play.
    if (CoreFunction::IsServerAppType()) return;
    // The callback captures `this`, which is why Asleep has to disconnect it. It stays registered
    // while the face is awake but advances the sheet only in the current scene and once the
    // picture has loaded.
    eachFrame_ = QVGameUpdateService::AddCustomUpdate(owner, [this] {
        if (IsActive && owner == QVEntityManager::CurSceneType() && IsShown()) FrameImage.Update();
    });
}

void QVFace::Asleep() {
    QVAvatarAppearance::Asleep();
    eachFrame_.Disconnect();
}

void QVFace::PreLoad() {
    PreloadTexture(*this, Face.TextureId());
}

void QVFace::SetTiles() {
    QVMeshPart* head = IsShown() ? GetAvatar()->Outfit.MeshPartAt(BodySlot::Head) : nullptr;
    if (head) ShowCell(head->Material, FrameImage.Active());
}

void QVFace::OnFrameActive(bool isActive) {
    // Switched on or off before its picture has come, it still shows the layout once the head has its material.
    QVMeshPart* head = GetAvatar() ? GetAvatar()->Outfit.MeshPartAt(BodySlot::Head) : nullptr;
    if (head && head->Material.EngineMaterial) ShowCell(head->Material, isActive);
}

void QVFace::ShowCell(QVMaterialComponent& head, bool isActive) const {
    ShowCurrentCell(head, isActive);
    // The shader is given the values that ShowCurrentCell has just stored, so that call comes
    // first. Rows go before columns here.
    head.SetFaceMaterialShader(head.TilesY, head.TilesX, head.CurFrame);
}

bool QVFace::IsShown() const {
    return GetAvatar() && GetAvatar()->Outfit.GetHeadTextureIsLoaded();
}

// `isActive` is passed in because OnFrameActive is handed the state to show. When it is false, a
// layout such as 4 by 2 in FrameImage is ignored.
void QVFace::ShowCurrentCell(QVMaterialComponent& head, bool isActive) const {
    if (!isActive) return ShowWholePicture(head);
    head.TilesX = FrameImage.Columns();
    head.TilesY = FrameImage.Rows();
    head.CurFrame = FrameImage.CurFrame();
}

}  // namespace qv
