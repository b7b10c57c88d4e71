/*
 * Fetches the sprite sheet of a frame emoji and keeps the image that shows it.
 * OnCreateEngineObject has to run before Awake, because it makes the node and the image that the
 * apply methods write to; until then they find empty handles and change nothing. A change of Image
 * asks for the texture, and the answer, which may come much later, goes to the owning emoji, which
 * hands back one cell through SetSprite.
 */
#include "characters/dances/frame_emoji_component.h"

#include "characters/dances/frame_emoji.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/animation_records.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/clip.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_support.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/materials/texture_requests.h"
#include "world/rendering/rendering_events.h"

namespace qv {
namespace {

void TellSheetArrived(const QVEntity& entity) {
    LuaCmdService::ProcessLuaEvent(entity.owner, LuaCmdService::ConcatGuid, kFrameImageLoaded, entity.GetGuid());
}

}  // namespace

QVFrameEmojiComponent::QVFrameEmojiComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVFrameEmojiComponent>()) {}

void QVFrameEmojiComponent::Describe(Schema<QVFrameEmojiComponent>& s) {
    using Self = QVFrameEmojiComponent;
    using Old = legacy::FrameEmojiComponent;
    s.Component("FrameEmoji", FrameEmojiComponentIndex);
    s.Field("Image", Key{0}, &Self::Image).Apply(&Self::OnImage).Legacy(&Old::Image);
    s.Field("AudioSource", Key{1}, &Self::AudioSource).ReadOnly().Legacy(&Old::AudioSource);
    s.Field("Transparency", Key{2}, &Self::Transparency)
        .Range(0, 1)
        .Apply(&Self::OnTransparency)
        .Legacy(&Old::Transparency);
    s.Field("Scale", Key{3}, &Self::Scale).Range(0, 1).Apply(&Self::OnScale).Legacy(&Old::Scale);
    s.Field("Offset", Key{4}, &Self::Offset).Legacy(&Old::Offset);
    s.Field("IsVisible", Key{5}, &Self::IsVisible).Apply(&Self::OnisVisable).Legacy(&Old::IsVisible);
}

ui::Image* QVFrameEmojiComponent::Bound() const {
    return image_.Get();
}

void QVFrameEmojiComponent::CreateUi(Node& mask) {
    Node& holder = Node::Create("FrameEmoji", &mask);
    holder.AddComponent<ui::RectMask2D>();
    holder.SetLocalPosition({});
    holder.SetLocalScale(Vector3::One());
    holder.SetLocalRotation({});
    holder_ = holder;
}

// The node is made once, while the components are looked up or added, so a repeated call reuses
// them. For an entity of another kind the node exists but image_ stays empty, and so nothing is
// drawn.
void QVFrameEmojiComponent::OnCreateEngineObject(Node& mask) {
    if (!holder_) CreateUi(mask);
    if (!Entity().IsKindOf(QVFrameEmojiIndex)) return;
    Node& holder = *holder_;
    rect_ = holder.GetOrAddComponent<ui::RectTransform>();
    image_ = holder.GetOrAddComponent<ui::Image>();
}

void QVFrameEmojiComponent::Awake() {
    if (CoreFunction::IsServerAppType() || !holder_) return;
    OnImage();
    OnTransparency();
    OnScale();
    OnisVisable();
    ApplyVisibility();
}

void QVFrameEmojiComponent::OnImage() {
    if (CoreFunction::IsServerAppType() || !image_) return;
    // The old sheet is dropped before the new one is asked for, so that SetTiles cannot cut cells
    // out of a picture that no longer matches Image. With an empty id it stays null and the sprite
    // is cleared as well.
    Texture = nullptr;
    const std::string id = Image();
    if (id.empty()) return image_->SetSprite(nullptr);
    // The request may outlast the entity, so the callback holds a handle and looks the emoji up
    // again instead of keeping a reference.
    Handle<QVEntity> self = Entity();
    RequestTexture(
        Entity(), id,
        [self, id](render::TexturePtr texture) {
            auto* emoji = self ? self->As<QVFrameEmoji>() : nullptr;
            // Only the sheet asked for last shows: an answer for an id that was replaced meanwhile is dropped.
            if (!texture || !emoji || emoji->IsDestroyed() || emoji->FrameEmoji.Image() != id) return;
            // Stored before the event is raised, so the sheet is already in place when scripts
            // hear of it. OnImageLoaded then shows the cell and raises the emoji's own event.
            emoji->FrameEmoji.Texture = texture;
            TellSheetArrived(*emoji);
            emoji->OnImageLoaded(std::move(texture), id);
        },
        PriorityEnum::Texture);
}

void QVFrameEmojiComponent::OnTransparency() {
    if (ui::Image* image = image_.Get()) image->SetColor({1, 1, 1, Transparency()});
}

void QVFrameEmojiComponent::OnScale() {
    // Works on top of the size that SetSprite gives: a cell of 128 by 64 pixels at scale 0.5
    // covers 64 by 32.
    if (Node* holder = holder_.Get()) holder->SetLocalScale(Vector3::One() * Scale());
}

void QVFrameEmojiComponent::OnisVisable() {
    OnImage();
    ApplyVisibility();
}

void QVFrameEmojiComponent::ApplyVisibility() {
    ui::Image* image = image_.Get();
    if (!image) return;
    // In a test of the editor both worlds hold a copy: only the one of the world shown is drawn.
    image->SetEnabled(Entity().owner == QVEntityManager::CurSceneType() && IsVisible());
}

void QVFrameEmojiComponent::SetSprite(std::shared_ptr<const ui::Sprite> sprite) {
    ui::Image* image = image_.Get();
    if (!image || !sprite) return;
    // Read before the sprite is moved into the image, because the pointer is null afterwards.
    const Rect pixels = sprite->PixelRect();
    image->SetSprite(std::move(sprite));
    if (ui::RectTransform* rect = rect_.Get()) rect->SetSizeDelta({pixels.width, pixels.height});
}

void QVFrameEmojiComponent::OnActive(bool isActive) {
    if (!isActive) OnImage();
}

// Needs no node or image, so it can run before Awake. The texture itself is not kept here: the
// callback just raises the loaded event, and OnImage asks for the sheet again on waking.
void QVFrameEmojiComponent::PreLoad() {
    if (Image().empty()) return;
    Handle<QVEntity> self = Entity();
    RequestTexture(
        Entity(), Image(),
        [self](render::TexturePtr texture) {
            if (texture && self) TellSheetArrived(*self);
        },
        PriorityEnum::Before);
}

}  // namespace qv
